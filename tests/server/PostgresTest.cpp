#include "PostgresTest.h"

#include "TPostgresCluster.h"
#include "server/store/postgres/TPostgresStore.h"

namespace {

std::unique_ptr<TScoreStore> OpenOrFail(const std::string& url) {
    std::string error;
    std::unique_ptr<TScoreStore> store = OpenPostgresStore(url, error);
    EXPECT_TRUE(store) << error;
    return store;
}

} // namespace

void PostgresTest::SetUp() {
    Url = TPostgresCluster::Shared().NewDatabase();
}

std::unique_ptr<TScoreStore> PostgresTest::Open() {
    return OpenOrFail(Url);
}

std::unique_ptr<TScoreStore> FreshPostgresStore() {
    return OpenOrFail(TPostgresCluster::Shared().NewDatabase());
}

std::vector<std::string> PostgresTest::Query(const std::string& sql) const {
    return TPostgresCluster::Query(Url, sql);
}

TStoredEntry Entry(const std::string& name, int32_t score, int32_t timestamp, int32_t uid1,
                   int32_t uid2, int32_t checksum) {
    TStoredEntry entry;
    entry.Name = name;
    entry.Score = score;
    entry.Timestamp = timestamp;
    entry.UID1 = uid1;
    entry.UID2 = uid2;
    entry.Checksum = checksum;
    return entry;
}
