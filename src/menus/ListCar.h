#pragma once
#include <optional>
#include <string>
#include <vector>

// The cars won in the garage's lottery, in the order they were won, as stored under "ADD_CAR":
// {"listCarJson":[4,7]}. A number is in it at most once (drawing an owned car refunds instead).
class ListCar {
  public:
    static constexpr const char* ADD_CAR = "ADD_CAR";
    // Where a stored record that can't be read is kept, so nothing the player had is lost.
    static constexpr const char* ADD_CAR_BACKUP = "ADD_CAR_backup";

    // The cars the lottery can unlock (0 and 1 are every player's).
    static constexpr int kFirstLocked = 2;
    static constexpr int kLastLocked = 9;

    std::vector<int> listCarJson;

    bool Contains(int car) const;
    // Compact, like the record's stored form: {"listCarJson":[4,7]}.
    std::string ToJson() const;
    // The record in text, or nothing unless it is a JSON object whose "listCarJson" is an array
    // of whole numbers that fit an int.
    static std::optional<ListCar> Parse(const std::string& text);

    // The stored record; empty while nothing is stored. A stored text that is no record is moved
    // to ADD_CAR_BACKUP (one line in the log says so) and the garage starts from an empty list;
    // numbers outside the lockable cars or repeated are dropped the same way.
    static ListCar ReadStored();
    // Stores the record (the caller batches it with the selection it goes with).
    void Store() const;
};
