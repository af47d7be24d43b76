#pragma once
// Base64 (RFC 4648) in its two alphabets: the recordings travel in the form's URL-safe one
// without padding, and to the server's replay worker in the standard one with padding.
#include <string>
#include <string_view>

enum class TBase64 {
    STANDARD, // + and /, padded with =
    URL,      // - and _, without padding
};

std::string Base64Encode(std::string_view bytes, TBase64 alphabet);
// False for text that is not in the alphabet's form (a stray character, padding where the
// alphabet has none or missing where it has, a length no encoding gives, bits left over).
bool Base64Decode(std::string_view text, TBase64 alphabet, std::string& bytes);
