/*
 * Turns a client address into a text key and keeps a count per key under one lock; each Enter that
 * returned true needs one later Leave with the same key.
 */
#include "server/listener/TAddressCounts.h"

#include <cstdio>

namespace asio = boost::asio;

std::string TAddressCounts::Key(const asio::ip::address& address) {
    if (address.is_v4()) return address.to_v4().to_string();
    const asio::ip::address_v6 v6 = address.to_v6();
    if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
    const asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
    std::string key;
    char pair[4];
    for (size_t at = 0; at < 8; at += 2) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[at]);
        key += pair;
        std::snprintf(pair, sizeof pair, "%02x", bytes[at + 1]);
        key += pair;
        key += ':';
    }
    // The last group's colon and this one make the "::", so 2001:db8:0:1::5 gives
    // "2001:0db8:0000:0001::/64".
    return key + ":/64";
}

bool TAddressCounts::Enter(const std::string& key, int cap) {
    const std::lock_guard<std::mutex> hold(Lock);
    int& count = Counts[key];
    // Check and increment share one lock hold, so two threads cannot both take the last place.
    if (count >= cap) return false;
    ++count;
    return true;
}

void TAddressCounts::Leave(const std::string& key) {
    const std::lock_guard<std::mutex> hold(Lock);
    const auto found = Counts.find(key);
    if (found == Counts.end()) return;
    // An address with no connection left is forgotten: the map holds only open ones.
    if (--found->second <= 0) Counts.erase(found);
}

int TAddressCounts::Count(const std::string& key) const {
    const std::lock_guard<std::mutex> hold(Lock);
    const auto found = Counts.find(key);
    // Looked up with find, as operator[] would add an entry for every key asked about.
    return found == Counts.end() ? 0 : found->second;
}
