#pragma once
// The scratch PostgreSQL of a test program (made by tests/server/pg_cluster.sh): the one that
// "pg_cluster.sh run -- PROGRAM" started around the program (GLITZER_TEST_PG_DIR and
// GLITZER_TEST_PG_URL), else one the program starts at its first use and removes at its end.
// The cluster is started once per program; each test takes a fresh empty database of it.
#include <string>
#include <vector>

class TPostgresCluster {
  public:
    // The program's cluster, started at the first call. When it cannot start, every later
    // NewDatabase fails the test that asks, with the script's reason.
    static TPostgresCluster& Shared();
    ~TPostgresCluster();
    TPostgresCluster(const TPostgresCluster&) = delete;
    TPostgresCluster& operator=(const TPostgresCluster&) = delete;

    // The URL of a new, empty database that belongs to the test user.
    std::string NewDatabase();
    // The URL of `database` as the test user with `password` (a wrong one, for a test of
    // failed logins).
    std::string Url(const std::string& database, const std::string& password) const;
    const std::string& Password() const { return UserPassword; }
    const std::string& Port() const { return ServerPort; }

    // Stops the server, keeping its data, and starts it again on the same port.
    bool Down();
    bool Up();
    // Stops the server and its backends (SIGSTOP), its connections left open and unanswered,
    // and lets them run again.
    bool Pause();
    bool Resume();

    // The first column of every row `sql` gives on `url`; a failure fails the test.
    static std::vector<std::string> Query(const std::string& url, const std::string& sql);

  private:
    TPostgresCluster();
    bool Script(const std::string& arguments);

    std::string Directory;  // the cluster's directory
    std::string OwnParent;  // set when this program started the cluster itself
    std::string StartError; // why the cluster did not start
    std::string User, UserPassword, ServerPort;
    int DatabasesMade = 0;
};
