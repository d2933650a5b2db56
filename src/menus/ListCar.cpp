/*
 * Keeps the won cars as JSON text in PlayerPrefs and brings stored text back into a list that
 * obeys the garage's rules. Parse accepts a record whole or not at all, and ReadStored then
 * filters out numbers beyond the lockable range and repeats. Text that is refused or cut back is
 * first kept under the backup key, so reading can also write to the store.
 */
#include "menus/ListCar.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"

bool ListCar::Contains(int car) const {
    return std::find(listCarJson.begin(), listCarJson.end(), car) != listCarJson.end();
}

std::string ListCar::ToJson() const {
    return nlohmann::json{{"listCarJson", listCarJson}}.dump();
}

std::optional<ListCar> ListCar::Parse(const std::string& text) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto it = j.find("listCarJson");
    if (it == j.end() || !it->is_array()) return std::nullopt;
    ListCar list;
    for (const auto& n : *it) {
        // One bad entry refuses the whole record. A 4.0 is a float to the parser and is refused
        // too.
        if (!n.is_number_integer()) return std::nullopt;
        // Unsigned values past INT64_MAX read as 0 through get<int64_t>: test them apart.
        if (n.is_number_unsigned() && n.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))
            return std::nullopt;
        std::int64_t v = n.get<std::int64_t>();
        // For parsed text only numbers below INT_MIN are left to fail here, such as -2147483649.
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        list.listCarJson.push_back(static_cast<int>(v));
    }
    return list;
}

ListCar ListCar::ReadStored() {
    std::string text = PlayerPrefs::GetString(ADD_CAR);
    if (text.empty()) return {};
    if (auto list = Parse(text)) {
        // Only cars 2 to 9 are ever unlocked, each once; a list with others is cut back to
        // those, the text as it was kept aside.
        ListCar clean;
        for (int car : list->listCarJson)
            if (car >= kFirstLocked && car <= kLastLocked && !clean.Contains(car))
                clean.listCarJson.push_back(car);
        // The filter only removes entries, so equal sizes mean nothing changed. A stored
        // [4,4,12,7] becomes [4,7], 2 against 4, and goes on to the backup and rewrite.
        if (clean.listCarJson.size() == list->listCarJson.size()) return *list;
        PlayerPrefs::BeginBatch();
        PlayerPrefs::SetString(ADD_CAR_BACKUP, text);
        clean.Store();
        PlayerPrefs::EndBatch();
        Debug::Log(std::string("Garage: the stored unlocked cars (") + ADD_CAR + ") held " +
                   std::to_string(list->listCarJson.size() - clean.listCarJson.size()) +
                   " entries that are not lockable cars or repeat one; kept the list under " +
                   ADD_CAR_BACKUP + " and dropped them");
        return clean;
    }
    // Backup and deletion form one batch, so the old text isn't removed without its copy being
    // kept.
    PlayerPrefs::BeginBatch();
    PlayerPrefs::SetString(ADD_CAR_BACKUP, text);
    PlayerPrefs::DeleteKey(ADD_CAR);
    PlayerPrefs::EndBatch();
    Debug::Log(std::string("Garage: the stored unlocked cars (") + ADD_CAR +
               ") could not be read; kept under " + ADD_CAR_BACKUP +
               ", the garage starts with no unlocked cars");
    return {};
}

void ListCar::Store() const {
    PlayerPrefs::SetString(ADD_CAR, ToJson());
}
