#pragma once
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/languages/Localization.h"
#include "toolkit/Singleton.h"

// Turns the stored level number into a level: the layout with its route, the progress bar that
// fits it, and the city shown on the start screen.
class LevelController : public Component, public Singleton<LevelController> {
  public:
    // Layouts by level number; entry 0 is never played and the last entry is the last level.
    std::vector<Template> listLevels;
    std::vector<Template> listProgressBar;
    Ref<GameObject> camPos;
    int getLevelData = 0;
    Ref<GameObject> cloneLevel;
    Ref<GameObject> cloneProgressBar;

    // One city: five levels each, the last one open-ended.
    struct CityRow {
        const char* englishName;
        const char* vietnameseName;
        int nextCityLevel;  // first level of the next city; 0 for the last city
        bool tinted;        // false keeps the panel colour of the scene
        Color panelColor;
    };
    static constexpr const char* kNextCityComingSoon = "NEXT CITY WILL COMMING SOON";
    static constexpr const char* kNextCityComingSoonTerm = "NEXT_CITY_SOON";  // its English

    // Index into listProgressBar for a level; -1 (no bar) for 0 and below.
    static int ProgressBarIndex(int level);
    // The city of a level, or null for 0 and below.
    static const CityRow* CityForLevel(int level);
    // The level to play for a stored level with count entries in listLevels: at most the last
    // one (count - 1). Levels of 0 and below stay: they have no progress bar and no city.
    static int PlayableLevel(int stored, int count);

    void InitNewLevel();
    void InitProgressBar();
    void ChangingCityName();
    void MoveDownProgressBar();
    void DestroyOldLevel();

    void Awake() override;
    void Start() override;
    void Fields(FieldReader& r) override;
    void OnValidate(const ContentPlace& at) override;
    void OnDestroy() override;

  private:
    Localization::ListenerId languageListener_ = 0;
};
