/*
 * Works out which client a request counts for, as text in one spelling. RequestClient takes the
 * peer unless it is the configured proxy, and passes the address that proxy named through
 * NormalAddress.
 */
#include "server/listener/ClientAddress.h"

#include <boost/asio/ip/address.hpp>

namespace ip = boost::asio::ip;

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

std::string NormalAddress(std::string_view text) {
    boost::system::error_code error;
    const ip::address address = ip::make_address(std::string(text), error);
    if (error) return {};
    // Without this step one IPv4 client would have two spellings and count as two clients.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return ip::make_address_v4(ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

std::string RequestClient(const std::string& peer, const std::string& trustedProxy,
                          const std::vector<std::string_view>& realIpFields) {
    // The comparison is by text, so trustedProxy must be in the same spelling as peer; an empty
    // one means no proxy.
    if (trustedProxy.empty() || peer != trustedProxy || realIpFields.empty()) return peer;
    // If the last field is "a, b", b is taken.
    const std::string_view field = realIpFields.back();
    const size_t comma = field.rfind(',');
    const std::string_view last =
        Trimmed(comma == std::string_view::npos ? field : field.substr(comma + 1));
    const std::string client = NormalAddress(last);
    return client.empty() ? peer : client;
}
