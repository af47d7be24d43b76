#include "server/store/postgres/PostgresUrl.h"

#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view MASK = "***";

// Where a password sits in the URL: its first character and its length.
using TSpan = std::pair<size_t, size_t>;

size_t SchemeEnd(const std::string& url) {
    const size_t end = url.find("://");
    return end == std::string::npos ? std::string::npos : end + 3;
}

std::vector<TSpan> PasswordSpans(const std::string& url) {
    std::vector<TSpan> spans;
    const size_t start = SchemeEnd(url);
    if (start == std::string::npos) return spans;
    // The user part ends at the last '@': a password with a stray '@' or '/' in it is still
    // hidden whole. A query value with an '@' hides more than needed, never less.
    const size_t at = url.rfind('@');
    if (at != std::string::npos && at > start) {
        const size_t colon = url.find(':', start);
        if (colon != std::string::npos && colon < at) spans.emplace_back(colon + 1, at - colon - 1);
    }
    // "password=" as a parameter of the query, after the user part so the two never overlap.
    const size_t query = url.find('?', at != std::string::npos && at > start ? at : start);
    for (size_t pos = query; pos != std::string::npos && pos < url.size();) {
        const size_t next = url.find('&', pos + 1);
        const size_t key = pos + 1;
        const std::string_view pair(url.data() + key,
                                    (next == std::string::npos ? url.size() : next) - key);
        if (pair.starts_with("password=")) {
            const size_t value = key + 9;
            spans.emplace_back(value, key + pair.size() - value);
        }
        pos = next;
    }
    return spans;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

void ReplaceAll(std::string& text, const std::string& secret) {
    if (secret.empty()) return;
    for (size_t pos = text.find(secret); pos != std::string::npos;
         pos = text.find(secret, pos + MASK.size())) {
        text.replace(pos, secret.size(), MASK);
    }
}

} // namespace

bool IsPostgresUrl(const std::string& setting) {
    return setting.starts_with("postgresql://") || setting.starts_with("postgres://");
}

std::string MaskedUrl(const std::string& url) {
    std::string masked = url;
    const std::vector<TSpan> spans = PasswordSpans(url);
    // From the back, so the earlier spans keep their positions.
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        masked.replace(span->first, span->second, MASK);
    }
    return masked;
}

std::string WithoutPasswords(const std::string& text, const std::string& url) {
    std::string cleaned = text;
    for (const TSpan& span : PasswordSpans(url)) {
        const std::string written = url.substr(span.first, span.second);
        ReplaceAll(cleaned, written);
        ReplaceAll(cleaned, PercentDecoded(written));
    }
    return cleaned;
}

void BlankPasswords(char* url) {
    for (const TSpan& span : PasswordSpans(url)) {
        for (size_t i = 0; i < span.second; ++i) url[span.first + i] = '*';
    }
}
