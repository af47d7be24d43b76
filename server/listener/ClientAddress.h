#pragma once
// Who a request is from, as the rate limit and the log see it. Addresses are compared as
// text, so every address is brought to one spelling first: an IPv4 client on an IPv6 socket
// arrives as ::ffff:a.b.c.d and is the same client as a.b.c.d.
#include <string>
#include <string_view>
#include <vector>

// The address in the server's one spelling: IPv4 dotted, an IPv4-mapped IPv6 address as its
// IPv4 form, any other IPv6 address in its shortest lower-case form. Empty when the text is
// no IP address.
std::string NormalAddress(std::string_view text);

// The client of a request from `peer` (already in the one spelling). Only the trusted proxy
// may name another: the last address of its X-Real-IP fields (each a comma-separated list,
// read in order), since that is the one the proxy itself wrote. A value that is no address
// leaves the proxy as the client.
std::string RequestClient(const std::string& peer, const std::string& trustedProxy,
                          const std::vector<std::string_view>& realIpFields);
