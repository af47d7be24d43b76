#pragma once
// A request as the server's handlers see it, and what they answer, without the HTTP library:
// the handlers stay testable on their own and the library stays in the session's files.
#include <memory>
#include <string>

struct TWebRequest {
    std::string Method; // "POST", "GET", ...
    std::string Path;   // the target without its query
    std::string Body;
    std::string Client;         // the client's address, behind a trusted proxy the one it names
    std::string AcceptEncoding; // the headers the game's files are answered by
    std::string IfNoneMatch;
};

struct TWebAnswer {
    int Status = 200;
    std::string ContentType = "text/plain; charset=iso-8859-1";
    std::string Body;
    // Instead of Body: bytes kept elsewhere (a file of the browser game, a few MB), written
    // from where they are rather than copied into every reply.
    std::shared_ptr<const std::string> KeptBody;
    std::string Allow;        // for 405: the methods the path takes
    std::string CacheControl; // "" sends none
    std::string ETag;         // "" sends none; quoted
    std::string ContentEncoding;
    std::string Vary;
    std::string Location; // for a redirect
    // For the log line: entries received, stored and refused by the rules.
    int Received = 0;
    int Stored = 0;
    int Refused = 0;
    std::string Note; // why a request was refused, for the log
};

// A refusal: the status, and why for the log; no body of its own.
TWebAnswer Refusal(int status, std::string note);
