#include "server/store/postgres/TPostgresStore.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "server/store/SeasonWindow.h"
#include "server/store/postgres/PostgresSchema.h"
#include "server/store/postgres/PostgresUrl.h"
#include "server/store/postgres/TPgEntryBatch.h"

namespace {

// The prepared statements of every connection. Their parameters are the only way anything a
// client sent reaches the database.
struct TStatement {
    const char* Name;
    const char* Sql;
};
const char* const INSERT = "insert_entries";
const char* const BEST = "best_entries";
const char* const BEST_EVER = "best_entries_ever";
const char* const BEST_OF_SEASON = "best_entries_of_season";
// The best of one whole season (SeasonWindow.h), in the order of entries_season_best.
const std::string BEST_OF_SEASON_SQL =
    std::string("SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM"
                " entries WHERE hidden = 0 AND ") +
    POSTGRES_ENTRY_SEASON + " = $2::integer ORDER BY score DESC, id LIMIT $1::bigint";
const char* const BEST_REPLAYED = "best_replayed_entries";
const char* const BEST_REPLAYED_EVER = "best_replayed_entries_ever";
const char* const BEST_REPLAYED_OF_SEASON = "best_replayed_entries_of_season";
// The same over the replayed entries, in the order of entries_replayed_season_best.
const std::string BEST_REPLAYED_OF_SEASON_SQL =
    std::string("SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM"
                " entries WHERE hidden = 0 AND replayed = 1 AND ") +
    POSTGRES_ENTRY_SEASON + " = $2::integer ORDER BY score DESC, id LIMIT $1::bigint";
const char* const MARK_REPLAYED = "mark_replayed";
const char* const INSERT_RECORDING = "insert_recording";
const char* const RECORDING = "recording_of";
const char* const HIDE = "hide_entry";
const char* const ALL = "all_entries";
const TStatement STATEMENTS[] = {
    // Every entry of a batch in one statement, its columns as arrays (TPgEntryBatch). The ids
    // are drawn in the batch's order, so equal scores keep the order the players sent them in;
    // the rows are inserted in the order of their keys. Two servers storing overlapping
    // batches wait for each other's uncommitted rows, and in one shared order they never wait
    // in a circle. An entry stored already, or by another server a moment ago, is left out,
    // not an error; RETURNING names those stored now.
    {INSERT,
     "INSERT INTO entries (id, name, score, made_at, uid1, uid2, checksum, hidden, received_at,"
     " replayed) OVERRIDING SYSTEM VALUE"
     " SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, $9::bigint, replayed FROM"
     " (SELECT nextval(pg_get_serial_sequence('entries', 'id')) AS id, batch.* FROM"
     " unnest($1::text[], $2::integer[], $3::integer[], $4::integer[], $5::integer[],"
     " $6::integer[], $7::integer[], $8::integer[]) AS batch (name, score, made_at, uid1, uid2,"
     " checksum, hidden, replayed)) AS numbered"
     " ORDER BY name COLLATE \"C\", score, made_at, uid1, uid2"
     " ON CONFLICT DO NOTHING RETURNING name, score, made_at, uid1, uid2"},
    {BEST, "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM entries"
           " WHERE hidden = 0 AND made_at >= $2::bigint AND made_at < $3::bigint"
           " ORDER BY score DESC, id LIMIT $1::bigint"},
    // The best of all time without the time terms: always the walk down entries_best, which
    // stops after `count` rows, however many entries the store holds.
    {BEST_EVER,
     "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM entries"
     " WHERE hidden = 0 ORDER BY score DESC, id LIMIT $1::bigint"},
    {BEST_OF_SEASON, BEST_OF_SEASON_SQL.c_str()},
    {BEST_REPLAYED,
     "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM entries"
     " WHERE hidden = 0 AND replayed = 1 AND made_at >= $2::bigint AND made_at < $3::bigint"
     " ORDER BY score DESC, id LIMIT $1::bigint"},
    {BEST_REPLAYED_EVER,
     "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM entries"
     " WHERE hidden = 0 AND replayed = 1 ORDER BY score DESC, id LIMIT $1::bigint"},
    {BEST_REPLAYED_OF_SEASON, BEST_REPLAYED_OF_SEASON_SQL.c_str()},
    // An entry stored before without its replay gets its mark, and its recording is kept.
    {MARK_REPLAYED, "UPDATE entries SET replayed = 1 WHERE name = $1::text AND score = $2::integer"
                    " AND made_at = $3::integer AND uid1 = $4::integer AND uid2 = $5::integer"
                    " AND replayed = 0"},
    {INSERT_RECORDING,
     "INSERT INTO recordings (entry_id, recording) SELECT id, decode($6::text, 'hex')"
     " FROM entries WHERE name = $1::text AND score = $2::integer AND made_at = $3::integer"
     " AND uid1 = $4::integer AND uid2 = $5::integer ON CONFLICT DO NOTHING"},
    {RECORDING, "SELECT encode(recording, 'hex') FROM recordings WHERE entry_id = $1::bigint"},
    {HIDE, "UPDATE entries SET hidden = $2::integer WHERE id = $1::bigint"},
    {ALL, "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM entries"
          " ORDER BY id"},
};

// Should the database still end a transaction (a deadlock or a serialization failure), it
// is tried again from the start.
const int STORE_ATTEMPTS = 5;
bool WorthRetrying(const std::string& state) {
    return state == "40P01" || state == "40001";
}

// A value the database will not take (SQLSTATE classes 22 and 23): the fault of one list,
// which would fail every list written with it, however often it is tried.
bool RefusedValue(const std::string& state) {
    return state.rfind("22", 0) == 0 || state.rfind("23", 0) == 0;
}

// The database's own limits end a statement stuck behind a lock at the time-out, with a
// clear error and the connection kept; the client's deadline, a little later, is for a
// database that answers nothing at all.
const int GRACE_MILLIS = 500;

template <class T> bool ParseNumber(const char* text, T& value) {
    const char* end = text + std::char_traits<char>::length(text);
    const auto [last, problem] = std::from_chars(text, end, value);
    return problem == std::errc() && last == end;
}

// A recording travels to and from the database as hex text: every statement's parameters are
// text.
std::string Hex(const std::string& bytes) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 15];
    }
    return text;
}

bool FromHex(const std::string& text, std::string& bytes) {
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    bytes.clear();
    if (text.size() % 2 != 0) return false;
    for (size_t at = 0; at < text.size(); at += 2) {
        const int high = digit(text[at]);
        const int low = digit(text[at + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

} // namespace

std::unique_ptr<TPostgresStore> TPostgresStore::Open(const std::string& url, std::string& error,
                                                     int timeoutMillis) {
    if (!IsPostgresUrl(url)) {
        // Not echoed: a key=value connection string would show its password.
        error = "the database setting is not a postgresql:// or postgres:// URL";
        return nullptr;
    }
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &parseError);
    if (!options) {
        const std::string why = parseError ? OneLine(parseError) : "out of memory";
        PQfreemem(parseError);
        error =
            "the database URL '" + MaskedUrl(url) + "' is not valid: " + WithoutPasswords(why, url);
        return nullptr;
    }
    PQconninfoFree(options);

    std::unique_ptr<TPostgresStore> store(new TPostgresStore(url, timeoutMillis));
    store->Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis + GRACE_MILLIS);
    std::string why;
    if (!store->Connect(why)) {
        store->Fail("cannot connect to the database " + MaskedUrl(url) + ": " + why);
        error = store->Error;
        return nullptr;
    }
    std::string schemaError;
    if (!MigratePostgresSchema(store->Connection, timeoutMillis, schemaError)) {
        store->Fail("the schema of the database " + MaskedUrl(url) +
                    " cannot be used: " + schemaError);
        error = store->Error;
        return nullptr;
    }
    // After the schema: the statements name its tables.
    store->Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis + GRACE_MILLIS);
    if (!store->Prepare()) {
        error = store->Error;
        return nullptr;
    }
    return store;
}

TPostgresStore::~TPostgresStore() {
    PQfinish(Connection);
}

void TPostgresStore::Fail(const std::string& what) {
    Error = WithoutPasswords(what, Url);
}

bool TPostgresStore::Connect(std::string& why) {
    // Settings before the URL are defaults it may override; the encoding after it is not:
    // names travel as UTF-8 whatever the URL says. libpq's connect_timeout is not used by a
    // connection made step by step; the deadline stands in for it.
    const char* const keywords[] = {"application_name", "dbname", "client_encoding", nullptr};
    const char* const values[] = {"glitzerpost-server", Url.c_str(), "UTF8", nullptr};
    Connection = PQconnectStartParams(keywords, values, 1);
    bool late = false;
    if (!AwaitConnection(Connection, Deadline, late) || PQsetnonblocking(Connection, 1) != 0) {
        why = late ? LateMessage() : OneLine(PQerrorMessage(Connection));
        PQfinish(Connection);
        Connection = nullptr;
        return false;
    }
    // A stopped database enforces nothing, hence the deadline; a live one holds each statement
    // to the time-out itself, so that one waiting behind an operator's lock (ALTER TABLE,
    // VACUUM FULL) ends with an error while the connection stays.
    const std::string millis = std::to_string(TimeoutMillis);
    const std::string limits =
        "SET statement_timeout = " + millis + "; SET lock_timeout = " + millis;
    const TPgResult set = Exec(limits.c_str());
    if (!set.Ok()) {
        why = "cannot set the time-outs: " + set.Error(Connection);
        PQfinish(Connection);
        Connection = nullptr;
        return false;
    }
    return true;
}

bool TPostgresStore::Reconnect() {
    PQfinish(Connection);
    Connection = nullptr;
    std::string why;
    if (!Connect(why)) {
        Fail("lost the connection to the database " + MaskedUrl(Url) +
             " and cannot connect again: " + why);
        return false;
    }
    // Prepared statements belong to a session: the new one needs its own.
    return Prepare();
}

bool TPostgresStore::Prepare() {
    for (const TStatement& statement : STATEMENTS) {
        const TPgResult result =
            Await(PQsendPrepare(Connection, statement.Name, statement.Sql, 0, nullptr));
        if (!result.Ok()) {
            Fail(std::string("cannot prepare ") + statement.Name + ": " + result.Error(Connection));
            return false;
        }
    }
    return true;
}

bool TPostgresStore::WithConnection(const std::function<bool()>& attempt) {
    Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMillis + GRACE_MILLIS);
    GaveUp = false;
    bool reconnected = false;
    if (PQstatus(Connection) != CONNECTION_OK) {
        // Lost in an earlier call that could not connect again: try once more now.
        if (!Reconnect()) return false;
        reconnected = true;
    }
    if (attempt()) return true;
    // A failure on a live connection is the statement's own; only a lost one is tried again,
    // and not one the database left unanswered: it would not answer a second time either.
    if (GaveUp || reconnected || PQstatus(Connection) == CONNECTION_OK) return false;
    return Reconnect() && attempt();
}

std::string TPostgresStore::LateMessage() const {
    const std::string within = TimeoutMillis % 1000 == 0
                                   ? std::to_string(TimeoutMillis / 1000) + " s"
                                   : std::to_string(TimeoutMillis) + " ms";
    return "the database did not answer within " + within;
}

TPgResult TPostgresStore::Await(int sent) {
    if (!Connection)
        return TPgResult::Failed(GaveUp ? LateMessage() : "no connection to the database");
    if (!sent) return TPgResult(nullptr);
    bool late = false;
    TPgResult result = AwaitResult(Connection, Deadline, late);
    if (!late) return result;
    PQfinish(Connection);
    Connection = nullptr;
    GaveUp = true;
    return TPgResult::Failed(LateMessage());
}

TPgResult TPostgresStore::Exec(const char* sql) {
    return Await(Connection ? PQsendQuery(Connection, sql) : 0);
}

TPgResult TPostgresStore::Prepared(const char* statement,
                                   const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) values.push_back(parameter.c_str());
    return Await(Connection
                     ? PQsendQueryPrepared(Connection, statement, static_cast<int>(values.size()),
                                           values.data(), nullptr, nullptr, 0)
                     : 0);
}

bool TPostgresStore::StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                                std::vector<int>& stored) {
    std::string state;
    if (StoreBatch(TPgEntryBatch(lists), stored, state)) return true;
    if (lists.size() < 2 || !RefusedValue(state)) return false;
    // One list the database refuses holds up no other: each is written on its own, and only
    // that one fails (an entry it shares with a later list is then that list's).
    bool all = true;
    for (size_t i = 0; i < lists.size(); ++i) {
        std::vector<int> one;
        all = StoreBatch(TPgEntryBatch({lists[i]}), one, state) && all;
        stored[i] = one[0];
    }
    return all;
}

bool TPostgresStore::StoreBatch(const TPgEntryBatch& batch, std::vector<int>& stored,
                                std::string& state) {
    stored.assign(batch.Size(), -1);
    state.clear();
    if (batch.Empty()) {
        stored.assign(batch.Size(), 0);
        return true;
    }
    const std::string now = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
    return WithConnection([&] {
        for (int attempt = 1;; ++attempt) {
            if (StoreOnce(batch, now, stored, state)) return true;
            if (PQstatus(Connection) != CONNECTION_OK) return false;
            if (!WorthRetrying(state) || attempt == STORE_ATTEMPTS) return false;
        }
    });
}

bool TPostgresStore::StoreOnce(const TPgEntryBatch& batch, const std::string& now,
                               std::vector<int>& stored, std::string& state) {
    std::vector<std::string> parameters = batch.Arrays();
    parameters.push_back(now);
    // Without replayed entries one statement, its own transaction: its answer comes once it is
    // committed (and, with synchronous_commit, on the disk); one that fails leaves nothing
    // behind. Replayed entries take a few statements more, so a transaction holds them all.
    const bool replays = !batch.Replayed().empty();
    const auto failed = [&](const std::string& what, const TPgResult& result) {
        Fail(what + ": " + result.Error(Connection));
        state = result.State();
        if (replays && PQstatus(Connection) == CONNECTION_OK) Exec("ROLLBACK");
        return false;
    };
    if (replays) {
        const TPgResult begin = Exec("BEGIN");
        if (!begin.Ok()) return failed("cannot store entries", begin);
    }
    const TPgResult insert = Prepared(INSERT, parameters);
    if (!insert.Ok()) return failed("cannot store entries", insert);
    std::vector<int> counts;
    if (!batch.Count(insert.Get(), counts)) {
        Fail("the database named a stored entry that was not sent");
        if (replays) Exec("ROLLBACK");
        return false;
    }
    // Replayed entries stored before without their replay get the mark (counted as stored,
    // as they are shown only now), and their recordings are kept, in the same transaction.
    for (const auto& [list, entry] : batch.Replayed()) {
        const std::string score = std::to_string(entry.Score);
        const std::string made = std::to_string(entry.Timestamp);
        const std::string uid1 = std::to_string(entry.UID1);
        const std::string uid2 = std::to_string(entry.UID2);
        const TPgResult mark = Prepared(MARK_REPLAYED, {entry.Name, score, made, uid1, uid2});
        if (!mark.Ok()) return failed("cannot mark an entry replayed", mark);
        counts[list] += std::atoi(PQcmdTuples(mark.Get()));
        if (entry.Recording.empty()) continue;
        const TPgResult kept =
            Prepared(INSERT_RECORDING, {entry.Name, score, made, uid1, uid2, Hex(entry.Recording)});
        if (!kept.Ok()) return failed("cannot store a recording", kept);
    }
    if (replays) {
        const TPgResult commit = Exec("COMMIT");
        if (!commit.Ok()) return failed("cannot store entries", commit);
    }
    stored = counts;
    return true;
}

bool TPostgresStore::Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) {
    rows.clear();
    if (count <= 0) return true;
    return WithConnection([&] {
        // Every time an entry can carry (a 32-bit number of seconds) lies in the window.
        const bool ever = from <= INT32_MIN && until > INT32_MAX;
        int season = 0;
        const TPgResult result =
            ever ? Prepared(OnlyReplayed ? BEST_REPLAYED_EVER : BEST_EVER, {std::to_string(count)})
            : WholeSeason(from, until, season)
                ? Prepared(OnlyReplayed ? BEST_REPLAYED_OF_SEASON : BEST_OF_SEASON,
                           {std::to_string(count), std::to_string(season)})
                : Prepared(OnlyReplayed ? BEST_REPLAYED : BEST,
                           {std::to_string(count), std::to_string(from), std::to_string(until)});
        if (!result.Ok()) {
            Fail("cannot read the best entries: " + result.Error(Connection));
            return false;
        }
        return ReadEntries(result, rows);
    });
}

bool TPostgresStore::SetHidden(int64_t id, bool hidden, bool& found) {
    found = false;
    return WithConnection([&] {
        const TPgResult result = Prepared(HIDE, {std::to_string(id), hidden ? "1" : "0"});
        if (!result.Ok()) {
            Fail("cannot hide or show entry " + std::to_string(id) + ": " +
                 result.Error(Connection));
            return false;
        }
        found = std::atoi(PQcmdTuples(result.Get())) > 0;
        return true;
    });
}

bool TPostgresStore::All(std::vector<TStoredEntry>& rows) {
    rows.clear();
    return WithConnection([&] {
        const TPgResult result = Prepared(ALL, {});
        if (!result.Ok()) {
            Fail("cannot read the entries: " + result.Error(Connection));
            return false;
        }
        return ReadEntries(result, rows);
    });
}

bool TPostgresStore::RemoveEntries(const std::vector<TEntryKey>& keys, int& removed) {
    removed = 0;
    // Rare, an operator's: sent with its parameters rather than prepared on every connection.
    // `hidden IN (0, 1)` lets the planner find the time through entries_season.
    // The key kept, so that the entry sent again is not stored again, and the entries deleted.
    // A removed entry's recording goes with it.
    static const char* const REMOVE =
        "WITH kept AS (INSERT INTO removed_entries (made_at, score, uid1, uid2)"
        " VALUES ($1::integer, $2::integer, $3::integer, $4::integer) ON CONFLICT DO NOTHING),"
        " doomed AS (SELECT id FROM entries WHERE hidden IN (0, 1) AND made_at = $1::integer"
        " AND score = $2::integer AND uid1 = $3::integer AND uid2 = $4::integer),"
        " unrecorded AS (DELETE FROM recordings WHERE entry_id IN (SELECT id FROM doomed))"
        " DELETE FROM entries WHERE hidden IN (0, 1) AND made_at = $1::integer"
        " AND score = $2::integer AND uid1 = $3::integer AND uid2 = $4::integer";
    return WithConnection([&] {
        int count = 0;
        const auto failed = [&](const TPgResult& result) {
            Fail("cannot remove entries: " + result.Error(Connection));
            if (PQstatus(Connection) == CONNECTION_OK) Exec("ROLLBACK");
            return false;
        };
        const TPgResult begin = Exec("BEGIN");
        if (!begin.Ok()) return failed(begin);
        for (const TEntryKey& key : keys) {
            const std::string fields[] = {std::to_string(key.Timestamp), std::to_string(key.Score),
                                          std::to_string(key.UID1), std::to_string(key.UID2)};
            const char* const values[] = {fields[0].c_str(), fields[1].c_str(), fields[2].c_str(),
                                          fields[3].c_str()};
            const TPgResult result =
                Await(Connection ? PQsendQueryParams(Connection, REMOVE, 4, nullptr, values,
                                                     nullptr, nullptr, 0)
                                 : 0);
            if (!result.Ok()) return failed(result);
            count += std::atoi(PQcmdTuples(result.Get()));
        }
        const TPgResult commit = Exec("COMMIT");
        if (!commit.Ok()) return failed(commit);
        removed = count;
        return true;
    });
}

bool TPostgresStore::RecordingOf(int64_t id, std::string& recording, bool& found) {
    recording.clear();
    found = false;
    return WithConnection([&] {
        const TPgResult result = Prepared(RECORDING, {std::to_string(id)});
        if (!result.Ok()) {
            Fail("cannot read the recording of entry " + std::to_string(id) + ": " +
                 result.Error(Connection));
            return false;
        }
        if (PQntuples(result.Get()) == 0) return true;
        if (!FromHex(PQgetvalue(result.Get(), 0, 0), recording)) {
            Fail("the database gave the recording of entry " + std::to_string(id) +
                 " in a form not expected");
            return false;
        }
        found = true;
        return true;
    });
}

bool TPostgresStore::ReadEntries(const TPgResult& result, std::vector<TStoredEntry>& rows) {
    rows.clear();
    PGresult* const table = result.Get();
    for (int row = 0; row < PQntuples(table); ++row) {
        TStoredEntry entry;
        int hidden = 0;
        int replayed = 0;
        entry.Name = PQgetvalue(table, row, 1);
        const bool read = ParseNumber(PQgetvalue(table, row, 0), entry.Id) &&
                          ParseNumber(PQgetvalue(table, row, 2), entry.Score) &&
                          ParseNumber(PQgetvalue(table, row, 3), entry.Timestamp) &&
                          ParseNumber(PQgetvalue(table, row, 4), entry.UID1) &&
                          ParseNumber(PQgetvalue(table, row, 5), entry.UID2) &&
                          ParseNumber(PQgetvalue(table, row, 6), entry.Checksum) &&
                          ParseNumber(PQgetvalue(table, row, 7), hidden) &&
                          ParseNumber(PQgetvalue(table, row, 8), replayed);
        if (!read) {
            Fail("the database gave entry row " + std::to_string(row) + " in a form not expected");
            rows.clear();
            return false;
        }
        entry.Hidden = hidden != 0;
        entry.Replayed = replayed != 0;
        rows.push_back(std::move(entry));
    }
    return true;
}

std::unique_ptr<TScoreStore> OpenPostgresStore(const std::string& url, std::string& error,
                                               int timeoutMillis) {
    return TPostgresStore::Open(url, error, timeoutMillis);
}

bool TPostgresStore::DatabaseBytes(int64_t& bytes) {
    return WithConnection([&] {
        const TPgResult result = Exec("SELECT pg_database_size(current_database())");
        if (!result.Ok() || PQntuples(result.Get()) != 1) {
            Fail("cannot measure the database: " + result.Error(Connection));
            return false;
        }
        bytes = std::strtoll(PQgetvalue(result.Get(), 0, 0), nullptr, 10);
        return true;
    });
}
