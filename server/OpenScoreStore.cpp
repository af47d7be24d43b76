#include "server/TScoreStore.h"

#include "server/TSqliteStore.h"

std::unique_ptr<TScoreStore> OpenScoreStore(const std::string& setting, std::string& error) {
    if (setting.rfind("postgresql://", 0) == 0 || setting.rfind("postgres://", 0) == 0) {
        error = "this server was built without PostgreSQL";
        return nullptr;
    }
    return OpenSqliteStore(setting, error);
}
