/*
 * Finds the end of a request's head in the bytes received so far, and names faults in how the
 * request is framed.
 */
#include "server/listener/HttpShape.h"

#include <boost/beast/core/string.hpp>

namespace http = boost::beast::http;

namespace {

constexpr std::string_view HEAD_END = "\r\n\r\n";

} // namespace

// For one growing buffer, with scanned starting at 0. After 10 bytes without an end it becomes 7,
// as the last three may be the start of one.
size_t HeadEnd(std::string_view got, size_t& scanned) {
    const size_t end = got.find(HEAD_END, scanned);
    if (end != std::string_view::npos) return end + HEAD_END.size();
    // The next look starts where an end split between two reads could begin.
    scanned = got.size() < HEAD_END.size() ? 0 : got.size() - HEAD_END.size() + 1;
    return std::string_view::npos;
}

bool FoldedHeader(std::string_view head) {
    const size_t size = head.size();
    // A match is three characters long and so starts before size - 2, while npos is never below
    // it.
    return head.find("\r\n ") < size - 2 || head.find("\r\n\t") < size - 2;
}

std::string ShapeFault(const http::request<http::string_body>& message) {
    const auto codings = message.find(http::field::transfer_encoding);
    if (codings != message.end()) {
        if (message.find(http::field::content_length) != message.end())
            return "Transfer-Encoding with Content-Length";
        // The whole value is compared, so "gzip, chunked" is refused too.
        if (!boost::beast::iequals(codings->value(), "chunked"))
            return "a Transfer-Encoding other than chunked";
    }
    // Version 11 is HTTP/1.1; an older request may come without Host.
    if (message.version() >= 11 && message.find(http::field::host) == message.end())
        return "no Host";
    return "";
}
