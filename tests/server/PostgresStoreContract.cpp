// The store contract on PostgreSQL: each test on a new, empty database of the program's
// scratch cluster.
#include <string>
#include <vector>

#include "StoreContract.h"
#include "TPostgresCluster.h"
#include "server/store/postgres/TPostgresStore.h"

namespace {

class TPostgresBackend : public TStoreBackend {
  public:
    TPostgresBackend() : Url(TPostgresCluster::Shared().NewDatabase()) {}

    std::unique_ptr<TScoreStore> Open(std::string& error) override {
        return OpenPostgresStore(Url, error);
    }
    bool ReadSchemaVersion(int64_t& version, std::string& error) override {
        const std::vector<std::string> rows =
            TPostgresCluster::Query(Url, "SELECT version FROM schema_version");
        if (rows.size() != 1) {
            error = "schema_version holds " + std::to_string(rows.size()) + " rows";
            return false;
        }
        version = std::stoll(rows[0]);
        return true;
    }
    bool WriteSchemaVersion(int64_t version, std::string&) override {
        TPostgresCluster::Query(Url,
                                "UPDATE schema_version SET version = " + std::to_string(version));
        return true;
    }

  private:
    std::string Url;
};

std::unique_ptr<TStoreBackend> MakePostgresBackend() {
    return std::make_unique<TPostgresBackend>();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Postgres, StoreContract,
                         testing::Values(TStoreKind{"PostgreSQL", &MakePostgresBackend}),
                         StoreKindName);
