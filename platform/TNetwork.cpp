#include "platform/TNetwork.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace {

uint32_t SystemLookup(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET; // "localhost" must give 127.0.0.1, not ::1
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return 0;
    uint32_t address = 0;
    if (found->ai_family == AF_INET && found->ai_addrlen >= sizeof(sockaddr_in)) {
        sockaddr_in ipv4{};
        std::memcpy(&ipv4, found->ai_addr, sizeof ipv4);
        address = ntohl(ipv4.sin_addr.s_addr);
    }
    freeaddrinfo(found);
    return address;
}

THostLookup& Lookup() {
    static THostLookup lookup;
    return lookup;
}

// What a lookup thread hands back. Shared, because the thread may outlive the wait for it.
struct TLookupResult {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    uint32_t Address = 0;
};

} // namespace

uint32_t TNetwork::GetHostIP(const std::string& host, const TNetDeadline& deadline) {
    in_addr literal{};
    if (inet_pton(AF_INET, host.c_str(), &literal) == 1) return ntohl(literal.s_addr);
    if (host.empty()) return 0;

    // The system's resolver has no time limit of its own (a silent name server holds it for
    // many seconds), so it runs on a thread that can be abandoned at the deadline.
    THostLookup lookup = Lookup() ? Lookup() : THostLookup(SystemLookup);
    auto result = std::make_shared<TLookupResult>();
    try {
        std::thread([result, lookup = std::move(lookup), host] {
            const uint32_t address = lookup(host);
            const std::lock_guard<std::mutex> lock(result->Mutex);
            result->Address = address;
            result->Finished = true;
            result->Done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return 0; // no thread to spare: no answer in time either
    }
    std::unique_lock<std::mutex> lock(result->Mutex);
    if (!result->Done.wait_until(lock, deadline.Moment(), [&] { return result->Finished; }))
        return 0;
    return result->Address;
}

void TNetwork::SetHostLookup(THostLookup lookup) {
    Lookup() = std::move(lookup);
}
