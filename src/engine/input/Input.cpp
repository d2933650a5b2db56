#include "engine/input/Input.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Trace.h"
#include "engine/ui/RectTransform.h"

void Input::ReleaseAll() {
    if (pointerDown_) Queue({Event::Cancel, position_});
    if (keyHeld_) QueueHold(false);
}

void Input::Reset() {
    pointerDown_ = keyHeld_ = false;
    position_ = {};
    queue_.clear();
}

void InputScript::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read input script " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ss.str());
    } catch (const std::exception&) {
        throw std::runtime_error(path + ": expected a JSON array of input items");
    }
    Parse(doc, path);
}

void InputScript::Parse(const nlohmann::json& doc, const std::string& where) {
    if (!doc.is_array()) throw std::runtime_error(where + ": expected a JSON array of input items");
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& j = doc[i];
        std::string at = where + ": /" + std::to_string(i) + ": ";
        if (!j.is_object()) throw std::runtime_error(at + "expected an object");
        Item it;
        if (j.contains("t")) {
            if (!j["t"].is_number() || j["t"].get<double>() < 0)
                throw std::runtime_error(at + "\"t\" must be a number of seconds >= 0");
            it.t = j["t"].get<double>();
        } else if (j.contains("after")) {
            if (!j["after"].is_string() ||
                j["after"].get<std::string>().find(':') == std::string::npos)
                throw std::runtime_error(at + "\"after\" must be \"KIND:NAME\"");
            it.after = j["after"].get<std::string>();
            if (j.contains("dt")) {
                if (!j["dt"].is_number() || j["dt"].get<double>() < 0)
                    throw std::runtime_error(at + "\"dt\" must be a number >= 0");
                it.dt = j["dt"].get<double>();
            }
        } else {
            throw std::runtime_error(at + "expected \"t\" or \"after\"");
        }
        if (j.contains("pointer")) {
            std::string p = j["pointer"].is_string() ? j["pointer"].get<std::string>() : "";
            if (p != "down" && p != "up")
                throw std::runtime_error(at + "\"pointer\" must be \"down\" or \"up\"");
            if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number())
                throw std::runtime_error(at + "a pointer item needs numbers \"x\" and \"y\"");
            it.kind = Item::Pointer;
            it.down = p == "down";
            it.x = j["x"].get<float>();
            it.y = j["y"].get<float>();
        } else if (j.contains("hold")) {
            if (!j["hold"].is_boolean())
                throw std::runtime_error(at + "\"hold\" must be true or false");
            it.kind = Item::Hold;
            it.down = j["hold"].get<bool>();
        } else if (j.contains("tap")) {
            if (!j["tap"].is_string())
                throw std::runtime_error(at + "\"tap\" must be an element name");
            it.kind = Item::Tap;
            it.target = j["tap"].get<std::string>();
        } else {
            throw std::runtime_error(at + "expected \"pointer\", \"hold\" or \"tap\"");
        }
        items_.push_back(std::move(it));
    }
}

void InputScript::OnTrace(const std::string& kind, const nlohmann::json& line, double now) {
    if (done() || armed_) return;
    Item& it = items_[next_];
    if (it.after.empty() || !Trace::Matches(kind, line, it.after)) return;
    it.t = now + it.dt;
    armed_ = true;
}

void InputScript::Update(double now) {
    while (!done()) {
        Item& it = items_[next_];
        if (it.t < 0 || now + 1e-9 < it.t) return;
        ++next_;
        armed_ = false;
        // Script coordinates are top-left based like a screen; the canvas is y-up.
        Vec2 p{it.x, Canvas::kHeight - it.y};
        switch (it.kind) {
            case Item::Pointer:
                Input::Queue({it.down ? Input::Event::Down : Input::Event::Up, p});
                break;
            case Item::Hold:
                Input::QueueHold(it.down);
                break;
            case Item::Tap: {
                GameObject* o = Engine::Get().ui().FindElement(it.target);
                if (!o) {
                    Debug::Log("Input script: no UI element \"" + it.target + "\" to tap");
                    break;
                }
                Vec2 c = o->rectTransform()->WorldRect().center();
                Input::QueueDown(c);
                Input::QueueUp(c);
                break;
            }
        }
    }
}
