#include "gameplay/GameData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"

REGISTER_COMPONENT(GameData);

namespace {
constexpr const char* kFirstTimeMarker = "IsGameStartedFirstTime";

// Read, add and write back, clamped to the int range: a wrapped balance would turn a rich
// player's wallet negative.
void Add(const char* key, std::int64_t delta) {
    std::int64_t sum = std::int64_t{PlayerPrefs::GetInt(key)} + delta;
    PlayerPrefs::SetInt(key, static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX)));
}
}  // namespace

void GameData::Awake() {
    MakeSingleInstance();
    // Runs in the discarded copy too: a wiped store is seeded again on the next load.
    IsGameStartedFirstTime();
    RepairStoredValues();
}

void GameData::RepairStoredValues() {
    if (!PlayerPrefs::store()) return;
    struct Rule {
        const char* key;
        int low, high, replacement;
    };
    // "Level" past the last level is the level controller's to judge: it knows the list.
    const Rule rules[] = {
        {LEVEL, 0, INT_MAX, 1},
        {PASSENGER_NUMB, 0, 9, 0},
        {MONEY, 0, INT_MAX, 0},
    };
    for (const Rule& r : rules) {
        // A row the store could not read (a fraction, a number past 32 bits; it logged the
        // row) is missing here, and text under the key reads as the default: only an int
        // reads the same whatever the default.
        bool readable = PlayerPrefs::GetInt(r.key, 0) == PlayerPrefs::GetInt(r.key, 1);
        int v = PlayerPrefs::GetInt(r.key);
        if (readable && v >= r.low && v <= r.high) continue;
        if (!readable && r.key != LEVEL) continue;  // reads as 0, which is fine for these
        Debug::Log("Stored \"" + std::string(r.key) + "\" " +
                   (readable ? "is " + std::to_string(v) : std::string("cannot be read")) +
                   "; set to " + std::to_string(r.replacement));
        PlayerPrefs::SetInt(r.key, r.replacement);
    }
}

void GameData::MakeSingleInstance() {
    RegisterSurvivor();
}

void GameData::IsGameStartedFirstTime() {
    SeedFirstStart();
}

void GameData::SeedFirstStart() {
    if (PlayerPrefs::HasKey(kFirstTimeMarker)) return;
    PlayerPrefs::BeginBatch();
    PlayerPrefs::SetInt(kFirstTimeMarker, 0);
    PlayerPrefs::SetInt(PASSENGER_NUMB, 0);
    PlayerPrefs::SetInt(MONEY, 0);
    PlayerPrefs::SetInt(LEVEL, 1);
    PlayerPrefs::SetInt(CHOOSING_CAR, 1);
    PlayerPrefs::SetInt(SUM_MONEY, 0);
    PlayerPrefs::SetInt(SOUND, 0);
    PlayerPrefs::SetInt(VIBRATE, 0);
    PlayerPrefs::SetInt(FULLSCREEN, 0);
    PlayerPrefs::EndBatch();
}

int GameData::GetLevel() const {
    return PlayerPrefs::GetInt(LEVEL);
}
void GameData::PlusLevel(int level) {
    Add(LEVEL, level);
}
void GameData::Resetevel() {
    PlayerPrefs::SetInt(LEVEL, 1);
}
void GameData::SetLevel(int level) {
    PlayerPrefs::SetInt(LEVEL, level);
}
int GameData::StoredLevel() {
    return PlayerPrefs::GetInt(LEVEL);
}

int GameData::GetMoney() const {
    return PlayerPrefs::GetInt(MONEY);
}
void GameData::PlusMoney(int money) {
    Add(MONEY, money);
}
void GameData::MinusMoney(int money) {
    Add(MONEY, -std::int64_t{money});
}
int GameData::StoredMoney() {
    return PlayerPrefs::GetInt(MONEY);
}
// The double-reward video pays the level's earnings once more; doubling the whole balance
// would let one video multiply years of savings.
void GameData::DoubleMoney(int money) {
    Add(MONEY, money);
}
void GameData::ResetMoney() {
    PlayerPrefs::SetInt(MONEY, 0);
}

int GameData::GetMoneyLevel() const {
    return PlayerPrefs::GetInt(SUM_MONEY);
}
void GameData::SumMoneyLevel(int money) {
    Add(SUM_MONEY, money);
}
void GameData::ResetMoneyLevel() {
    PlayerPrefs::SetInt(SUM_MONEY, 0);
}

int GameData::GetCar() const {
    return PlayerPrefs::GetInt(CHOOSING_CAR);
}
void GameData::SetCar(int index) {
    PlayerPrefs::SetInt(CHOOSING_CAR, index);
}

int GameData::GetPassengerNumb() const {
    return PlayerPrefs::GetInt(PASSENGER_NUMB);
}
void GameData::RandomPassengerNumb() {
    PlayerPrefs::SetInt(PASSENGER_NUMB, Random::Range(0, 10));
}
void GameData::ResetPassengerNumb() {
    PlayerPrefs::SetInt(PASSENGER_NUMB, 0);
}

int GameData::GetMusic() const {
    return PlayerPrefs::GetInt(SOUND);
}
void GameData::MusicOn() {
    PlayerPrefs::SetInt(SOUND, 0);
}
void GameData::MusicOff() {
    PlayerPrefs::SetInt(SOUND, 1);
}
int GameData::GetVibrate() const {
    return PlayerPrefs::GetInt(VIBRATE);
}
void GameData::VibrateOn() {
    PlayerPrefs::SetInt(VIBRATE, 0);
}
void GameData::VibrateOff() {
    PlayerPrefs::SetInt(VIBRATE, 1);
}

int GameData::GetLevel_SFS() const {
    return PlayerPrefs::GetInt(FULLSCREEN);
}
void GameData::PlusLevel_SFS(int count) {
    Add(FULLSCREEN, count);
}
void GameData::Resetevel_SFS() {
    PlayerPrefs::SetInt(FULLSCREEN, 0);
}

int GameData::GetIsFirstStart() const {
    return PlayerPrefs::GetInt(IS_FIRST_START);
}
int GameData::GetLanguageCode() const {
    return PlayerPrefs::GetInt(LANGUAGE_CODE);
}
void GameData::SetLanguageCode(int code) {
    PlayerPrefs::SetInt(LANGUAGE_CODE, code);
}
void GameData::SetFirstStartLanguage(int code) {
    PlayerPrefs::BeginBatch();
    PlayerPrefs::SetInt(IS_FIRST_START, 1);
    PlayerPrefs::SetInt(LANGUAGE_CODE, code);
    PlayerPrefs::EndBatch();
}

void GameData::EarnFare(int money) {
    PlayerPrefs::BeginBatch();
    PlusMoney(money);
    SumMoneyLevel(money);
    PlayerPrefs::EndBatch();
}

void GameData::DeleteAll() {
    PlayerPrefs::DeleteAll();
}
