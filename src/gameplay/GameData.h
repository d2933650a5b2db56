#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "toolkit/Singleton.h"

// The player's progress and settings, kept in the preference store. Nothing is cached here:
// every call reads or writes the store at once, so all parts of the game see the same values.
// One instance survives scene loads; the copy each reload brings destroys itself.
class GameData : public Component, public Singleton<GameData> {
  public:
    static constexpr const char* PASSENGER_NUMB = "PassengerNumb";
    static constexpr const char* MONEY = "Money";
    static constexpr const char* SUM_MONEY = "SumMoney";
    static constexpr const char* CHOOSING_CAR = "ChoosingCar";
    static constexpr const char* LEVEL = "Level";
    static constexpr const char* SOUND = "Sound";
    static constexpr const char* VIBRATE = "Vibrate";
    static constexpr const char* FULLSCREEN = "FullScreen";
    // Written by the screens; kept here so that only this class touches the store.
    static constexpr const char* IS_FIRST_START = "isFirstStart";
    static constexpr const char* LANGUAGE_CODE = "languageCode";

    void Awake() override;

    int GetLevel() const;
    void PlusLevel(int level);
    void Resetevel();
    // Brings a stored level the game doesn't ship back into range.
    void SetLevel(int level);

    int GetMoney() const;
    void PlusMoney(int money);
    // Money and counters saturate: a balance never wraps past the largest or smallest int.
    void MinusMoney(int money);
    // Pays the level's earnings (money) a second time.
    void DoubleMoney(int money);
    void ResetMoney();

    int GetMoneyLevel() const;
    void SumMoneyLevel(int money);
    void ResetMoneyLevel();

    int GetCar() const;
    void SetCar(int index);

    int GetPassengerNumb() const;
    void RandomPassengerNumb();
    void ResetPassengerNumb();

    // "Sound" and "Vibrate" hold 0 while the switch is on.
    int GetMusic() const;
    void MusicOn();
    void MusicOff();
    int GetVibrate() const;
    void VibrateOn();
    void VibrateOff();

    int GetLevel_SFS() const;
    void PlusLevel_SFS(int count);
    void Resetevel_SFS();

    // 1 once the display language was chosen on the first start.
    int GetIsFirstStart() const;
    // 1 Vietnamese, anything else English.
    int GetLanguageCode() const;
    void SetLanguageCode(int code);
    // The first start's choice: "isFirstStart" = 1 and the language, committed together.
    void SetFirstStartLanguage(int code);

    // Erases every key (the developer button); the next scene load seeds the store again.
    void DeleteAll();

    void MakeSingleInstance();
    // Seeds the store on the very first launch (and again after the store was wiped).
    void IsGameStartedFirstTime();

    // The same seeding, for the app before any scene exists (values given on its command line
    // must land on a seeded store).
    static void SeedFirstStart();
    // Stored values no play can make (a store edited by hand or by another build) are brought
    // back to ones the game can play, each with a log line: a "Level" below 0 or unreadable
    // plays level 1 (a real 0 is kept: entry 0 of the level list), a "PassengerNumb" outside 0
    // to 9 becomes 0, a negative "Money" becomes 0.
    static void RepairStoredValues();
    // The level and balance for the app's run summary, with or without a live instance.
    // A fare goes into the balance and the level's earnings in one commit.
    void EarnFare(int money);

    static int StoredLevel();
    static int StoredMoney();
};
