/*
 * Turns a JSON array of scripted input into timed items and feeds them to an InputQueue in array
 * order. Load reads the file, ParseText parses its text, and Parse checks the items and appends
 * them. Poll then releases items as they fall due, while OnTrace sets the time of an item that
 * waits for a trace line. Both look at the item at next_ first, so a later item cannot overtake an
 * earlier one.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/input/InputQueue.h"
#include "engine/platform/Trace.h"
#include "engine/ui/RectTransform.h"

namespace {

// Parse refuses a key outside this list, so a misspelled one fails instead of being ignored. Its
// error message repeats the names and has to change with them.
constexpr const char* kKeys[] = {"t", "after", "dt", "pointer", "x", "y", "hold", "tap", "key"};

// "line 3, column 7 (byte 41)" of a byte offset (1-based, as editors count).
std::string PositionOf(const std::string& text, std::size_t byte) {
    // An error at the end of the text is one past its last byte.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
           std::to_string(byte) + ")";
}

// nlohmann's message without its "[json.exception...] parse error at ...: " preamble.
std::string Reason(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // The first colon followed by a space ends the preamble; a message without one is kept whole.
    auto colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

void InputScript::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot read the input script " + path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParseText(text, path);
}

void InputScript::ParseText(const std::string& text, const std::string& where) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw Error(where + ": " + PositionOf(text, e.byte) + ": not JSON: " + Reason(e));
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double (1e999) and the like: the text is JSON, its value
        // is not one the game can hold.
        throw Error(where + ": unreadable value: " + std::string(e.what()));
    }
    Parse(doc, where);
}

void InputScript::Parse(const nlohmann::json& doc, const std::string& where) {
    if (!doc.is_array()) throw Error(where + ": /: expected a JSON array of input items");
    // Items gather here and join items_ only once the whole array has passed, so a bad item leaves
    // the script as it was.
    std::vector<Item> items;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& j = doc[i];
        std::string at = where + ": /" + std::to_string(i);
        auto fail = [&](const std::string& what) { throw Error(at + ": " + what); };
        if (!j.is_object()) fail("expected an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(std::begin(kKeys), std::end(kKeys),
                             [&](const char* k) { return it.key() == k; }))
                throw Error(at + "/" + it.key() + ": unknown key \"" + it.key() +
                            "\" (expected t, after, dt, pointer, x, y, hold, tap or key)");
        Item it;
        // Equal answers mean both keys or neither, and either case is refused.
        if (j.contains("t") == j.contains("after")) fail("expected either \"t\" or \"after\"");
        if (j.contains("t")) {
            if (!j["t"].is_number() || j["t"].get<double>() < 0)
                fail("\"t\" must be a number of seconds >= 0");
            if (j.contains("dt")) fail("\"dt\" goes with \"after\", not with \"t\"");
            it.t = j["t"].get<double>();
        } else {
            if (!j["after"].is_string() || !Trace::IsPattern(j["after"].get<std::string>()))
                fail("\"after\" must be \"KIND:NAME\" with both parts given");
            it.after = j["after"].get<std::string>();
            if (j.contains("dt")) {
                if (!j["dt"].is_number() || j["dt"].get<double>() < 0)
                    fail("\"dt\" must be a number of seconds >= 0");
                it.dt = j["dt"].get<double>();
            }
        }
        // Each bool adds 0 or 1, so an item with both "hold" and "tap" counts 2 and fails.
        int actions =
            j.contains("pointer") + j.contains("hold") + j.contains("tap") + j.contains("key");
        if (actions != 1) fail("expected one of \"pointer\", \"hold\", \"tap\" or \"key\"");
        bool hasXY = j.contains("x") || j.contains("y");
        if (j.contains("pointer")) {
            // A value that is not a string becomes empty and fails the next check, which reports
            // the item's place in the array.
            std::string p = j["pointer"].is_string() ? j["pointer"].get<std::string>() : "";
            if (p != "down" && p != "up") fail("\"pointer\" must be \"down\" or \"up\"");
            if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number())
                fail("a pointer item needs numbers \"x\" and \"y\"");
            it.kind = Item::Pointer;
            it.down = p == "down";
            it.x = j["x"].get<float>();
            it.y = j["y"].get<float>();
        } else if (hasXY) {
            fail("\"x\" and \"y\" go with \"pointer\"");
        } else if (j.contains("hold")) {
            if (!j["hold"].is_boolean()) fail("\"hold\" must be true or false");
            it.kind = Item::Hold;
            it.down = j["hold"].get<bool>();
        } else if (j.contains("key")) {
            if (j["key"] != "back") fail("\"key\" must be \"back\"");
            it.kind = Item::Key;
        } else {
            if (!j["tap"].is_string() || j["tap"].get<std::string>().empty())
                fail("\"tap\" must be an element name");
            it.kind = Item::Tap;
            it.target = j["tap"].get<std::string>();
        }
        items.push_back(std::move(it));
    }
    // Appends, so a second script loaded into the same object runs after the first.
    items_.insert(items_.end(), std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
}

void InputScript::OnTrace(const std::string& kind, const nlohmann::json& line, double now) {
    // Once armed, the item ignores further matches, which would otherwise keep pushing its time
    // back. Lines that came before the item's turn are not remembered.
    if (done() || armed_) return;
    Item& it = items_[next_];
    if (it.after.empty() || !Trace::Matches(kind, line, it.after)) return;
    // A match at 12.0 with a dt of 0.5 makes the item due at 12.5.
    it.t = now + it.dt;
    armed_ = true;
}

void InputScript::Poll(double now, InputQueue& queue) {
    // Releases everything due in one call. An item timed 0.5 behind one timed 1.0 goes out right
    // after it, at 1.0.
    while (!done()) {
        Item& it = items_[next_];
        // A negative time holds back this item and all behind it. The small slack absorbs rounding
        // in the clock: at 0.4999999999 an item timed 0.5 is already due.
        if (it.t < 0 || now + 1e-9 < it.t) return;
        ++next_;
        // Cleared so that the next item can be armed by its own trace line.
        armed_ = false;
        // Script coordinates are top-left based like a screen; the canvas is y-up.
        Vec2 p{it.x, Canvas::kHeight - it.y};
        switch (it.kind) {
            case Item::Pointer:
                if (it.down)
                    queue.Down(p);
                else
                    queue.Up(p);
                break;
            case Item::Hold:
                queue.Hold(it.down);
                break;
            case Item::Tap:
                queue.Tap(it.target);
                break;
            case Item::Key:
                queue.Back();
                break;
        }
    }
}
