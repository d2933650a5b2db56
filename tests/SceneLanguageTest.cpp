// The real "Gameplay" scene on a Vietnamese phone: every fixed text of every screen shows its
// Vietnamese term, and every text fits its box in both languages.
//
// With FARELANE_SHOT_DIR set, the end screens are also saved there as PNGs (the game-over
// screens cannot be reached by play while the levels have no traffic):
//   FARELANE_SHOT_DIR=shots build/tests/farelane_tests --gtest_filter='SceneLanguage.*'
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RealContent.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/languages/LocalizedText.h"
#include "engine/loop/Engine.h"
#include "engine/loop/RenderSystem.h"
#include "engine/platform/AppServices.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "menus/UIController.h"

namespace {

const char* const kScreens[] = {"Shop",    "Warning",  "Refund",         "UnlockCar",    "Victory",
                                "EndGame", "GameOver", "GameOver_Video", "TapToContinue"};

class SceneLanguage : public RealContentTest {
  protected:
    // A first start on a Vietnamese phone picks Vietnamese.
    static TestRun::Options OnAVietnamesePhone() {
        TestRun::Options o = RealContent();
        o.deviceLanguage = "vi";
        return o;
    }
    SceneLanguage() : RealContentTest(OnAVietnamesePhone()) {}
    void SetUp() override {
        engine.LoadSceneNow("Gameplay");
        Frames(60);
    }
    void ShowEveryScreen() {
        for (const char* s : kScreens) UIScreens::Show(s);
        Frames(30);
    }
    std::vector<GameObject*> All() {
        std::vector<GameObject*> out;
        std::vector<Transform*> stack;
        for (GameObject* r : engine.scene().roots()) stack.push_back(&r->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            out.push_back(t->gameObject());
            for (Transform* c : t->children()) stack.push_back(c);
        }
        return out;
    }
    std::string Term(const std::string& language, const std::string& term) {
        return db.Document("texts/" + language + ".json")->at("terms").at(term);
    }
    // Every bound text on screen shows its term in the language; returns how many there are.
    int ExpectBoundTextsIn(const std::string& language) {
        int seen = 0;
        for (GameObject* o : All()) {
            auto* bound = o->GetComponent<LocalizedText>();
            if (!bound || !o->activeInHierarchy()) continue;
            std::string shown;
            if (auto* t = o->GetComponent<Text>()) shown = t->text();
            if (auto* m = o->GetComponent<TextMesh>()) shown = m->text();
            EXPECT_EQ(shown, Term(language, bound->term)) << o->name << " (" << bound->term << ")";
            ++seen;
        }
        return seen;
    }
    void Save(const std::string& name) {
        const char* dir = std::getenv("FARELANE_SHOT_DIR");
        SDL_Surface* s = RenderPicture(engine);
        ASSERT_NE(s, nullptr);
        if (dir && *dir) {
            EXPECT_EQ(IMG_SavePNG(s, (std::string(dir) + "/" + name).c_str()), 0);
        }
        SDL_FreeSurface(s);
    }
};

TEST_F(SceneLanguage, EveryFixedTextOfEveryScreenFollowsTheLanguage) {
    EXPECT_EQ(Localization::Of(engine.scene()).CurrentLanguage(), "Vietnamese");
    ShowEveryScreen();
    int bound = ExpectBoundTextsIn("Vietnamese");
    // The captions of the start screen, the end screens, the garage and the level's lines.
    EXPECT_GE(bound, 25);
    UIController::instance->ButtonLanguage();
    EXPECT_EQ(ExpectBoundTextsIn("English"), bound);
}

TEST_F(SceneLanguage, EveryTextFitsItsBoxInBothLanguages) {
    FontCache fonts(nullptr, "");
    ShowEveryScreen();
    for (const char* language : {"Vietnamese", "English"}) {
        Localization::Of(engine.scene()).SetCurrentLanguage(language);
        for (GameObject* o : All()) {
            auto* t = o->GetComponent<Text>();
            auto* rt = o->GetComponent<RectTransform>();
            if (!t || !rt || !o->activeInHierarchy() || t->text().empty()) continue;
            // At the canvas's own scale: one pixel per canvas unit.
            UIRect r = rt->WorldRect();
            Vec3 scale = o->transform().lossyScale();
            if (scale.x <= 0 || scale.y <= 0) continue;  // a panel that grows in later
            int boxW = static_cast<int>(r.w / scale.x), boxH = static_cast<int>(r.h / scale.y);
            TextStyle s;
            s.pixels = t->fontSize;
            s.bold = t->bold;
            s.wrapPixels = t->wrap ? boxW : 0;
            s.pixels = fonts.FitPixels(t->text(), s, t->minFontSize, boxW, boxH);
            TextLayout::Block b = fonts.Layout(t->text(), s);
            EXPECT_LE(b.w, boxW) << language << " " << o->name << ": " << t->text();
            EXPECT_LE(b.h, boxH) << language << " " << o->name << ": " << t->text();
        }
    }
    // The largest balance, too, on one line.
    GameObject* money = UIScreens::Find("moneyShopText");
    ASSERT_NE(money, nullptr);
    Text* t = money->GetComponent<Text>();
    UIRect r = money->GetComponent<RectTransform>()->WorldRect();
    TextStyle s;
    s.pixels = t->fontSize;
    s.bold = t->bold;
    s.wrapPixels = static_cast<int>(r.w);
    s.pixels =
        fonts.FitPixels("2147483647", s, t->minFontSize, s.wrapPixels, static_cast<int>(r.h));
    EXPECT_EQ(fonts.Layout("2147483647", s).lines, 1);
    EXPECT_LE(fonts.Layout("2147483647", s).w, static_cast<int>(r.w));
}

TEST_F(SceneLanguage, EndScreensAsAPlayerSeesThem) {
    // Play begins, as a tap on the start screen does; then each end screen in turn, with the
    // balance its controller writes.
    UIController* ui = UIController::instance.get();
    ui->ButtonStart();
    Frames(90);
    struct Shot {
        const char* screen;
        void (UIController::*money)();
        const char* file;
    };
    const Shot shots[] = {
        {"GameOver", &UIController::GetMoneyGameOverText, "gameover_vi.png"},
        {"GameOver_Video", &UIController::GetMoneyGameOverVideoText, "gameover_video_vi.png"},
        {"Victory", &UIController::GetMoneyVictoryText, "victory_vi.png"},
        {"EndGame", nullptr, "endgame_vi.png"},
    };
    for (const Shot& shot : shots) {
        if (shot.money) (ui->*shot.money)();
        UIScreens::Show(shot.screen);
        Frames(30);
        EXPECT_TRUE(UIScreens::IsShown(shot.screen));
        EXPECT_GE(ExpectBoundTextsIn("Vietnamese"), 2) << shot.screen;
        Save(shot.file);
        UIScreens::Hide(shot.screen);
        Frames(30);
    }
}

}  // namespace
