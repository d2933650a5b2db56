// The services facade: its log lines, its answers without an implementation, what reaches an
// attached one, and the one facade that survives scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "services/ServiceFlags.h"
#include "services/TaviSDK.h"

namespace {

// An implementation that records what reaches it.
class RecordingTaviSDK : public Component, public TaviSDK::ITaviSDK {
  public:
    // Static because the engine makes the component from a template and the test holds no object
    // to ask. The list is shared by all instances and outlives scene loads, so SetUp has to empty
    // it.
    static inline std::vector<std::string> calls;
    // The answer IsVideoRewardReady gives; a test sets it before it asks.
    static inline bool videoReady = false;

    void Init() override { calls.push_back("Init"); }
    void ReportScore(const std::string& id, std::int64_t score) override {
        calls.push_back("ReportScore " + id + " " + std::to_string(score));
    }
    void ShowLeaderboard() override { calls.push_back("ShowLeaderboard"); }
    void OnGameStart() override { calls.push_back("OnGameStart"); }
    void OnGameOver(const std::string& v) override { calls.push_back("OnGameOver " + v); }
    void OnGameResume() override { calls.push_back("OnGameResume"); }
    void OnGamePause() override { calls.push_back("OnGamePause"); }
    void TrackLevelCompleted(std::int32_t l) override {
        calls.push_back("TrackLevelCompleted " + std::to_string(l));
    }
    void TrackLevelStart(std::int32_t l) override {
        calls.push_back("TrackLevelStart " + std::to_string(l));
    }
    void TrackLevelFailed(std::int32_t l) override {
        calls.push_back("TrackLevelFailed " + std::to_string(l));
    }
    void ShowFullScreen() override { calls.push_back("ShowFullScreen"); }
    void ShowBanner(bool v) override { calls.push_back(v ? "ShowBanner 1" : "ShowBanner 0"); }
    // Answers inside the call, so a test can check the callback's result at once, without running
    // frames.
    void ShowVideoReward(_F::Void<bool> callback) override {
        calls.push_back("ShowVideoReward");
        callback(true);
    }
    bool IsVideoRewardReady() override {
        calls.push_back("IsVideoRewardReady");
        return videoReady;
    }
    void Share() override { calls.push_back("Share"); }
    void Rate() override { calls.push_back("Rate"); }
    void Like() override { calls.push_back("Like"); }
};
// Makes the type known by name, as the template JSON in LoadScene refers to it by that name.
REGISTER_COMPONENT(RecordingTaviSDK);

class TaviSDKTest : public testing::Test {
  protected:
    // Static, as it runs in the initialiser of run, when the rest of the fixture is not built yet.
    static TestRun::Options WithAdverts() {
        TestRun::Options o;
        o.ads = ServiceFlags::Ads::Fill;
        return o;
    }
    // Clears what the test before left in the recorder's statics. The listener is added before any
    // scene is loaded, so the facade's own Init line is caught too.
    void SetUp() override {
        RecordingTaviSDK::calls.clear();
        RecordingTaviSDK::videoReady = false;
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "log") logs.push_back(line["text"]);
        });
    }
    // A scene with one facade whose template is named by prefab ("" for none).
    void LoadScene(const std::string& prefab) {
        // With "Services" the component becomes
        // {"type":"TaviSDK","taviPrefab":{"template":"Services"}}; with "" the field is left out
        // altogether, not set to an empty name.
        std::string facade = R"({"type":"TaviSDK")";
        if (!prefab.empty()) facade += R"(,"taviPrefab":{"template":")" + prefab + R"("})";
        facade += "}";
        // Two templates that differ in one point: Services has the recorder on its root,
        // NoServices has it on a child, which is itself named Services.
        db.AddFile("templates/services.json", R"({"version":1,"templates":[
          {"name":"Services","components":[{"type":"RecordingTaviSDK"}]},
          {"name":"NoServices","children":[{"name":"Services","components":[
            {"type":"RecordingTaviSDK"}]}]}]})");
        db.AddFile("scenes/Services.json",
                   R"({"version":1,"name":"Services","objects":[{"name":"TaviSDK","components":[)" +
                       facade + "]}]}");
        // The content has to be in place before the load, which asks for the scene by name. The
        // two frames let the scene get going before a test looks at it.
        engine.SetContent(&db);
        engine.LoadSceneNow("Services");
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }
    // Usable only once LoadScene has brought a facade into being, since it dereferences the
    // instance.
    TaviSDK& Facade() { return *TaviSDK::instance; }
    // Every operation logs its lines and nothing else happens.
    void ExpectOnlyLogs();

    // Has to stay above engine: members are built in the order they are declared, and engine is
    // bound to this run's own.
    TestRun run{WithAdverts()};
    Engine& engine = run.engine();
    ContentDb db;
    std::vector<std::string> logs;
};

// Each operation, the lines it logs without an implementation, and what an implementation gets.
struct Call {
    const char* name;
    std::function<void(TaviSDK&)> run;
    // The complete log when nothing is attached. With an implementation only the first entry is
    // expected, so the line logged in both cases must come first.
    std::vector<std::string> aloneLogs;
    // The recorder's entry for this call; empty means the forwarding test skips the row.
    std::string forwarded;
};

// The operations differ in their parameters, so each row wraps its call in a lambda. In the second
// row "highscore" has no leaderboard, so the id arrives empty and the recorder's entry has two
// spaces in a row; its score of 9000000000 does not fit 32 bits and shows that the full 64-bit
// value gets through.
std::vector<Call> Calls() {
    // Fails the test if it is ever called, whatever the answer. The recorder does answer, which is
    // why the ShowVideoReward row has nothing under forwarded.
    auto never = [](bool) { ADD_FAILURE() << "no video, no answer"; };
    return {
        {"ReportScore",
         [](TaviSDK& s) { s.ReportScore("HighScore", 7); },
         {"TaviSDK: ReportScore"},
         std::string("ReportScore ") + TaviSDK::GamePlatform::leaderboard_top_score + " 7"},
        {"ReportScoreOther",
         [](TaviSDK& s) { s.ReportScore("highscore", 9000000000LL); },
         {"TaviSDK: ReportScore"},
         "ReportScore  9000000000"},
        {"ShowLeaderboard",
         [](TaviSDK& s) { s.ShowLeaderboard(); },
         {"TaviSDK: ShowLeaderboard"},
         "ShowLeaderboard"},
        {"OnGameStart",
         [](TaviSDK& s) { s.OnGameStart(); },
         {"TaviSDK: OnGameStart"},
         "OnGameStart"},
        {"OnGameOver",
         [](TaviSDK& s) { s.OnGameOver("crash"); },
         {"TaviSDK: OnGameOver"},
         "OnGameOver crash"},
        {"OnGameResume",
         [](TaviSDK& s) { s.OnGameResume(); },
         {"TaviSDK: OnGameResume"},
         "OnGameResume"},
        {"OnGamePause",
         [](TaviSDK& s) { s.OnGamePause(); },
         {"TaviSDK: OnGamePause"},
         "OnGamePause"},
        {"ShowFullScreen",
         [](TaviSDK& s) { s.ShowFullScreen(); },
         {"TaviSDK: ShowFullScreen"},
         "ShowFullScreen"},
        {"ShowBannerTrue",
         [](TaviSDK& s) { s.ShowBanner(true); },
         {"TaviSDK: ShowBanner = True"},
         "ShowBanner 1"},
        {"ShowBannerFalse",
         [](TaviSDK& s) { s.ShowBanner(false); },
         {"TaviSDK: ShowBanner = False"},
         "ShowBanner 0"},
        {"ShowVideoReward",
         [never](TaviSDK& s) { s.ShowVideoReward(never); },
         {"TaviSDK: ShowVideoReward"},
         ""},
        {"IsVideoRewardReady",
         [](TaviSDK& s) { EXPECT_FALSE(s.IsVideoRewardReady()); },
         {"TaviSDK: IsVideoRewardReady"},
         "IsVideoRewardReady"},
        {"Rate", [](TaviSDK& s) { s.Rate(); }, {"TaviSDK: Rate", "TaviSDK: Rate Error"}, "Rate"},
        {"Share", [](TaviSDK& s) { s.Share(); }, {"TaviSDK: Share"}, "Share"},
        {"Like", [](TaviSDK& s) { s.Like(); }, {"TaviSDK: Like"}, "Like"},
        {"TrackLevelCompleted",
         [](TaviSDK& s) { s.TrackLevelCompleted(12); },
         {"TaviSDK: TrackLevelCompleted"},
         "TrackLevelCompleted 12"},
        {"TrackLevelStart",
         [](TaviSDK& s) { s.TrackLevelStart(12); },
         {"TaviSDK: TrackLevelStart"},
         "TrackLevelStart 12"},
        {"TrackLevelFailed",
         [](TaviSDK& s) { s.TrackLevelFailed(-3); },
         {"TaviSDK: TrackLevelFailed"},
         "TrackLevelFailed -3"},
    };
}

// Shared by the tests in which no implementation may be found. The Init line from loading is
// checked first, because the loop empties the log before each call.
void TaviSDKTest::ExpectOnlyLogs() {
    TaviSDK& facade = Facade();
    EXPECT_EQ(facade.taviObj, nullptr);
    EXPECT_EQ(logs, std::vector<std::string>{"TaviSDK: Init"});
    for (const Call& c : Calls()) {
        logs.clear();
        c.run(facade);
        Frames(3);  // a callback would have had its chance
        EXPECT_EQ(logs, c.aloneLogs) << c.name;
    }
    // Covers Init as well: a recorder that sits in the scene but was not picked must not have been
    // reached at all.
    EXPECT_TRUE(RecordingTaviSDK::calls.empty());
}

TEST_F(TaviSDKTest, WithoutATemplateEveryCallOnlyLogs) {
    LoadScene("");
    ASSERT_TRUE(TaviSDK::instance);
    ExpectOnlyLogs();
}

// The recorder is there in the template, one level down, and the facade must behave exactly as if
// no template were named.
TEST_F(TaviSDKTest, AnImplementationCountsOnlyOnTheTemplatesRoot) {
    LoadScene("NoServices");
    ASSERT_TRUE(TaviSDK::instance);
    ExpectOnlyLogs();
}

TEST_F(TaviSDKTest, AnImplementationGetsEveryCallAfterItsLogLine) {
    LoadScene("Services");
    ASSERT_NE(Facade().taviObj, nullptr);
    // Loading alone already reaches the implementation, with exactly one Init; the loop below
    // clears it away.
    EXPECT_EQ(RecordingTaviSDK::calls, std::vector<std::string>{"Init"});
    for (const Call& c : Calls()) {
        // ShowVideoReward is left to the next test, which passes a callback that may be called.
        if (c.forwarded.empty()) continue;
        logs.clear();
        RecordingTaviSDK::calls.clear();
        c.run(Facade());
        EXPECT_EQ(RecordingTaviSDK::calls, std::vector<std::string>{c.forwarded}) << c.name;
        // Rate is the row where this matters: its second line, "Rate Error", belongs to the case
        // without an implementation.
        EXPECT_EQ(logs, std::vector<std::string>{c.aloneLogs.front()})
            << c.name << ": only the first line";
    }
}

TEST_F(TaviSDKTest, AnImplementationAnswersForVideos) {
    LoadScene("Services");
    RecordingTaviSDK::videoReady = true;
    EXPECT_TRUE(Facade().IsVideoRewardReady());
    std::vector<bool> answers;
    Facade().ShowVideoReward([&](bool earned) { answers.push_back(earned); });
    // No frames are run in between, so this also shows that the facade passes the callback on
    // directly and the answer comes back within the call.
    EXPECT_EQ(answers, std::vector<bool>{true});
}

// Every load of the scene brings another facade. One load and three reloads would leave four of
// them if the later ones did not give way to the first.
TEST_F(TaviSDKTest, OneFacadeForTheWholeRun) {
    LoadScene("Services");
    TaviSDK* first = TaviSDK::instance.get();
    TaviSDK::ITaviSDK* impl = first->taviObj;
    for (int load = 0; load < 3; ++load) {
        engine.LoadScene("Services");
        // Lets the reload and the removal of the new copy finish before the next round.
        Frames(2);
    }
    EXPECT_EQ(TaviSDK::instance.get(), first);
    EXPECT_EQ(first->taviObj, impl);
    // Counted over all roots of the scene, because comparing the instance alone would not reveal a
    // second copy standing beside it.
    std::vector<TaviSDK*> facades;
    std::vector<RecordingTaviSDK*> services;
    for (GameObject* root : engine.scene().roots()) {
        root->GetComponentsInChildren(facades);
        root->GetComponentsInChildren(services);
    }
    EXPECT_EQ(facades.size(), 1u) << "each reload's copy removed itself";
    EXPECT_EQ(services.size(), 1u) << "the clone of the template survives, once";
    // Neither the calls nor the logs were cleared since the first load, so a second Init during
    // any reload would show in this check or the next.
    EXPECT_EQ(RecordingTaviSDK::calls, std::vector<std::string>{"Init"});
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "TaviSDK: Init"), 1);
    // Still forwarding after the reloads.
    first->OnGamePause();
    EXPECT_EQ(RecordingTaviSDK::calls.back(), "OnGamePause");
}

TEST(TaviSDKGamePlatform, OnlyHighScoreHasABoard) {
    EXPECT_EQ(TaviSDK::GamePlatform::GetLeaderboardId("HighScore"),
              TaviSDK::GamePlatform::leaderboard_top_score);
    // The match is exact: a different case or a trailing space already gives the empty id.
    for (const char* other : {"highscore", "HighScore ", "", "Score"})
        EXPECT_EQ(TaviSDK::GamePlatform::GetLeaderboardId(other), "") << other;
}

}  // namespace
