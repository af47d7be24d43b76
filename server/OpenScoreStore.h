#pragma once
// The store a --database setting names, for the server and the operator's commands.
#include <memory>
#include <string>

#include "server/store/TScoreStore.h"

// Opens the store a --database setting names, creating or migrating its schema: a
// "postgresql://" or "postgres://" URL names a PostgreSQL database, anything else an SQLite
// file. Each of its calls gives up waiting for the database after `timeoutMillis`. Null, with
// `error` saying why in one line, when it cannot be opened.
std::unique_ptr<TScoreStore> OpenScoreStore(const std::string& setting, int timeoutMillis,
                                            std::string& error);
// The same for an operator's command: an SQLite file must be there already and hold the
// server's schema, so a mistyped path is an error and not a new empty database. (PostgreSQL
// never makes a database on connecting.)
std::unique_ptr<TScoreStore> OpenExistingScoreStore(const std::string& setting, int timeoutMillis,
                                                    std::string& error);
