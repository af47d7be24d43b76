#pragma once
// One finished game in a highscore list: who, how many points, when, which game, and a
// checksum over all of it that shows the entry was not edited.
#include <cstdint>
#include <memory>
#include <string>

class THighscore {
  public:
    // A new entry with exactly these values; nothing is computed.
    static std::shared_ptr<THighscore> Create(int32_t score, const std::string& name,
                                              int32_t timestamp, int32_t uid1, int32_t uid2,
                                              int32_t checksum);

    // The checksum of the present field values (Checksum itself does not enter); returned,
    // not stored.
    int32_t CreateChecksum() const;
    // 1 when Checksum matches the present field values, else 0.
    int Check() const;

    std::string Name;      // UTF-8
    int32_t Score = 0;     // points of the game
    int32_t Timestamp = 0; // seconds since 1970-01-01 00:00 UTC when the entry was made
    int32_t UID1 = 0;      // clock when the game started
    int32_t UID2 = 0;      // clock when the game ended
    int32_t Checksum = 0;
};
