#pragma once
// The schema of the SQLite store, as an ordered list of migrations: step i brings a database
// from version i to version i + 1. The PostgreSQL store keeps the same schema in its own
// words; a change here is a change there.
#include <vector>

// The statements of each step, in order; every step runs in one transaction with the new
// version number.
const std::vector<std::vector<const char*>>& SqliteMigrations();
