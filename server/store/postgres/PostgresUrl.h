#pragma once
// A --database setting that names a PostgreSQL database: recognising it, and showing it in
// messages without its password. libpq's own messages can quote parts of the URL (a token it
// could not decode, a port it could not read), so they are cleaned of the password as well.
#include <string>

// True for a "postgresql://" or "postgres://" URL, the only forms the server accepts: a
// key=value connection string would slip past the check of its password in messages.
bool IsPostgresUrl(const std::string& setting);

// The URL with its password, in the user part or as a "password" parameter, shown as "***".
std::string MaskedUrl(const std::string& url);

// `text` with every password `url` carries, as written and decoded, shown as "***".
std::string WithoutPasswords(const std::string& text, const std::string& url);

// Overwrites each password `url` carries with '*', in place and keeping its length: for the
// process's arguments, which other users of the machine can read (ps, /proc/PID/cmdline).
void BlankPasswords(char* url);
