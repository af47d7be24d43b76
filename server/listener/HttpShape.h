#pragma once
// The shape of a request as it arrives, looked at beside the parser: where its head ends, and
// the shapes that are refused although they parse, because a proxy in front could read them
// otherwise than we do, so that a request could hide in another one.
#include <cstddef>
#include <string>
#include <string_view>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

// The size of the head at the start of `got` (request line and headers with the empty line
// that ends them), or npos while it has not ended. `scanned` is how much of `got` has been
// looked through already; it is kept between calls while more arrives.
size_t HeadEnd(std::string_view got, size_t& scanned);

// Whether a header line of `head` goes on in the next one (obs-fold), which the parser would
// quietly join: no client of ours sends one.
bool FoldedHeader(std::string_view head);

// Why a request that parsed is refused all the same ("" when it is not).
std::string ShapeFault(const boost::beast::http::request<boost::beast::http::string_body>& message);
