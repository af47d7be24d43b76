#include "server/store/postgres/TPostgresStore.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>

#include "server/store/postgres/PostgresSchema.h"
#include "server/store/postgres/PostgresUrl.h"

namespace {

// The prepared statements of every connection. Their parameters are the only way anything a
// client sent reaches the database.
struct TStatement {
    const char* Name;
    const char* Sql;
};
const char* const INSERT = "insert_entry";
const char* const BEST = "best_entries";
const char* const BEST_REPLAYED = "best_replayed_entries";
const char* const MARK_REPLAYED = "mark_replayed";
const char* const INSERT_RECORDING = "insert_recording";
const char* const RECORDING = "recording_of";
const char* const HIDE = "hide_entry";
const char* const ALL = "all_entries";
const char* const LOCK = "lock_entry_key";
const TStatement STATEMENTS[] = {
    // A concurrent server storing the same entry makes this one a no-op, not an error.
    {INSERT, "INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, hidden, received_at,"
             " replayed) VALUES ($1::text, $2::integer, $3::integer, $4::integer, $5::integer,"
             " $6::integer, $7::integer, $8::bigint, $9::integer) ON CONFLICT DO NOTHING"},
    // An entry stored before without its replay gets its mark, and its recording is kept.
    {MARK_REPLAYED, "UPDATE entries SET replayed = 1 WHERE name = $1::text AND score = $2::integer"
                    " AND made_at = $3::integer AND uid1 = $4::integer AND uid2 = $5::integer"
                    " AND replayed = 0"},
    {INSERT_RECORDING,
     "INSERT INTO recordings (entry_id, recording) SELECT id, decode($6::text, 'hex')"
     " FROM entries WHERE name = $1::text AND score = $2::integer AND made_at = $3::integer"
     " AND uid1 = $4::integer AND uid2 = $5::integer ON CONFLICT DO NOTHING"},
    {RECORDING, "SELECT encode(recording, 'hex') FROM recordings WHERE entry_id = $1::bigint"},
    {BEST, "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM entries"
           " WHERE hidden = 0 AND made_at >= $2::bigint AND made_at < $3::bigint"
           " ORDER BY score DESC, id LIMIT $1::bigint"},
    {BEST_REPLAYED,
     "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM entries"
     " WHERE hidden = 0 AND replayed = 1 AND made_at >= $2::bigint AND made_at < $3::bigint"
     " ORDER BY score DESC, id LIMIT $1::bigint"},
    {HIDE, "UPDATE entries SET hidden = $2::integer WHERE id = $1::bigint"},
    {LOCK, "SELECT pg_advisory_xact_lock($1::integer, $2::integer)"},
    {ALL, "SELECT id, name, score, made_at, uid1, uid2, checksum, hidden, replayed FROM entries"
          " ORDER BY id"},
};

// Two servers storing overlapping lists in different orders would wait for each other's
// uncommitted rows and deadlock. So a transaction first takes a lock for each entry's key, in
// one order every server shares (by a hash of the key), and inserts only what it holds locks
// for. Should the database still end a transaction (a deadlock or a serialization failure),
// it is tried again from the start.
const int STORE_ATTEMPTS = 5;
bool WorthRetrying(const std::string& state) {
    return state == "40P01" || state == "40001";
}

// The two-number form of the lock keeps these apart from the schema's one-number lock.
const int32_t ENTRY_LOCKS = 0x47504531;

// FNV-1a over the key's fields; equal keys give equal hashes in every server.
int32_t KeyHash(const TStoredEntry& entry) {
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 16777619u; };
    for (const char c : entry.Name) mix(static_cast<unsigned char>(c));
    // A name holds no zero byte: this one ends it, and the numbers have a fixed width.
    mix(0);
    for (const int32_t field : {entry.Score, entry.Timestamp, entry.UID1, entry.UID2}) {
        for (int shift = 0; shift < 32; shift += 8) {
            mix(static_cast<unsigned char>(static_cast<uint32_t>(field) >> shift));
        }
    }
    return static_cast<int32_t>(hash);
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
                                   std::initializer_list<std::string> parameters) {
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) values.push_back(parameter.c_str());
    return Await(Connection
                     ? PQsendQueryPrepared(Connection, statement, static_cast<int>(values.size()),
                                           values.data(), nullptr, nullptr, 0)
                     : 0);
}

bool TPostgresStore::StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                                std::vector<int>& stored) {
    stored.assign(lists.size(), -1);
    bool all = true;
    for (size_t i = 0; i < lists.size(); ++i) {
        int count = 0;
        if (lists[i].empty() || WithConnection([&] { return StoreOnce(lists[i], count); })) {
            stored[i] = count;
        } else {
            all = false;
        }
    }
    return all;
}

bool TPostgresStore::StoreOnce(const std::vector<TStoredEntry>& entries, int& stored) {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    std::vector<int32_t> keys;
    for (const TStoredEntry& entry : entries) keys.push_back(KeyHash(entry));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (int attempt = 1;; ++attempt) {
        std::string state;
        if (StoreInTransaction(entries, keys, std::to_string(now), stored, state)) return true;
        stored = 0;
        if (PQstatus(Connection) != CONNECTION_OK) return false;
        Exec("ROLLBACK");
        if (!WorthRetrying(state) || attempt == STORE_ATTEMPTS) return false;
    }
}

bool TPostgresStore::StoreInTransaction(const std::vector<TStoredEntry>& entries,
                                        const std::vector<int32_t>& keys, const std::string& now,
                                        int& stored, std::string& state) {
    stored = 0;
    const auto failed = [&](const char* what, const TPgResult& result) {
        Fail(std::string(what) + ": " + result.Error(Connection));
        state = result.State();
        return false;
    };
    const TPgResult begin = Exec("BEGIN");
    if (!begin.Ok()) return failed("cannot store entries", begin);
    for (const int32_t key : keys) {
        const TPgResult lock = Prepared(LOCK, {std::to_string(ENTRY_LOCKS), std::to_string(key)});
        if (!lock.Ok()) return failed("cannot lock an entry", lock);
    }
    for (const TStoredEntry& entry : entries) {
        const std::string score = std::to_string(entry.Score);
        const std::string made = std::to_string(entry.Timestamp);
        const std::string uid1 = std::to_string(entry.UID1);
        const std::string uid2 = std::to_string(entry.UID2);
        const TPgResult insert =
            Prepared(INSERT, {entry.Name, score, made, uid1, uid2, std::to_string(entry.Checksum),
                              entry.Hidden ? "1" : "0", now, entry.Replayed ? "1" : "0"});
        if (!insert.Ok()) return failed("cannot store an entry", insert);
        // 1 for a new entry, 0 for one that is already there.
        int changed = std::atoi(PQcmdTuples(insert.Get()));
        if (entry.Replayed && changed == 0) {
            const TPgResult mark = Prepared(MARK_REPLAYED, {entry.Name, score, made, uid1, uid2});
            if (!mark.Ok()) return failed("cannot mark an entry replayed", mark);
            changed = std::atoi(PQcmdTuples(mark.Get()));
        }
        if (entry.Replayed && !entry.Recording.empty()) {
            const TPgResult kept = Prepared(
                INSERT_RECORDING, {entry.Name, score, made, uid1, uid2, Hex(entry.Recording)});
            if (!kept.Ok()) return failed("cannot store a recording", kept);
        }
        stored += changed;
    }
    const TPgResult commit = Exec("COMMIT");
    if (!commit.Ok()) return failed("cannot store entries", commit);
    return true;
}

bool TPostgresStore::Best(int count, int64_t from, int64_t until, std::vector<TStoredEntry>& rows) {
    rows.clear();
    if (count <= 0) return true;
    return WithConnection([&] {
        const TPgResult result =
            Prepared(OnlyReplayed ? BEST_REPLAYED : BEST,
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
