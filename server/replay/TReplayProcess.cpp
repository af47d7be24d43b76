/*
 * Keeps a replay worker running as a child process and exchanges lines with it over two pipes. Ask
 * starts the worker when there is none, then sends the request and collects the answer in one poll
 * loop under a deadline. The worker stays for the next Ask; if an exchange fails, End removes it
 * and the next Ask starts a fresh one. Process, the two descriptors and the unread bytes in Read
 * belong together and are renewed together by Start.
 */
#include "server/replay/TReplayProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// An answer line is short; a worker writing more than this without a line end is not one.
constexpr size_t ANSWER_MOST = 256;
// How long a worker whose input was closed may take to end by itself.
constexpr int END_MILLIS = 200;

int MillisUntil(std::chrono::steady_clock::time_point deadline) {
    // Rounds down to whole milliseconds, so less than one left already counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() <= 0 ? 0 : int(left.count());
}

} // namespace

TReplayProcess::~TReplayProcess() {
    End();
}

// Call it only without a running worker, as it overwrites the process id and both descriptors.
bool TReplayProcess::Start(std::string& why) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // O_CLOEXEC keeps these descriptors out of the worker, which gets just the two dup2 copies.
    // Holding a write end of its own input, it would never see that input close.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        why = std::string("cannot make a pipe: ") + std::strerror(errno);
        for (const int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0) close(fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The server's stop signals are blocked in its threads; the worker must keep the defaults.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so SIGPIPE is reset explicitly.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Without a folder the list ends right after the program name.
    char* const argv[] = {Program.data(), Folder.empty() ? nullptr : Folder.data(), nullptr};
    pid_t started = -1;
    const int spawned =
        posix_spawn(&started, Program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The worker's ends must be closed here: while this process held a write end of the output
    // pipe, reading would not report the worker's end.
    close(in[0]);
    close(out[1]);
    // posix_spawn returns its error number, hence no errno here.
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        why = "cannot start the replay worker " + Program + ": " + std::strerror(spawned);
        return false;
    }
    Process = started;
    Input = in[1];
    Output = out[0];
    // A blocking write of a long request could outlast the deadline once the pipe is full.
    fcntl(Input, F_SETFL, fcntl(Input, F_GETFL) | O_NONBLOCK);
    fcntl(Output, F_SETFL, fcntl(Output, F_GETFL) | O_NONBLOCK);
    Read.clear();
    return true;
}

void TReplayProcess::End() {
    // Its input closed, a worker that is not stuck ends by itself and clears away its
    // folder; one that does not within a moment is killed.
    if (Input >= 0) close(Input);
    if (Output >= 0) close(Output);
    Input = Output = -1;
    // Taking the id out first makes a second End harmless: it finds -1 and signals nobody.
    const pid_t process = Process.exchange(-1);
    if (process <= 0) return;
    // Up to 40 checks, 5 ms apart; a successful waitpid also reaps the process.
    for (int waited = 0; waited < END_MILLIS; waited += 5) {
        if (waitpid(process, nullptr, WNOHANG) == process) return;
        usleep(5000);
    }
    kill(process, SIGKILL);
    while (waitpid(process, nullptr, 0) < 0 && errno == EINTR) continue;
}

bool TReplayProcess::Ask(const std::string& line, std::chrono::steady_clock::time_point deadline,
                         std::string& answer, std::string& why) {
    answer.clear();
    if (Process < 0 && !Start(why)) return false;
    const std::string request = line + "\n";
    size_t sent = 0;
    const auto fail = [&](std::string reason) {
        why = std::move(reason);
        End();
        return false;
    };
    for (;;) {
        // Bytes after the line end stay in Read. If they hold a whole line, the next Ask finds it
        // with nothing sent and fails.
        const size_t end = Read.find('\n');
        if (end != std::string::npos) {
            answer = Read.substr(0, end);
            Read.erase(0, end + 1);
            if (sent == request.size()) return true;
            // An answer before the whole request was read: not one to this request.
            return fail("the replay worker answered before it had the recording");
        }
        if (Read.size() > ANSWER_MOST) return fail("the replay worker wrote no answer line");
        const int wait = MillisUntil(deadline);
        if (wait == 0) return fail("the replay took too long");
        pollfd fds[2] = {{Output, POLLIN, 0}, {Input, POLLOUT, 0}};
        // Once all is sent, Input is left out: an empty pipe is always writable, and poll would
        // return at once in a busy loop.
        const nfds_t count = sent < request.size() ? 2 : 1;
        const int ready = poll(fds, count, wait);
        if (ready < 0 && errno != EINTR) return fail(std::string("poll: ") + std::strerror(errno));
        if (ready <= 0) continue;
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t wrote = write(Input, request.data() + sent, request.size() - sent);
            if (wrote < 0 && errno != EAGAIN && errno != EINTR)
                return fail("the replay worker ended");
            if (wrote > 0) sent += size_t(wrote);
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            char bytes[512];
            const ssize_t got = read(Output, bytes, sizeof bytes);
            // Zero means the pipe is closed and drained; after a hang-up, remaining bytes are
            // still delivered first.
            if (got == 0) return fail("the replay worker ended");
            if (got < 0 && errno != EAGAIN && errno != EINTR)
                return fail("the replay worker ended");
            if (got > 0) Read.append(bytes, size_t(got));
        }
    }
}
