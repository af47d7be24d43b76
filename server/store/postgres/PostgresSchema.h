#pragma once
// The schema of the PostgreSQL store, kept in the same meaning as the SQLite store's, and the
// steps that bring an older database up to it.
#include <libpq-fe.h>

#include <string>

// The schema version this program makes and understands.
int PostgresSchemaVersion();

// Brings the schema of the database up to PostgresSchemaVersion(): makes it in an empty
// database, applies the missing steps to an older one, leaves a current one alone. All in one
// transaction under an advisory lock, so servers starting together against one database do
// not race, and a failed step leaves the database as it was. A database of a newer version
// than this program knows is refused. Each statement is given `timeoutMillis` to answer.
// False with `error` in one line.
bool MigratePostgresSchema(PGconn* connection, int timeoutMillis, std::string& error);

// The season an entry belongs to, as an expression of its time: the year of its December for
// one made from 1 December to the end of February (31 days on, that is January to March),
// NULL for the rest of the year. The index entries_season_best and the season's query share
// it word for word, or PostgreSQL would not use the one for the other.
inline constexpr const char* POSTGRES_ENTRY_SEASON =
    "(CASE WHEN extract(month FROM to_timestamp(made_at::bigint + 2678400) AT TIME ZONE 'UTC')"
    " <= 3 THEN extract(year FROM to_timestamp(made_at::bigint + 2678400) AT TIME ZONE 'UTC')"
    "::integer - 1 END)";
