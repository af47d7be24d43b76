#pragma once
// Base64 of the standard alphabet with padding (RFC 4648), as the worker's requests carry
// recordings: strict, so that one recording has one spelling.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

std::string EncodeBase64(const std::vector<uint8_t>& bytes);
// The bytes, or nothing when text is not exactly such base64.
std::optional<std::vector<uint8_t>> DecodeBase64(const std::string& text);
