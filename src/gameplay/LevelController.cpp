/*
 * Builds the playable level from the number kept in GameData. Awake pulls a number past the end of
 * listLevels back to the last entry; Start then copies it into getLevelData, from which the
 * progress bar, the city panel and the layout are made in that order. The static lookups map a
 * level to a bar or a city without touching any state. The city panel is written through GameUi,
 * and again on each language switch until OnDestroy removes the listener.
 */
#include "gameplay/LevelController.h"


#include <algorithm>
#include <array>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/languages/LocalizedText.h"
#include "engine/languages/Localization.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameData.h"
#include "gameplay/GameUi.h"
#include "gameplay/ProgressBar.h"
#include "toolkit/_Color.h"

REGISTER_COMPONENT(LevelController);

namespace {

// Progress-bar layout of levels 1 to 48; 49 and above all use layout 4.
constexpr std::array<int, 49> kProgressBarOfLevel = {
    -1,                             // 0
    0,  1, 1, 1, 2, 1, 1, 2, 2, 2,  // 1-10
    3,  2, 2, 2, 3, 1, 2, 2, 1, 1,  // 11-20
    2,  2, 2, 3, 3, 2, 2, 3, 2, 2,  // 21-30
    2,  3, 3, 3, 2, 2, 2, 3, 2, 2,  // 31-40
    3,  3, 3, 3, 3, 3, 3, 3,        // 41-48
};

// Rows follow level order, five levels each: row i starts at level 5 * i + 1, so row 0 names 6 as
// the next city's level and row 8 names 46. CityForLevel relies on this spacing, so a row added or
// removed shifts the numbers of the rows after it.
constexpr std::array<LevelController::CityRow, 10> kCities = {{
    {"LONDON", "HUẾ", 6, false, {}},
    {"LOS ANGELES", "SÀI GÒN", 11, false, {}},
    {"TOKYO", "HÀ NỘI", 16, true, _Color::brown},
    {"SYDNEY", "HẢI PHÒNG", 21, true, _Color::brown},
    {"NEW YORK", "CẦN THƠ", 26, true, _Color::dark_rose},
    {"BANGKOK", "ĐÀ NẴNG", 31, true, _Color::dark_rose},
    {"MADRID", "PHÚ QUỐC", 36, true, _Color::dark_cyan},
    {"DUBAI", "NHA TRANG", 41, true, _Color::dark_cyan},
    {"SAI GON", "VŨNG TÀU", 46, true, _Color::dark_magenta},
    {"MILAN", "ĐÀ LẠT", 0, true, _Color::orange},
}};

}  // namespace

int LevelController::ProgressBarIndex(int level) {
    if (level <= 0) return -1;
    // Also the bounds check for the lookup below: level 48 reads the last entry, 3, while 49 skips
    // the table and gets 4.
    if (level >= static_cast<int>(kProgressBarOfLevel.size())) return 4;
    return kProgressBarOfLevel[static_cast<size_t>(level)];
}

const LevelController::CityRow* LevelController::CityForLevel(int level) {
    if (level <= 0) return nullptr;
    // Level 5 gives (5 - 1) / 5 = 0 and level 6 gives 1. Level 51 gives 10, one past the last row,
    // and is held at row 9.
    size_t city = static_cast<size_t>((level - 1) / 5);
    return &kCities[city < kCities.size() ? city : kCities.size() - 1];
}

// With 50 entries a stored 60 becomes 49, while 12, 0 or -3 passes through unchanged.
int LevelController::PlayableLevel(int stored, int count) {
    return std::min(stored, count - 1);
}

void LevelController::Fields(FieldReader& r) {
    r.Field("listLevels", listLevels);
    r.Field("listProgressBar", listProgressBar);
    r.Field("camPos", camPos);
}

void LevelController::OnValidate(const ContentPlace& at) {
    // Level 1 must exist, and every progress-bar layout the table can pick.
    if (listLevels.size() < 2)
        throw ContentError(at.file, at.pointer + "/listLevels", "entry 0 and at least level 1");
    for (size_t i = 1; i < listLevels.size(); ++i)
        if (!listLevels[i])
            throw ContentError(at.file, at.pointer + "/listLevels/" + std::to_string(i),
                               "a level layout");
    // ProgressBarIndex gives at most 4, so five layouts keep the unchecked index in
    // InitProgressBar in range.
    if (listProgressBar.size() < 5)
        throw ContentError(at.file, at.pointer + "/listProgressBar", "five progress-bar layouts");
}

void LevelController::Awake() {
    RegisterInstance();
    // A store left by a build with more levels names a level we don't ship; bring it back to the
    // last one before anything shows it.
    GameData* data = GameData::instance.get();
    // With fewer than two layouts the upper limit would be 0 or -1, which is no level to write
    // back.
    if (!data || listLevels.size() < 2) return;
    int stored = data->GetLevel();
    int level = PlayableLevel(stored, static_cast<int>(listLevels.size()));
    if (level != stored) {
        Debug::Log("Stored level " + std::to_string(stored) + " is out of range; playing level " +
                   std::to_string(level));
        // Written back to the store, not just kept here, so that Start and other readers of
        // GameData get the corrected number.
        data->SetLevel(level);
    }
}

void LevelController::Start() {
    // Without GameData the level is 0, which means no progress bar, no city and layout entry 0.
    getLevelData = GameData::instance ? GameData::instance->GetLevel() : 0;
    InitProgressBar();
    ChangingCityName();
    InitNewLevel();
    // The city's name comes from the table's column of the language: written again on a switch.
    Ref<LevelController> self = this;
    // The callback holds a Ref and tests it on each call, so a switch that arrives after this
    // controller is gone does nothing.
    languageListener_ = Localization::Of(gameObject()->scene()).AddListener([self] {
        if (LevelController* lc = self.get()) lc->ChangingCityName();
    });
}

// An id of 0 means no listener was added, as when Start never ran. Clearing it afterwards keeps a
// second call from removing it twice.
void LevelController::OnDestroy() {
    if (languageListener_)
        Localization::Of(gameObject()->scene()).RemoveListener(languageListener_);
    languageListener_ = 0;
}

void LevelController::InitProgressBar() {
    int index = ProgressBarIndex(getLevelData);
    if (index < 0) return;
    Vec3 at{transform().position().x, 6, 0};
    GameObject* bar = Instantiate(listProgressBar[static_cast<size_t>(index)], at);
    cloneProgressBar = bar;
    // Hung on the camera anchor so that the bar moves along with it instead of staying behind at
    // its place in the level.
    if (bar && camPos) bar->transform().SetParent(&camPos->transform(), true);
}

// Runs in Start and on every language switch, so it must be repeatable. Level 12 falls in row 2:
// English shows TOKYO, any other language HÀ NỘI, and the next city's level reads 16. Each text
// and the panel image may be missing and is then skipped.
void LevelController::ChangingCityName() {
    const CityRow* city = CityForLevel(getLevelData);
    GameUi* ui = GameUi::Of(*this);
    if (!city || !ui) return;
    const GameUi::CityPanel p = ui->cityPanel();
    bool english = Localization::Of(gameObject()->scene()).CurrentLanguage() == "English";
    const char* name = english ? city->englishName : city->vietnameseName;
    Image* panel = p.cityNamePanelColor ? p.cityNamePanelColor->GetComponent<Image>() : nullptr;
    if (city->tinted && panel) panel->color = city->panelColor;
    if (p.cityNameText) p.cityNameText->SetText(name);
    if (city->nextCityLevel > 0) {
        if (p.cityLevelText) p.cityLevelText->SetText(std::to_string(city->nextCityLevel));
        return;
    }
    // The last city has no next level to show: the number is hidden and the caption is bound to
    // the coming-soon term and moved.
    if (p.cityLevelText) p.cityLevelText->gameObject()->SetActive(false);
    if (p.nextCityText) {
        LocalizedText::Bind(*p.nextCityText->gameObject(), kNextCityComingSoonTerm);
        p.nextCityText->transform().localPosition = {0, -135, 0};
    }
}

void LevelController::InitNewLevel() {
    // Entry 0 is never reached by play; a stored level of 0 or below gets it rather than no road.
    size_t index = getLevelData > 0 ? static_cast<size_t>(getLevelData) : 0;
    if (index >= listLevels.size()) return;
    cloneLevel = Instantiate(listLevels[index], transform().position());
    // Comes after the layout is created and, in Start, after InitProgressBar, so both exist when
    // the bar is told to read the level.
    if (ProgressBar::instance) ProgressBar::instance->GetProgressBarLevel();
}

void LevelController::MoveDownProgressBar() {
    if (!cloneProgressBar) return;
    if (auto* anim = cloneProgressBar->GetComponent<Animator>()) anim->SetEnabled(true);
    // OutBack carries the scale a little past 1 before it settles there.
    Tweens().Scale(cloneProgressBar.get(), 1.0f, 0.8f).SetEase(Ease::OutBack);
}

// InitNewLevel overwrites cloneLevel, so a swap of layouts has to call this first; afterwards the
// old layout can no longer be reached from here.
void LevelController::DestroyOldLevel() {
    if (cloneLevel) ::Destroy(cloneLevel.get());
}
