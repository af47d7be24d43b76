#include "server/TScoreStore.h"

#include "server/PostgresUrl.h"
#include "server/TPostgresStore.h"
#include "server/TSqliteStore.h"

std::unique_ptr<TScoreStore> OpenScoreStore(const std::string& setting, int timeoutMillis,
                                            std::string& error) {
    if (IsPostgresUrl(setting)) return OpenPostgresStore(setting, error, timeoutMillis);
    return OpenSqliteStore(setting, error, timeoutMillis);
}

std::unique_ptr<TScoreStore> OpenExistingScoreStore(const std::string& setting, int timeoutMillis,
                                                    std::string& error) {
    if (IsPostgresUrl(setting)) return OpenPostgresStore(setting, error, timeoutMillis);
    return OpenSqliteStore(setting, error, timeoutMillis, false);
}
