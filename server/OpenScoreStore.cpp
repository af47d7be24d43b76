/*
 * Chooses the kind of store from the setting's form alone and hands the opener's result and
 * `error` straight to the caller.
 */
#include "server/OpenScoreStore.h"
#include "server/store/TScoreStore.h"

#include "server/store/postgres/PostgresUrl.h"
#include "server/store/postgres/TPostgresStore.h"
#include "server/store/sqlite/TSqliteStore.h"

std::unique_ptr<TScoreStore> OpenScoreStore(const std::string& setting, int timeoutMillis,
                                            std::string& error) {
    if (IsPostgresUrl(setting)) return OpenPostgresStore(setting, error, timeoutMillis);
    return OpenSqliteStore(setting, error, timeoutMillis);
}

std::unique_ptr<TScoreStore> OpenExistingScoreStore(const std::string& setting, int timeoutMillis,
                                                    std::string& error) {
    if (IsPostgresUrl(setting)) return OpenPostgresStore(setting, error, timeoutMillis);
    // The last argument makes the difference from OpenScoreStore: an SQLite file that is not there
    // is refused, not created.
    return OpenSqliteStore(setting, error, timeoutMillis, false);
}
