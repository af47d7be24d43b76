#pragma once
// Host-name resolution for the TCP stream. An address is an IPv4 address as one integer,
// most significant byte first (127.0.0.1 is 0x7F000001); 0 stands for no address.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/TNetDeadline.h"

// Looks a host name up and gives its address, 0 when it has none. It may block for as long
// as the system's resolver likes: GetHostIP runs it on a thread of its own.
using THostLookup = std::function<uint32_t(const std::string& host)>;

class TNetwork {
  public:
    // The address of a host: dotted digits are read as they are, without any lookup; any
    // other name is looked up (IPv4 only). 0 when the name cannot be resolved, and also when
    // the lookup has not answered by the deadline: a resolver that hangs is left behind to
    // finish on its own, and its answer is dropped.
    static uint32_t GetHostIP(const std::string& host, const TNetDeadline& deadline);

    // Replaces the system's resolver; an empty lookup brings it back. Lets a test make a
    // name resolve, fail or hang without asking any name server.
    static void SetHostLookup(THostLookup lookup);
};
