// A station that play would index past its authored children or lists stops the load, naming
// the file and the field, instead of showing nothing at the stop.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/content/ContentError.h"
#include "engine/loop/Engine.h"

using nlohmann::json;

namespace {

// Spoils copies of the shipped station templates one way at a time and checks that validation
// rejects each at the right file and field. A case picks a template by name, changes its JSON, and
// adds it to a freshly loaded database as a level file of its own. Validate must then throw a
// ContentError that names that file. A last test validates the shipped content unchanged, which
// shows that the spoiling causes the errors.
json StationTemplate(const std::string& name) {
    std::ifstream in(std::string(FARELANE_SOURCE_CONTENT) + "/templates/stations.json");
    json doc = json::parse(in);
    for (const json& t : doc["templates"])
        if (t["name"] == name) return t;
    ADD_FAILURE() << "no template " << name;
    return json::object();
}

// Returns a reference into the station, so what a case changes through it lands in the JSON that
// is loaded. It throws when neither component type is present.
json& Fields(json& station) {
    for (json& c : station["components"])
        if (c["type"] == "Station" || c["type"] == "Station2") return c;
    throw std::runtime_error("no station component");
}

TEST(StationContent, AStationPlayCannotServeFailsTheLoad) {
    struct Case {
        const char* what;
        const char* templ;
        // Edits the copy in place. Erasing entry 9 of listPassengers, for instance, leaves nine
        // figures with indexes 0 to 8.
        std::function<void(json&)> spoil;
        // Missing children are reported at the component itself, a bad list or panel at its field.
        const char* pointerEnd;
    } cases[] = {
        {"nine figures", "StationPickup", [](json& s) { Fields(s)["listPassengers"].erase(9); },
         "/components/1/listPassengers"},
        {"no inner marker", "StationPickup", [](json& s) { s["children"][1].erase("children"); },
         "/components/1"},
        {"a bubble without a text", "StationPickup",
         [](json& s) {
             Fields(s)["startPanel"] = {{"template", "Passenger0"}};
         },
         "/components/1/startPanel"},
        {"no marker", "StationDropoffCall", [](json& s) { s["children"].erase(2); },
         "/components/1"},
        {"nine portraits", "StationDropoffCall", [](json& s) { Fields(s)["avatarsImg"].erase(0); },
         "/components/1/avatarsImg"},
        {"no faces", "StationDropoffCall", [](json& s) { Fields(s)["listEmoji"] = json::array(); },
         "/components/1/listEmoji"},
        {"a call panel without a portrait", "StationDropoffCall",
         [](json& s) {
             Fields(s)["nextCallPanel"] = {{"template", "FareLabel"}};
         },
         "/components/1/nextCallPanel"},
        {"a fare label without a text", "StationDropoff",
         [](json& s) {
             Fields(s)["moneyValue"] = {{"template", "Passenger3"}};
         },
         "/components/1/moneyValue"},
    };
    QuietLog quiet;
    for (const Case& c : cases) {
        Engine engine;
        ContentDb db;
        db.Load(FARELANE_SOURCE_CONTENT);
        json station = StationTemplate(c.templ);
        // A new name keeps the copy from clashing with the shipped template loaded just before.
        station["name"] = "BadStation";
        c.spoil(station);
        // Outside the try on purpose: the file has to be accepted here, and only Validate may
        // object to it.
        db.AddFile("levels/bad_station.json",
                   json{{"version", 1}, {"templates", json::array({station})}}.dump());
        try {
            db.Validate();
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "levels/bad_station.json") << c.what;
            const std::string end = c.pointerEnd;
            // Only the end is compared, so the template's place in the file doesn't matter. The
            // length is checked first because the subtraction would wrap round on a shorter
            // pointer. A case ending in "/components/1" fails if the error names a field below it.
            EXPECT_TRUE(e.pointer().size() >= end.size() &&
                        e.pointer().compare(e.pointer().size() - end.size(), end.size(), end) == 0)
                << c.what << ": " << e.what();
        }
    }
}

TEST(StationContent, TheShippedStationsLoad) {
    QuietLog quiet;
    Engine engine;
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    EXPECT_NO_THROW(db.Validate());
    for (const char* t : {"StationPickup", "StationDropoff", "StationDropoffCall"})
        EXPECT_NE(db.FindTemplate(t), nullptr) << t;
}

}  // namespace
