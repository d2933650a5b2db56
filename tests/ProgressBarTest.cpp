// The progress bar on the real "Gameplay" scene: the layout chosen for the level, the level
// numbers, and the colours the stations and the lines give it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RealContent.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "gameplay/GameData.h"
#include "gameplay/LevelController.h"
#include "gameplay/ProgressBar.h"

namespace {

constexpr Color kOrange{1, 0.5f, 0, 1};
constexpr Color kBananaGreen{0.75f, 1, 0, 1};

class ProgressBarTest : public RealContentTest {
  protected:
    // Loads the scene on a store that already holds this level.
    ProgressBar* Load(int level) {
        PlayerPrefs::SetInt("IsGameStartedFirstTime", 0);
        PlayerPrefs::SetInt(GameData::LEVEL, level);
        engine.LoadSceneNow("Gameplay");
        engine.Frame(1.0 / 60);
        return ProgressBar::instance.get();
    }
    static Color ColorOf(const Ref<GameObject>& o) {
        return o->GetComponent<SpriteRenderer>()->color;
    }
};

// The scene ships levels 0 to 5, so 5 is the last level.
TEST_F(ProgressBarTest, EachLevelGetsItsLayoutAndItsLevelNumbers) {
    struct Case {
        int level;
        size_t segments;
        const char* current;
        const char* next;
    };
    const Case cases[] = {
        {1, 1, "1", "2"},   {2, 2, "2", "3"},   {5, 3, "5", "6"},
        {11, 4, "11", "12"}, {49, 5, "49", "50"}, {50, 5, "50", "End"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ProgressBar* bar = Load(c.level);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(LevelController::instance->listLevels.size(), 51u);
        EXPECT_EQ(bar->gameObject(), LevelController::instance->cloneProgressBar.get());
        EXPECT_EQ(bar->listProgress.size(), c.segments);
        EXPECT_EQ(bar->curLevelText->text(), c.current);
        EXPECT_EQ(bar->NextLevelText->text(), c.next);
        // "End" is written smaller; a number keeps the layout's size.
        if (std::string(c.next) == "End")
            EXPECT_EQ(bar->NextLevelText->fontSize, 80.0f);
        else
            EXPECT_EQ(bar->NextLevelText->fontSize, bar->curLevelText->fontSize);
        EXPECT_EQ(bar->progressNumb, 0);
    }
}

TEST_F(ProgressBarTest, TheFiveLayoutsHoldOneToFiveSegmentsInRouteOrder) {
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("ProgressBar" + std::to_string(k));
        GameObject* o = Instantiate(db.FindTemplate("ProgressBar" + std::to_string(k)), {0, 0, 0});
        auto* bar = o->GetComponent<ProgressBar>();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->listProgress.size(), static_cast<size_t>(k + 1));
        float x = bar->curLevelBox->transform().localPosition.x;
        for (const auto& seg : bar->listProgress) {
            ASSERT_NE(seg->GetComponent<SpriteRenderer>(), nullptr);
            EXPECT_GT(seg->transform().localPosition.x, x);
            x = seg->transform().localPosition.x;
        }
        EXPECT_GT(bar->nextLevelBox->transform().localPosition.x, x);
        EXPECT_NE(bar->curLevelText, nullptr);
        EXPECT_NE(bar->NextLevelText, nullptr);
    }
}

// Two trips: start line, pickup, drop-off, the next segment's pickup, finish line.
TEST_F(ProgressBarTest, TheLinesAndStationsColourBoxesAndSegmentsInTurn) {
    ProgressBar* bar = Load(2);
    ASSERT_EQ(bar->listProgress.size(), 2u);
    const Color initialSegment = ColorOf(bar->listProgress[1]);
    const Color initialBox = ColorOf(bar->nextLevelBox);
    ASSERT_NE(initialSegment, kOrange);

    bar->CheckCurLevelBox();
    EXPECT_EQ(ColorOf(bar->curLevelBox), kBananaGreen);
    EXPECT_EQ(ColorOf(bar->nextLevelBox), initialBox);

    // A finished trip carries its tick, which tells it apart without its colour.
    auto tick = [&](size_t i) {
        return bar->listProgress[i]->transform().children().front()->gameObject()->activeSelf();
    };
    bar->CheckPickUpProgress();
    EXPECT_EQ(ColorOf(bar->listProgress[0]), kOrange);
    EXPECT_EQ(ColorOf(bar->listProgress[1]), initialSegment);
    EXPECT_FALSE(tick(0));
    bar->CheckDestinationProgress();
    EXPECT_EQ(ColorOf(bar->listProgress[0]), kBananaGreen);
    EXPECT_TRUE(tick(0));
    EXPECT_FALSE(tick(1));
    bar->progressNumb += 1;  // as the drop-off station does 1.5 s later
    bar->CheckPickUpProgress();
    EXPECT_EQ(ColorOf(bar->listProgress[0]), kBananaGreen);
    EXPECT_EQ(ColorOf(bar->listProgress[1]), kOrange);

    bar->CheckNextLevelBox();
    EXPECT_EQ(ColorOf(bar->nextLevelBox), kBananaGreen);
}

// The segment's bounce ends on the scale it had, and no segment past the last is touched.
TEST_F(ProgressBarTest, ASegmentKeepsItsScaleAndMoreTripsThanSegmentsChangeNothing) {
    ProgressBar* bar = Load(1);
    GameObject* seg = bar->listProgress[0].get();
    Vec3 scale = seg->transform().localScale;
    bar->CheckPickUpProgress();
    for (int f = 0; f < 40; ++f) {
        engine.Frame(1.0 / 60);
        EXPECT_EQ(seg->transform().localScale, scale) << "frame " << f;
    }
    for (int numb : {1, 7, -1}) {
        bar->progressNumb = numb;
        bar->CheckDestinationProgress();
        EXPECT_EQ(ColorOf(bar->listProgress[0]), kOrange);
    }
}

}  // namespace
