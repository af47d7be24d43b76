// glitzerpost-server: the highscore server the game's "Online" button talks to.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <pthread.h>

#include "server/Backup.h"
#include "server/Moderation.h"
#include "server/OpenScoreStore.h"
#include "server/Removal.h"
#include "server/listener/THttpServer.h"
#include "server/settings/TServerSettings.h"
#include "server/store/postgres/PostgresUrl.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAILURE_TO_START = 1;

} // namespace

int main(int argc, char** argv) {
    TServerSettings settings;
    std::string error;
    if (!ReadServerSettings(argc - 1, argv + 1, settings, error)) {
        std::cerr << "glitzerpost-server: " << error << "\n";
        return EXIT_USAGE;
    }
    // The settings hold their own copy. Until here a password in the URL was visible to
    // every user of the machine; a password file or PGPASSWORD never is.
    for (int at = 1; at < argc; ++at) {
        if (IsPostgresUrl(argv[at])) BlankPasswords(argv[at]);
    }
    if (settings.Help) {
        std::cout << SERVER_USAGE;
        return 0;
    }
    if (settings.ReplayWorker.empty()) {
        // Installed beside the server, as the build leaves them beside each other.
        std::error_code ignored;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ignored);
        settings.ReplayWorker = (self.parent_path() / "glitzerpost-replay").string();
    }
    if (IsBackupCommand(settings.Command)) return RunBackupCommand(settings, std::cout, std::cerr);
    if (IsRemovalCommand(settings.Command))
        return RunRemovalCommand(settings, std::cout, std::cerr);
    if (!settings.Command.empty()) {
        std::unique_ptr<TScoreStore> store =
            OpenExistingScoreStore(settings.Database, settings.DatabaseMillis, error);
        if (!store) {
            std::cerr << "glitzerpost-server: " << error << "\n";
            return EXIT_FAILURE_TO_START;
        }
        return RunModeration(settings, *store, std::cout, std::cerr);
    }

    // The signals are taken by this thread alone, with sigwait: the io threads, which inherit
    // the mask, are never interrupted.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // logrotate and its like send SIGHUP to have a log reopened: the log is standard error
    // (the journal), so there is nothing to reopen, and it must not end the server.
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client gone mid-write must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    // Before anything is served: a restored older backup must not show a removed entry.
    if (!ReapplyRemovals(settings, std::cerr, error)) {
        std::cerr << "glitzerpost-server: " << error << "\n";
        return EXIT_FAILURE_TO_START;
    }
    THttpServer server;
    const bool started = server.Start(
        settings,
        [&](std::string& why) {
            return OpenScoreStore(settings.Database, settings.DatabaseMillis, why);
        },
        error);
    if (!started) {
        std::cerr << "glitzerpost-server: " << error << "\n";
        return EXIT_FAILURE_TO_START;
    }
    std::cerr << "glitzerpost-server: listening on " << settings.Address << ":" << server.Port()
              << " with " << settings.Threads << " threads, database "
              << MaskedUrl(settings.Database);
    if (!settings.WebGame.empty())
        std::cerr << ", the game for the browser from " << settings.WebGame << " at /spielen/";
    if (!settings.AdminAddress.empty())
        std::cerr << ", metrics and health on " << settings.AdminAddress << ":"
                  << server.AdminPort();
    if (settings.AdminOnPublicPort) std::cerr << ", metrics and health on the public port too";
    if (MaskedUrl(settings.Database) != settings.Database)
        std::cerr << " (other users saw the password in the arguments at the start: give it by"
                     " PGPASSFILE instead)";
    std::cerr << std::endl;
    int signal = 0;
    while (sigwait(&stopSignals, &signal) == 0 && signal == SIGHUP) {
        std::cerr << "glitzerpost-server: SIGHUP ignored (the log is standard error, nothing to "
                     "reopen)"
                  << std::endl;
    }
    std::cerr << "glitzerpost-server: stopping (signal " << signal << ")" << std::endl;
    server.Stop();
    server.Wait();
    return 0;
}
