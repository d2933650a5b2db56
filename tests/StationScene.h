// A tiny level for the station tests: the stored data, the game flags, a camera anchor away
// from the origin, a two-segment progress bar, a sound table and a car tagged "Player" that the
// test drives into a station made from the real station templates. Everything observable is
// collected from the trace with its game time.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PlayerPrefs.h"
#include "gameplay/GameController.h"
#include "gameplay/GameData.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMove.h"
#include "gameplay/ProgressBar.h"
#include "toolkit/AudioController.h"

class StationScene : public testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;
    // Where the templates put a station's trigger: on the road, this far below its object.
    static constexpr float kKerb = 1.2f;
    const Vec3 kStation{10, 5, 0};
    const Vec3 kAnchor{20, 10, 0};
    const Vec3 kFarAway{-50, -50, 0};

    struct Event {
        double t;
        std::string kind;
        nlohmann::json line;
    };
    struct Write {
        double t;
        std::string key;
        int value;
    };

    static TestRun::Options StationRun() {
        TestRun::Options o;
        o.content = FARELANE_SOURCE_CONTENT;
        o.seed = 7;
        return o;
    }

    void SetUp() override {
        store.SetWriteListener([this](const std::string& key, const nlohmann::json& v, bool) {
            if (v.is_number_integer()) writes.push_back({Time::time(), key, v.get<int>()});
        });
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            events.push_back({line["t"].get<double>(), kind, line});
        });
        Build();
        Frames(2);
        writes.clear();
        events.clear();
    }

    void Build() {
        Scene& scene = engine.scene();
        scene.CreateObject("GameData")->AddComponent<GameData>();
        game = scene.CreateObject("GameController")->AddComponent<GameController>();

        GameObject* audio = scene.CreateObject("AudioController");
        audio->SetActive(false);
        auto* player = audio->AddComponent<AudioController>();
        for (const char* name : {"pickup", "pickup_2", "closedoor", "drop", "cash", "call"}) {
            AudioController::Sound s;
            s.name = s.clip = name;
            player->sound.push_back(s);
        }
        audio->SetActive(true);

        GameObject* cam = scene.CreateObject("Main Camera");
        cam->transform().localPosition = kAnchor;
        anchor = scene.CreateObject("camPos", &cam->transform());
        // Only the camera anchor is wanted from the level controller: it wakes (and registers)
        // with no levels to check, and never starts.
        GameObject* level = scene.CreateObject("LevelController");
        level->SetActive(false);
        LevelController* lc = level->AddComponent<LevelController>();
        lc->camPos = anchor;
        lc->SetEnabled(false);
        level->SetActive(true);

        GameObject* barObj = scene.CreateObject("ProgressBar");
        barObj->SetActive(false);
        bar = barObj->AddComponent<ProgressBar>();
        for (int i = 0; i < 2; ++i) {
            GameObject* seg =
                scene.CreateObject("Segment" + std::to_string(i), &barObj->transform());
            seg->AddComponent<SpriteRenderer>()->color = kGrey;
            bar->listProgress.push_back(seg);
        }
        barObj->SetActive(true);

        car = scene.CreateObject("Player");
        car->tag = "Player";
        car->transform().localPosition = kFarAway;
        car->AddComponent<PlayerController>();
        move = car->AddComponent<PlayerMove>();
        auto* box = car->AddComponent<BoxCollider2D>();
        box->size = {1.2f, 0.6f};
        box->SetEnabled(false);  // colliders take their shape when enabled
        box->SetEnabled(true);
    }

    GameObject* MakeStation(const char* templateName, const std::string& tag = "") {
        GameObject* s = Instantiate(db.FindTemplate(templateName), kStation);
        if (!tag.empty()) s->tag = tag;
        return s;
    }
    Vec3 Road() const { return kStation - Vec3{0, kKerb, 0}; }

    // Drives the car at speed into the station's trigger and runs frames until a station holds
    // it. Returns the game time of the frame of the entry, or -1 if no station took the car.
    double Enter() {
        car->transform().localPosition = kFarAway;
        Frames(2);
        move->realSpeed = 5;
        car->transform().localPosition = Road();
        for (int i = 0; i < 4; ++i) {
            Frames(1);
            if (game->isPickUp || game->isDestination) return Time::time();
        }
        return -1;
    }
    void Frames(int n) { run.Frames(n, kFrame); }
    // Runs frames until t seconds after from.
    void RunUntil(double from, double t) {
        while (Time::time() < from + t - 1e-6) engine.Frame(kFrame);
    }

    std::vector<Event> Of(const std::string& kind) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    std::vector<Event> Plays() const {
        std::vector<Event> out;
        for (const Event& e : Of("sound"))
            if (e.line["op"] == "play") out.push_back(e);
        return out;
    }
    std::vector<Event> TextsOf(const std::string& object) const {
        std::vector<Event> out;
        for (const Event& e : Of("text"))
            if (e.line["object"] == object) out.push_back(e);
        return out;
    }
    // Time after from of the first play of a sound, or -1.
    double PlayedAt(const std::string& name, double from) const {
        for (const Event& e : Plays())
            if (e.line["name"] == name && e.t >= from - 1e-6) return e.t - from;
        return -1;
    }
    std::vector<Write> WritesOf(const std::string& key) const {
        std::vector<Write> out;
        for (const Write& w : writes)
            if (w.key == key) out.push_back(w);
        return out;
    }
    Color SegmentColor(int i) const {
        return bar->listProgress[static_cast<size_t>(i)]->GetComponent<SpriteRenderer>()->color;
    }
    // A step that should happen at delay after the entry happens on the first frame at or
    // after it.
    static void ExpectOnTime(double measured, double delay, const char* what) {
        EXPECT_GE(measured, delay - 1e-6) << what;
        EXPECT_LT(measured, delay + kFrame - 1e-6) << what;
    }

    static void ExpectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
    }

    static constexpr Color kGrey{0.85f, 0.85f, 0.85f, 1};

    TestRun run{StationRun()};
    Engine& engine = run.engine();
    ContentDb& db = run.content();
    PrefStore& store = run.store();
    RecordingAndroidBridge& bridge = run.bridge();
    std::vector<Event> events;
    std::vector<Write> writes;
    GameController* game = nullptr;
    GameObject* anchor = nullptr;
    ProgressBar* bar = nullptr;
    GameObject* car = nullptr;
    PlayerMove* move = nullptr;
};
