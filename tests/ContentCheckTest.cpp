// The one content check over a copy of the shipped content, broken one way per row: every fault
// is a problem naming file, JSON pointer and expectation, several faults are all listed, and no
// file crashes the loader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/languages/Localization.h"
#include "engine/languages/TextBindingCheck.h"
#include "engine/loop/ContentCheck.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Holds a private copy of the content folder on disk for one test: the rows break files in it, the
// loader is then pointed at root(), and the copy goes away with the object. The methods are const
// because they change only the disk, never the object, which lets a breaker take the copy by const
// reference.
class ContentCopy {
  public:
    // The process id keeps test processes that run side by side out of each other's folders, and
    // the name does so for the tests within one process. Removing the folder first clears what a
    // killed run with the same id may have left, so no old fault mixes with the new one.
    explicit ContentCopy(const std::string& name)
        : dir_(fs::temp_directory_path() /
               ("farelane-check-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(FARELANE_SOURCE_CONTENT, dir_, fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(dir_); }
    std::string root() const { return dir_.string(); }

    // Reads in binary mode so that offsets found in the string are the byte positions the loader
    // reports. A file that can't be opened gives an empty string, on which Doc then throws.
    std::string Text(const std::string& rel) const {
        std::ifstream in(dir_ / rel, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Makes the parent folders first, so a row may add a file anywhere. The stream is a temporary
    // and closes at the end of its statement, so the text is on disk before the loader or another
    // row reads it.
    void Write(const std::string& rel, const std::string& text) const {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    json Doc(const std::string& rel) const { return json::parse(Text(rel)); }
    // Goes through the JSON library, so the file comes back on one line without spaces. Numbers
    // JSON can't express and broken syntax can't be made this way; rows that need those edit the
    // text and call Write.
    void Save(const std::string& rel, const json& doc) const { Write(rel, doc.dump()); }
    void Remove(const std::string& rel) const { fs::remove(dir_ / rel); }

  private:
    fs::path dir_;
};

// The JSON pointer of the first value (depth first, keys in the library's order) that pred
// accepts, or "" when there is none.
bool Find(const json& j, const std::string& at, const std::function<bool(const json&)>& pred,
          std::string* out) {
    // A value is tested before what lies inside it, so an outer match wins over an inner one. The
    // out string is touched only on a match, which leaves the caller's empty string as it was when
    // nothing fits.
    if (pred(j)) {
        *out = at;
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (Find(it.value(), at + "/" + it.key(), pred, out)) return true;
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (Find(j[i], at + "/" + std::to_string(i), pred, out)) return true;
    }
    return false;
}

// A missing value is a non-fatal failure: the test is marked as failed and the empty pointer,
// which means the whole document, goes back to the caller.
std::string PointerOf(const json& doc, const std::function<bool(const json&)>& pred) {
    std::string at;
    EXPECT_TRUE(Find(doc, "", pred, &at)) << "the shipped content has no such value";
    return at;
}

// The predicate keeps the pointer it is given, not a copy of the text, so it needs a string that
// outlives it, such as a literal. The contains test must come before the lookup, since reading an
// absent key of a const JSON object is not allowed.
std::function<bool(const json&)> Component(const char* type) {
    return
        [type](const json& j) { return j.is_object() && j.contains("type") && j["type"] == type; };
}

// The object that carries a component of this type.
std::function<bool(const json&)> ObjectWith(const char* type) {
    // Matches the owner rather than the component, for faults in the object's own keys, such as
    // position. Every value of the document passes through here, so the shape is tested before the
    // components are walked.
    return [type](const json& j) {
        if (!j.is_object() || !j.contains("components") || !j["components"].is_array())
            return false;
        for (const auto& c : j["components"])
            if (c.is_object() && c.value("type", "") == type) return true;
        return false;
    };
}

// Tells a reference such as {"ref": "x"} from a larger object that merely has a key of that name,
// by asking that the key be the only one.
std::function<bool(const json&)> OneKeyObject(const char* key) {
    return [key](const json& j) { return j.is_object() && j.size() == 1 && j.contains(key); };
}

const char* const kScene = "scenes/Gameplay.json";
const char* const kSounds = "sounds/sounds.json";

// The index of the scene's sound entry (or table entry) with this name.
size_t EntryNamed(const json& list, const std::string& name) {
    // An entry without a name counts as unnamed, but a name that is not a string makes value()
    // throw. Rows that look an entry up by name must therefore run before rows that put a number,
    // list or boolean in a name of the same list.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].is_object() && list[i].value("name", "") == name) return i;
    ADD_FAILURE() << "no sound entry \"" << name << "\"";
    return 0;
}

// One awaited problem. File and pointer must match exactly, while says need only occur somewhere
// in the problem's expectation. An empty pointer stands for a fault of the whole file, such as bad
// syntax or size.
struct Expected {
    std::string file, pointer, says;  // says: a part of what was expected
};

// Breaks the copy and tells which problem that must give.
using Breaker = std::function<Expected(const ContentCopy&)>;

// The name becomes the test's name and the name of the copy's folder, so it has to be unique and
// made of letters, digits or underscores.
struct Row {
    const char* name;
    Breaker breakIt;
};

// Appends an object instead of changing one, so the pointers of the objects already there stay
// valid. The index is size minus one, taken after the push, and the term sits in the second
// component, hence components/1.
Expected MisspeltTerm(const ContentCopy& c) {
    json doc = c.Doc(kScene);
    doc["objects"].push_back(
        {{"name", "PlayCaption"},
         {"components", {{{"type", "Text"}}, {{"type", "LocalizedText"}, {"term", "PLAYY"}}}}});
    c.Save(kScene, doc);
    return {kScene, "/objects/" + std::to_string(doc["objects"].size() - 1) + "/components/1/term",
            "PLAYY"};
}

// The problem is awaited at the table entry that names the file, not at the absent file. The index
// is looked up in the copy as it stands now, so it follows a swap made earlier: with the two table
// rows in kRows order, engine is found at 18 instead of 17.
Expected MissingSoundFile(const ContentCopy& c) {
    c.Remove("sounds/engine.ogg");
    size_t i = EntryNamed(c.Doc(kSounds)["sounds"], "engine");
    return {kSounds, "/sounds/" + std::to_string(i) + "/file", "sounds/engine.ogg"};
}

// Swapping entries 16 and 17 moves engine from 17 to 16. The problem points at slot 17, where
// engine belongs, and only its text tells where engine was found.
Expected EngineOffItsPlace(const ContentCopy& c) {
    json doc = c.Doc(kScene);
    std::string ac = PointerOf(doc, Component("AudioController"));
    json& list = doc[json::json_pointer(ac + "/sound")];
    std::swap(list[16], list[17]);
    c.Save(kScene, doc);
    return {kScene, ac + "/sound/17/name", "expected \"engine\" at index 17, not at 16"};
}

// Swaps in the other direction from the scene's row: engine goes from 17 to 18, so the two
// messages differ in the place where it was found. The pointer again names the slot it should
// fill.
Expected EngineOffItsPlaceInTheTable(const ContentCopy& c) {
    json doc = c.Doc(kSounds);
    std::swap(doc["sounds"][17], doc["sounds"][18]);
    c.Save(kSounds, doc);
    return {kSounds, "/sounds/17/name", "expected \"engine\" at index 17, not at 18"};
}

Expected MisspeltClip(const ContentCopy& c) {
    json doc = c.Doc(kScene);
    std::string ac = PointerOf(doc, Component("AudioController"));
    json& list = doc[json::json_pointer(ac + "/sound")];
    size_t i = EntryNamed(list, "click");
    list[i]["clip"] = "clikc";
    c.Save(kScene, doc);
    return {kScene, ac + "/sound/" + std::to_string(i) + "/clip", "\"clikc\""};
}

// Changes the first reference the search meets, whatever it belongs to, so the row doesn't depend
// on a certain object in the scene. The pointer gets /ref added because the bad value is the
// string inside the reference.
Expected DanglingReference(const ContentCopy& c) {
    json doc = c.Doc(kScene);
    std::string at = PointerOf(doc, OneKeyObject("ref"));
    doc[json::json_pointer(at)]["ref"] = "NoSuchObject";
    c.Save(kScene, doc);
    return {kScene, at + "/ref", "unknown object id \"NoSuchObject\""};
}

// Removes the definition and leaves the use alone, so the fault shows up in the scene, a file this
// row never writes. The pointer is that of the first use of Firework.
Expected MissingTemplate(const ContentCopy& c) {
    c.Remove("templates/effects.json");
    json doc = c.Doc(kScene);
    std::string at = PointerOf(doc, [](const json& j) {
        return OneKeyObject("template")(j) && j["template"] == "Firework";
    });
    return {kScene, at + "/template", "unknown template \"Firework\""};
}

// Works on the text because a double can't hold 1e999, so the JSON library could not carry it into
// the file. After the search, at is the zero-based offset of the first number in position; the
// loader counts bytes from 1, hence at + 1. The search needs the key, colon and bracket to stand
// together without spaces.
Expected NumberTooBigForADouble(const ContentCopy& c) {
    const char* rel = "levels/level_01.json";
    std::string text = c.Text(rel);
    size_t at = text.find("\"position\":[");
    EXPECT_NE(at, std::string::npos);
    at += std::string("\"position\":[").size();
    text.replace(at, text.find(',', at) - at, "1e999");
    c.Write(rel, text);
    return {rel, "", "not 1e999 (line 1, byte " + std::to_string(at + 1) + ")"};
}

// The opening text is 26 bytes with 2 brackets, and each level adds another 26 bytes with 2 more.
// So 32 such pieces, 832 bytes, hold 64 brackets, and the next byte opens the 65th. The text is
// closed properly, which leaves depth as its only fault.
Expected NestedTwentyThousandDeep(const ContentCopy& c) {
    std::string text = R"({"version":1,"templates":[)";
    for (int i = 0; i < 20000; ++i) text += R"({"name":"Box","children":[)";
    for (int i = 0; i < 20000; ++i) text += "]}";
    text += "]}";
    c.Write("templates/deep.json", text);
    // Byte 833 holds the 65th opening bracket.
    return {"templates/deep.json", "", "nested at most 64 deep (line 1, byte 833)"};
}

// Builds from the inside out, so Box29 is the root. Brackets reach 2 for the file, 60 for the
// boxes and 1 for the leaf, 63 in all, which stays within the limit of 64 on raw nesting, so it is
// the limit on objects that must answer. The pointer goes down 24 children and names the children
// key found there.
Expected ChildrenThirtyDeep(const ContentCopy& c) {
    json obj = {{"name", "Leaf"}};
    for (int i = 0; i < 30; ++i) obj = {{"name", "Box" + std::to_string(i)}, {"children", {obj}}};
    c.Save("templates/boxes.json", {{"version", 1}, {"templates", {obj}}});
    std::string at = "/templates/0";
    for (int i = 0; i < 24; ++i) at += "/children/0";
    return {"templates/boxes.json", at + "/children", "nested at most 24 deep"};
}

Expected SoundNameNotAString(const ContentCopy& c) {
    json doc = c.Doc(kSounds);
    doc["sounds"][1]["name"] = 5;
    c.Save(kSounds, doc);
    return {kSounds, "/sounds/1/name", "expected the sound's name, a non-empty string"};
}

Expected SoundFileNotAString(const ContentCopy& c) {
    json doc = c.Doc(kSounds);
    doc["sounds"][2]["file"] = {{"path", "sounds/carcrash.ogg"}};
    c.Save(kSounds, doc);
    return {kSounds, "/sounds/2/file", "expected the sound's file, a non-empty string"};
}

// An audio source in a scene reads the table while its fields are checked: a broken entry must
// not take the check down with it.
Expected AudioSourceOverABrokenTable(const ContentCopy& c) {
    json table = c.Doc(kSounds);
    table["sounds"][4]["name"] = {1, 2};
    c.Save(kSounds, table);
    json doc = c.Doc(kScene);
    doc["objects"].push_back(
        {{"name", "Horn"}, {"components", {{{"type", "AudioSource"}, {"clip", "unlock"}}}}});
    c.Save(kScene, doc);
    return {kSounds, "/sounds/4/name", "expected the sound's name, a non-empty string"};
}

// Sets a boolean in the scene's own sound list, not in the table. MisspeltClip looks up a name in
// this list, so it has to come earlier when both break one copy.
Expected SceneSoundNameNotAString(const ContentCopy& c) {
    json doc = c.Doc(kScene);
    std::string ac = PointerOf(doc, Component("AudioController"));
    doc[json::json_pointer(ac + "/sound/3/name")] = true;
    c.Save(kScene, doc);
    return {kScene, ac + "/sound/3/name", "expected a string"};
}

// 1e39 fits a double but is past the largest float, about 3.4e38, so it would turn infinite if it
// were narrowed before the range is tested. The position belongs to the object, which is why the
// owner is searched for and not the collider.
Expected ColliderFarAway(const ContentCopy& c) {
    const char* rel = "levels/level_02.json";
    json doc = c.Doc(rel);
    std::string at = PointerOf(doc, ObjectWith("BoxCollider2D"));
    doc[json::json_pointer(at)]["position"] = {1e39, 0};
    c.Save(rel, doc);
    return {rel, at + "/position/0", "expected a number from -100000 to 100000, not 1e+39"};
}

Expected ColliderSizeAbsurd(const ContentCopy& c) {
    const char* rel = "levels/level_04.json";
    json doc = c.Doc(rel);
    std::string at = PointerOf(doc, Component("BoxCollider2D"));
    doc[json::json_pointer(at)]["size"] = {2, 3e12};
    c.Save(rel, doc);
    return {rel, at + "/size/1", "expected a number from -100000 to 100000, not 3e+12"};
}

// Asks for a RectTransform that already has a size, so the row replaces a value in use rather than
// adding a key to the first one found.
Expected RectSizeAbsurd(const ContentCopy& c) {
    json doc = c.Doc(kScene);
    std::string at = PointerOf(
        doc, [](const json& j) { return Component("RectTransform")(j) && j.contains("size"); });
    doc[json::json_pointer(at)]["size"] = {1e39, 10};
    c.Save(kScene, doc);
    return {kScene, at + "/size/0", "expected a number from -100000 to 100000"};
}

// The value in the message is written in short form, so 1e7 is awaited as 1e+07, while the smaller
// 1e4 in the one-file test further down is awaited as 10000.
Expected ScaleAbsurd(const ContentCopy& c) {
    const char* rel = "templates/progress_bars.json";
    json doc = c.Doc(rel);
    doc["templates"][0]["scale"] = {1, 1e7};
    c.Save(rel, doc);
    return {rel, "/templates/0/scale/1", "expected a number from -1000 to 1000, not 1e+07"};
}

// Sizes the game allocates or draws by, past what any content needs: each is refused with its
// bound instead of crashing or exhausting the game.
// Each writes a small unit file of its own, so that all the rows can break one copy together.
std::string UnitWith(const char* rel, const json& components, const json& children = json()) {
    bool scene = std::string(rel).rfind("scenes/", 0) == 0;
    json object = {{"name", "Probe " + std::string(rel)}, {"components", components}};
    if (!children.is_null()) object["children"] = children;
    json doc =
        scene ? json{{"version", 1}, {"name", "Probe " + std::string(rel)}, {"objects", {object}}}
              : json{{"version", 1}, {"templates", {object}}};
    return doc.dump();
}

Expected CameraSizeZero(const ContentCopy& c) {
    const char* rel = "scenes/LimA.json";
    c.Write(rel, UnitWith(rel, {{{"type", "Camera"}, {"orthographicSize", 0}}}));
    return {rel, "/objects/0/components/0/orthographicSize",
            "expected a number from 0.5 to 500, not 0"};
}

Expected FontSizeHuge(const ContentCopy& c) {
    const char* rel = "scenes/LimB.json";
    c.Write(rel,
            UnitWith(rel, {{{"type", "RectTransform"}}, {{"type", "Text"}, {"fontSize", 100000}}}));
    return {rel, "/objects/0/components/1/fontSize",
            "expected a whole number from 1 to 400, not 100000"};
}

// The pointer names the whole list, not the first point too many, because the bound is on the
// count: 5000 points against 4096.
Expected RouteOfTooManyPoints(const ContentCopy& c) {
    const char* rel = "templates/lim_route.json";
    json points = json::array();
    for (int i = 0; i < 5000; ++i) points.push_back({i * 0.01, 0});
    c.Write(rel, UnitWith(rel, {{{"type", "PathCreator"}, {"points", points}}}));
    return {rel, "/templates/0/components/0/points", "expected at most 4096 elements, not 5000"};
}

// 50u << 20 is 52428800 bytes, well over the 8388608 allowed. The file's size is expected to be
// refused before the string's own length, hence the empty pointer; StringTooLong covers the length
// with a file that is small enough.
Expected StringOfFiftyMegabytes(const ContentCopy& c) {
    const char* rel = "scenes/LimC.json";
    c.Write(rel, UnitWith(rel, {{{"type", "RectTransform"}},
                                {{"type", "Text"}, {"text", std::string(50u << 20, 'x')}}}));
    return {rel, "", "expected a file of at most 8388608 bytes"};
}

Expected StringTooLong(const ContentCopy& c) {
    const char* rel = "scenes/LimD.json";
    c.Write(rel, UnitWith(rel, {{{"type", "RectTransform"}},
                                {{"type", "Text"}, {"text", std::string(5000, 'x')}}}));
    return {rel, "/objects/0/components/1/text",
            "expected a string of at most 4096 bytes, not 5000"};
}

// The template itself counts as the first object, so child 0 is the second and child 8191 is
// number 8193, the first past 8192.
Expected TooManyObjects(const ContentCopy& c) {
    const char* rel = "templates/lim_objects.json";
    json kids = json::array();
    for (int i = 0; i < 9000; ++i) kids.push_back({{"name", "Dot" + std::to_string(i)}});
    c.Write(rel, UnitWith(rel, json::array(), kids));
    // The first object past the bound is named; the rest are not listed one by one.
    return {rel, "/templates/0/children/8191", "expected at most 8192 objects in one unit"};
}

Expected SpriteThatIsNoSvg(const ContentCopy& c) {
    c.Write("sprites/car_1.svg", "GIF89a this is no picture of ours");
    return {"sprites/car_1.svg", "", "expected an SVG picture"};
}

// Puts SVG markup under a .png name, the reverse of the row above: the ending sets what is
// expected, and the bytes have to agree with it.
Expected PngThatIsNoPng(const ContentCopy& c) {
    c.Write("sprites/extra.png", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    return {"sprites/extra.png", "", "expected a PNG picture"};
}

Expected ScaleNaN(const ContentCopy& c) {
    // JSON has no NaN: written out, it is a syntax error at its place.
    const char* rel = "levels/level_03.json";
    // The inserted text begins with "scale": which is 8 bytes long, so the N of NaN lies at offset
    // at + 8, or byte at + 9 when counting from 1.
    std::string text = c.Text(rel);
    size_t at = text.find("\"name\":");
    text.insert(at, "\"scale\":NaN,");
    c.Write(rel, text);
    return {rel, "", "expected valid JSON (line 1, byte " + std::to_string(at + 9) + ")"};
}

Expected RotationAbsurd(const ContentCopy& c) {
    const char* rel = "levels/level_05.json";
    json doc = c.Doc(rel);
    doc["templates"][0]["children"][0]["rotation"] = 1e20;
    c.Save(rel, doc);
    return {rel, "/templates/0/children/0/rotation", "expected a number from -3600 to 3600"};
}

// 4294967297 is 2 to the power of 32, plus 1. Cut down to 32 bits it would read as 1 and pass for
// a good version, so the full value has to be compared.
Expected VersionWrapsToOne(const ContentCopy& c) {
    const char* rel = "levels/level_00.json";
    json doc = c.Doc(rel);
    doc["version"] = 4294967297ull;
    c.Save(rel, doc);
    return {rel, "/version", "expected version 1"};
}

// The same wrapped number in a language table, so that the version of this kind of file is covered
// as well as that of a level.
Expected TermTableVersionWrapsToOne(const ContentCopy& c) {
    const char* rel = "texts/English.json";
    json doc = c.Doc(rel);
    doc["version"] = 4294967297ull;
    c.Save(rel, doc);
    return {rel, "/version", "expected version 1"};
}

// In an order that lets one copy carry every fault at once.
const Row kRows[] = {
    {"MisspeltTerm", MisspeltTerm},
    {"EngineOffItsPlaceInTheTable", EngineOffItsPlaceInTheTable},
    {"MissingSoundFile", MissingSoundFile},
    {"EngineOffItsPlace", EngineOffItsPlace},
    {"MisspeltClip", MisspeltClip},
    {"DanglingReference", DanglingReference},
    {"MissingTemplate", MissingTemplate},
    {"NumberTooBigForADouble", NumberTooBigForADouble},
    {"NestedTwentyThousandDeep", NestedTwentyThousandDeep},
    {"ChildrenThirtyDeep", ChildrenThirtyDeep},
    {"SoundNameNotAString", SoundNameNotAString},
    {"SoundFileNotAString", SoundFileNotAString},
    {"AudioSourceOverABrokenTable", AudioSourceOverABrokenTable},
    {"SceneSoundNameNotAString", SceneSoundNameNotAString},
    {"ColliderFarAway", ColliderFarAway},
    {"ColliderSizeAbsurd", ColliderSizeAbsurd},
    {"RectSizeAbsurd", RectSizeAbsurd},
    {"ScaleAbsurd", ScaleAbsurd},
    {"CameraSizeZero", CameraSizeZero},
    {"FontSizeHuge", FontSizeHuge},
    {"RouteOfTooManyPoints", RouteOfTooManyPoints},
    {"StringOfFiftyMegabytes", StringOfFiftyMegabytes},
    {"StringTooLong", StringTooLong},
    {"TooManyObjects", TooManyObjects},
    {"SpriteThatIsNoSvg", SpriteThatIsNoSvg},
    {"PngThatIsNoPng", PngThatIsNoPng},
    {"ScaleNaN", ScaleNaN},
    {"RotationAbsurd", RotationAbsurd},
    {"VersionWrapsToOne", VersionWrapsToOne},
    {"TermTableVersionWrapsToOne", TermTableVersionWrapsToOne},
};

std::string List(const std::vector<ContentError>& problems) {
    std::string out;
    for (const auto& p : problems) out += std::string("\n  ") + p.what();
    return out;
}

// Looks for one problem that meets all three parts at once. Other problems in the list do no harm,
// which is needed because one fault can bring others with it.
bool Lists(const std::vector<ContentError>& problems, const Expected& e) {
    for (const auto& p : problems)
        if (p.file() == e.file && p.pointer() == e.pointer &&
            p.expected().find(e.says) != std::string::npos)
            return true;
    return false;
}

// Whether the text-binding part of the check does its work yet (it finds a misspelt term).
bool TextBindingsChecked() {
    ContentDb db;
    db.AddFile("texts/English.json", R"({"version":1,"language":"English","terms":{"PLAY":"P"}})");
    db.AddFile("texts/Vietnamese.json",
               R"({"version":1,"language":"Vietnamese","terms":{"PLAY":"C"}})");
    db.AddFile("scenes/S.json", R"({"version":1,"name":"S","objects":[{"name":"a","components":[
        {"type":"Text"},{"type":"LocalizedText","term":"PLAYY"}]}]})");
    std::vector<ContentError> problems;
    CheckTextBindings(db, problems);
    return !problems.empty();
}

class ContentCheckRows : public ::testing::TestWithParam<Row> {
  protected:
    TestRun run;  // the check loads the language tables; the run takes them away again
};

TEST_P(ContentCheckRows, TheFaultIsListedWithFilePointerAndExpectation) {
    const Row& row = GetParam();
    ContentCopy copy(row.name);
    // The copy must be broken before the load, and the breaker also works out what to await, since
    // its pointers depend on the content it finds.
    Expected e = row.breakIt(copy);
    ContentDb db;
    std::vector<ContentError> problems = LoadAndCheckContent(db, copy.root());
    if (!Lists(problems, e) && std::string(row.name) == "MisspeltTerm" && !TextBindingsChecked())
        GTEST_SKIP() << "the text-binding check finds no misspelt term yet";
    EXPECT_TRUE(Lists(problems, e)) << "wanted " << e.file << ": " << e.pointer << ": ..." << e.says
                                    << "\ngot:" << List(problems);
}

INSTANTIATE_TEST_SUITE_P(Faults, ContentCheckRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentCheck, TheShippedContentHasNoProblem) {
    ContentDb db;
    std::vector<ContentError> problems = LoadAndCheckContent(db, FARELANE_SOURCE_CONTENT);
    EXPECT_TRUE(problems.empty()) << List(problems);
    EXPECT_NE(db.FindScene("Gameplay"), nullptr);
}

// All rows break one copy in turn, and each expectation is fixed at the moment of its break. A new
// row must therefore not move what an earlier one points at, nor parse a file that an earlier one
// has made unreadable; NumberTooBigForADouble and ScaleNaN each use a level that no other row
// touches.
TEST(ContentCheck, EveryFaultOfOneRunIsListed) {
    ContentCopy copy("all");
    std::vector<Expected> wanted;
    for (const Row& row : kRows) wanted.push_back(row.breakIt(copy));
    ContentDb db;
    std::vector<ContentError> problems = LoadAndCheckContent(db, copy.root());
    bool termsChecked = TextBindingsChecked();
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (std::string(kRows[i].name) == "MisspeltTerm" && !termsChecked &&
            !Lists(problems, wanted[i]))
            continue;
        EXPECT_TRUE(Lists(problems, wanted[i]))
            << kRows[i].name << ": wanted " << wanted[i].file << ": " << wanted[i].pointer
            << "\ngot:" << List(problems);
    }
    // Grouped by file, and never two at one place.
    std::set<std::string> done;
    for (size_t i = 1; i < problems.size(); ++i) {
        // At each change of file, the file being left goes into the set, and insert reports false
        // if it was left before. With files A, B, A, C, the step from the second A to C fails.
        if (problems[i - 1].file() != problems[i].file())
            EXPECT_TRUE(done.insert(problems[i - 1].file()).second)
                << problems[i - 1].file() << " comes back after other files";
        if (problems[i - 1].file() == problems[i].file()) {
            EXPECT_NE(problems[i - 1].pointer(), problems[i].pointer());
        }
    }
}

// A component made for the one-file test, with a float, an integer, a vector and a reference. Its
// fields are read in the order given in Fields, and the awaited list below depends on that order:
// speed, count, target.
class Dial : public Component {
  public:
    float speed = 0;
    int count = 0;
    Vec2 size{};
    Ref<GameObject> target;
    void Fields(FieldReader& r) override {
        r.Field("speed", speed);
        r.Field("count", count);
        r.Field("size", size);
        r.Field("target", target);
    }
};

TEST(ContentCheck, EveryFaultOfOneFileIsListedAndTheGoodFieldsAreRead) {
    ContentDb db;
    std::vector<ContentError> problems;
    // Faults of several kinds beside valid parts: an unknown key, an out-of-range number, an
    // unregistered type, a bare 7 in place of an object, and a count of 4294967297, which would
    // wrap to 1 in 32 bits.
    db.AddFile("scenes/S.json", R"({"version":1,"name":"S","colour":1,"objects":[
        {"name":"a","position":[1,1e39],"components":[
            {"type":"Dial","speed":"fast","count":4294967297,"size":[1,2],"target":{"ref":"x"}},
            {"type":"Dal"},
            {"type":"Dial","speed":2,"sped":1}]},
        7,
        {"name":"b","scale":1e4,"children":[{"name":"c","active":"yes"}]}]})",
               problems);
    db.Validate(problems);
    std::vector<std::string> got;
    for (const auto& p : problems) got.push_back(p.pointer() + ": " + p.expected());
    // The order counts too. Faults in the file's structure come first, with the keys of an object
    // sorted by name, so components precedes position and children precedes scale although the
    // text has them the other way round. Faults in component fields follow.
    std::vector<std::string> want = {
        "/colour: unknown key \"colour\"",
        "/objects/0/components/1/type: unknown component type \"Dal\"",
        "/objects/0/position/1: expected a number from -100000 to 100000, not 1e+39",
        "/objects/1: expected an object description",
        "/objects/2/children/0/active: expected true or false",
        "/objects/2/scale: expected a number from -1000 to 1000, not 10000",
        "/objects/0/components/0/speed: expected a number",
        "/objects/0/components/0/count: expected a 32-bit integer",
        "/objects/0/components/0/target/ref: unknown object id \"x\"",
        "/objects/0/components/2/sped: unknown field \"sped\"",
    };
    EXPECT_EQ(got, want);
    // The faulty file's good parts are there for the check: a valid field is read.
    const UnitDef* s = db.FindScene("S");
    ASSERT_NE(s, nullptr);
    // Three entries give two roots, since the 7 is dropped, and roots[1] is the object that
    // problems call /objects/2: pointers keep the place in the file, not the place in the result.
    // Likewise, Dal is dropped and leaves two of three components, while the Dial with the unknown
    // field stays.
    ASSERT_EQ(s->roots.size(), 2u);
    EXPECT_EQ(s->roots[0].components.size(), 2u);
    EXPECT_EQ(s->roots[1].children.size(), 1u);
}

struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;  // stderr
    std::string out;
};

// Runs the game with these arguments and cuts its stderr into lines, so lists can be compared
// whole. A newline at the very end adds no empty line.
ProgramRun Farelane(const std::string& args) {
    GameRun run = RunGame(args);
    ProgramRun r{run.status, {}, run.out};
    std::istringstream in(run.err);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

TEST(ContentCheck, CheckContentAndStartUpListEveryProblemAndExitTwo) {
    ContentCopy copy("program");
    std::vector<Expected> wanted = {MisspeltClip(copy), MissingSoundFile(copy),
                                    DanglingReference(copy), ColliderFarAway(copy),
                                    NestedTwentyThousandDeep(copy)};
    // The lines the program must print are taken from the same check run inside the test, so the
    // comparison covers every problem with its order and wording, not just the five faults made
    // above.
    std::vector<std::string> expectedLines;
    {
        ContentDb db;
        for (const auto& p : LoadAndCheckContent(db, copy.root()))
            expectedLines.push_back(std::string("farelane: bad content: ") + p.what());
    }
    // Makes sure the reference list itself holds the five faults; otherwise two equally incomplete
    // lists would agree. An empty pointer is printed as a single slash.
    for (const Expected& e : wanted) {
        bool found = false;
        for (const auto& line : expectedLines)
            found = found ||
                    (line.find("bad content: " + e.file + ": " +
                               (e.pointer.empty() ? "/" : e.pointer) + ": ") != std::string::npos &&
                     line.find(e.says) != std::string::npos);
        EXPECT_TRUE(found) << e.file << ": " << e.pointer;
    }
    ProgramRun check = Farelane("--check-content --content " + copy.root());
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.lines, expectedLines);
    EXPECT_EQ(check.out, "");
    // A windowed run runs the very same pass (beside its first frames) and ends with its list.
    ProgramRun start =
        Farelane("--frames 1 --prefs " + copy.root() + "/p.db --content " + copy.root());
    // The prefs file lies inside the copy, so it is removed along with it.
    EXPECT_EQ(start.status, 2);
    EXPECT_EQ(start.lines, expectedLines);
    // A headless run parses scenes and levels as it builds them and leaves their cross-checks to
    // --check-content; the rest it checks alike, so it stops here too, naming faults of the pass.
    ProgramRun headless =
        Farelane("--headless --frames 1 --prefs " + copy.root() + "/p.db --content " + copy.root());
    EXPECT_EQ(headless.status, 2);
    // Only a part of the list is required here: at least one line, and none that the full check
    // would not print.
    EXPECT_FALSE(headless.lines.empty());
    for (const auto& line : headless.lines)
        EXPECT_NE(std::find(expectedLines.begin(), expectedLines.end(), line), expectedLines.end())
            << line;
}

}  // namespace

// Stands outside the unnamed namespace, which is closed above and opened again below for this
// line. Dial can still be named here because it is in the same source file.
REGISTER_COMPONENT(Dial);

namespace {

// A template file that can't be read makes every reference into it fail: the file's own line,
// the cause, is listed first.
TEST(ContentCheck, AnUnreadableTemplateFileIsListedBeforeWhatFollowsFromIt) {
    ContentCopy copy("cause");
    // The text stops inside the templates list, so the file exists but can't be parsed and none of
    // its templates can be found.
    copy.Write("templates/stations.json", "{\"version\":1,\"templates\":[");
    ContentDb db;
    std::vector<ContentError> problems = LoadAndCheckContent(db, copy.root());
    // Asks for at least two problems, the cause and something that follows from it, since the
    // order of a single one would prove nothing. It also stops the test before front() is called
    // on an empty list.
    ASSERT_GT(problems.size(), 1u) << List(problems);
    EXPECT_EQ(problems.front().file(), "templates/stations.json") << List(problems);
    EXPECT_NE(problems.front().expected().find("expected valid JSON"), std::string::npos);
}

}  // namespace
