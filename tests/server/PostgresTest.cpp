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
