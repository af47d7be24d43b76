#include "highscores/HighscorePost.h"

#include "highscores/THighscoreList.h"
#include "highscores/THighscoreServer.h"
#include "platform/Clock.h"
#include "platform/TNetwork.h"
#include "platform/TTCPStream.h"

bool PostHighscoreForm(const std::string& path, const std::string& body,
                       const TNetDeadline& connectBy, const std::function<void()>& sent,
                       const std::function<void(TReceiveBuffer&)>& received) {
    const THighscoreServer& server = HighscoreServer();
    TTCPStream stream;
    stream.Init();
    stream.SetLocalPort(0);
    stream.SetRemoteIP(TNetwork::GetHostIP(server.Host, connectBy));
    stream.SetRemotePort(server.Port);
    const bool connected = stream.Connect(connectBy) == 1;

    const std::string requestLines[] = {
        "POST " + path + " HTTP/1.1",
        "host: " + server.HostHeader,
        "user-agent: Glitzerpost",
        "accept: */*",
        "connection: close",
        "content-type: application/x-www-form-urlencoded",
        // The body is ASCII: its length in characters is its length in bytes.
        "content-length: " + std::to_string(body.size()),
        "",
        body,
        "",
        "",
    };
    for (const std::string& line : requestLines) stream.WriteLine(line);
    // Each attempt sends what it can; 0 once all is out, or when nothing more can go.
    while (stream.SendMsg() != 0) continue;
    sent();

    const int32_t deadline = ClockAdd(MilliSecs(), HIGHSCORE_REPLY_MILLIS);
    bool finished = false;
    do {
        // A body larger than the system takes at once (ten recordings can be) goes on while
        // the answer is waited for; the list's is out whole by now, and this sends nothing.
        while (stream.SendMsg() != 0) continue;
        // Only the first data to arrive is read; what follows it is not waited for.
        if (stream.RecvAvail() != 0) {
            stream.RecvMsg();
            received(stream.ReceiveBuffer());
            finished = true;
        }
        Delay(HIGHSCORE_POLL_MILLIS);
    } while (!finished && !ClockReached(MilliSecs(), deadline));
    stream.Close();
    return connected;
}
