#include "TPostgresCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

std::string Between(const std::string& text, const std::string& after, char end, size_t& pos) {
    const size_t start = text.find(after, pos);
    if (start == std::string::npos) return "";
    const size_t stop = text.find(end, start + after.size());
    if (stop == std::string::npos) return "";
    pos = stop;
    return text.substr(start + after.size(), stop - start - after.size());
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

TPostgresCluster& TPostgresCluster::Shared() {
    static TPostgresCluster cluster;
    return cluster;
}

TPostgresCluster::TPostgresCluster() {
    Directory = Environment("GLITZER_TEST_PG_DIR");
    if (Directory.empty()) {
        // Below /tmp: the server's socket path must stay short, and its user must reach it.
        std::string parent = "/tmp/glitzerpost-pg-XXXXXX";
        if (!mkdtemp(parent.data())) {
            StartError = "cannot make a directory for the cluster";
            return;
        }
        chmod(parent.c_str(), 0755);
        OwnParent = parent;
        Directory = parent + "/cluster";
        if (!Script("start '" + Directory + "'")) {
            StartError = "tests/server/pg_cluster.sh could not start a cluster (see above)";
            return;
        }
    }
    std::ifstream file(Directory + "/url");
    std::string url;
    std::getline(file, url);
    // postgresql://USER:PASSWORD@127.0.0.1:PORT/DATABASE, as the script writes it.
    size_t pos = 0;
    User = Between(url, "://", ':', pos);
    UserPassword = Between(url, ":", '@', pos);
    ServerPort = Between(url, "@127.0.0.1:", '/', pos);
    if (User.empty() || UserPassword.empty() || ServerPort.empty()) {
        StartError = "no cluster URL in " + Directory + "/url";
    }
}

TPostgresCluster::~TPostgresCluster() {
    if (OwnParent.empty()) return;
    Script("stop '" + Directory + "'");
    std::error_code ignored;
    std::filesystem::remove_all(OwnParent, ignored);
}

bool TPostgresCluster::Script(const std::string& arguments) {
    // The paths are ours (mkdtemp's, the source tree's) and hold no quotes.
    const std::string command = "bash '" GLITZER_PG_CLUSTER_SCRIPT "' " + arguments;
    return std::system(command.c_str()) == 0;
}

std::string TPostgresCluster::Url(const std::string& database, const std::string& password) const {
    return "postgresql://" + User + ":" + password + "@127.0.0.1:" + ServerPort + "/" + database;
}

std::string TPostgresCluster::NewDatabase() {
    if (!StartError.empty()) {
        ADD_FAILURE() << "no PostgreSQL for the test: " << StartError;
        return "";
    }
    // Programs may share one cluster (under one "run"): the process id keeps names apart.
    const std::string name =
        "test_" + std::to_string(getpid()) + "_" + std::to_string(++DatabasesMade);
    Query(Url("postgres", UserPassword), "CREATE DATABASE " + name);
    return Url(name, UserPassword);
}

bool TPostgresCluster::Down() {
    return StartError.empty() && Script("down '" + Directory + "'");
}

bool TPostgresCluster::Up() {
    return StartError.empty() && Script("up '" + Directory + "'");
}

bool TPostgresCluster::Pause() {
    return StartError.empty() && Script("pause '" + Directory + "'");
}

bool TPostgresCluster::Resume() {
    return StartError.empty() && Script("resume '" + Directory + "'");
}

std::vector<std::string> TPostgresCluster::Query(const std::string& url, const std::string& sql) {
    std::vector<std::string> column;
    const std::unique_ptr<PGconn, void (*)(PGconn*)> connection(PQconnectdb(url.c_str()), PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot connect for '" << sql << "': " << PQerrorMessage(connection.get());
        return column;
    }
    const std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        PQexec(connection.get(), sql.c_str()), PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        ADD_FAILURE() << "'" << sql << "' failed: " << PQresultErrorMessage(result.get());
        return column;
    }
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        column.push_back(PQgetvalue(result.get(), row, 0));
    }
    return column;
}
