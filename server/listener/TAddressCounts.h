#pragma once
// Open connections per client address, so that one address cannot take every connection:
// IPv4 addresses count one by one, IPv6 ones per /64 (one household or one machine usually
// has a whole /64 and can pick any address in it).
#include <mutex>
#include <string>
#include <unordered_map>

#include <boost/asio/ip/address.hpp>

class TAddressCounts {
  public:
    // What the count is kept under: the IPv4 address (also one mapped into IPv6), or the
    // first 64 bits of an IPv6 one.
    static std::string Key(const boost::asio::ip::address& address);

    // Counts one more connection under `key`, unless it already has `cap`.
    bool Enter(const std::string& key, int cap);
    void Leave(const std::string& key);
    int Count(const std::string& key) const;

  private:
    mutable std::mutex Lock;
    std::unordered_map<std::string, int> Counts;
};
