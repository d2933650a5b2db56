#include "gameplay/GameData.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/store/PlayerPrefs.h"

REGISTER_COMPONENT(GameData);

namespace {
constexpr const char* kFirstTimeMarker = "IsGameStartedFirstTime";

void Add(const char* key, int delta) {
    PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key) + delta);
}
}  // namespace

void GameData::Awake() {
    MakeSingleInstance();
    // Runs in the discarded copy too: a wiped store is seeded again on the next load.
    IsGameStartedFirstTime();
}

void GameData::MakeSingleInstance() {
    if (instance && instance.get() != this) {
        ::Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void GameData::IsGameStartedFirstTime() {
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

int GameData::GetMoney() const {
    return PlayerPrefs::GetInt(MONEY);
}
void GameData::PlusMoney(int money) {
    Add(MONEY, money);
}
void GameData::MinusMoney(int money) {
    Add(MONEY, -money);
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
