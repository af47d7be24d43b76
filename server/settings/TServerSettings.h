#pragma once
// The server's command line, checked where it enters: a bad setting ends the start with one
// line saying which and why.
#include <cstdint>
#include <string>

#include "server/store/TScoreStore.h"

struct TServerSettings {
    std::string Address = "127.0.0.1";
    uint16_t Port = 8080;
    std::string Database = "glitzerpost-scores.sqlite";
    // The longest a call of the store waits for the database.
    int DatabaseMillis = DATABASE_TIMEOUT_MILLIS;
    int Threads = 1;          // io threads; none of them uses the store
    int MaxConnections = 512; // open at once; beyond it a client gets 503
    // Open at once from one address (IPv6: one /64); the trusted proxy's are not counted.
    int MaxPerAddress = 32;
    int RateLimit = 30;        // submissions per address and minute
    int PageRateLimit = 120;   // other requests (pages, the browser game's files) likewise
    std::string TrustedProxy;  // the one peer whose X-Real-IP is believed
    int RequestMillis = 10000; // a whole request must arrive within this
    int HeaderMillis = 5000;   // its request line and headers within this
    int LingerMillis = 2000;   // how long the close waits for the client's last bytes
    std::string WebGame;       // the browser build's folder, served at /spielen/; "": none
    // --admin-listen: where /metrics, /healthz and /readyz are served; "" for nowhere. Only
    // with --admin-on-public-port on the public port too.
    std::string AdminAddress;
    uint16_t AdminPort = 0;
    bool AdminOnPublicPort = false;
    // --log refusals: only refusals and errors get a line, the rest a count, summed up
    // every SummaryMillis (a minute; shorter only in tests).
    bool LogRefusalsOnly = false;
    int SummaryMillis = 60000;
    // For measuring only: the game's POST gets one fixed table and the store is never asked,
    // which shows what the HTTP side alone can do on a machine (bench/server/).
    bool FixedReply = false;
    // The tables show only entries whose game the server replayed; --show-unreplayed shows
    // the others too (as before the replays).
    bool ShowUnreplayed = false;
    // The replay worker program and how many of it run; "" for glitzerpost-replay beside the
    // server's own program.
    std::string ReplayWorker;
    // The folder with the game's pictures (grafiken/), where the worker starts the game; ""
    // for the server's working directory.
    std::string ReplayData;
    int ReplayWorkers = 2;
    int ReplayMillis = 1000; // the longest one replay may take

    // "" to serve, else "list", "hide", "unhide", "replay" or "remove" (with Id),
    // "remove-name" (with Name), "backup" or "restore" (with File).
    std::string Command;
    int64_t Id = 0;
    std::string Name;
    std::string File;
    // remove-name removes only with --yes; without, it lists what it would remove.
    bool Confirmed = false;
    // The record of removed entries (TRemovalFile); "": beside an SQLite file, or
    // glitzerpost-removals in the working directory for PostgreSQL.
    std::string Removals;
    bool Help = false;
};

// Reads the arguments after the program's name. False with `error` set on a usage error.
bool ReadServerSettings(int argc, const char* const* argv, TServerSettings& settings,
                        std::string& error);

extern const char* const SERVER_USAGE;
