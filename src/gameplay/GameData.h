#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The player's progress and settings, kept in the preference store. Nothing is cached here:
// every call reads or writes the store at once, so all parts of the game see the same values.
// One instance survives scene loads; the copy each reload brings destroys itself.
class GameData : public Component {
  public:
    static inline Ref<GameData> instance;

    static constexpr const char* PASSENGER_NUMB = "PassengerNumb";
    static constexpr const char* MONEY = "Money";
    static constexpr const char* SUM_MONEY = "SumMoney";
    static constexpr const char* CHOOSING_CAR = "ChoosingCar";
    static constexpr const char* LEVEL = "Level";
    static constexpr const char* SOUND = "Sound";
    static constexpr const char* VIBRATE = "Vibrate";
    static constexpr const char* FULLSCREEN = "FullScreen";

    void Awake() override;

    int GetLevel() const;
    void PlusLevel(int level);
    void Resetevel();

    int GetMoney() const;
    void PlusMoney(int money);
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

    void MakeSingleInstance();
    // Seeds the store on the very first launch (and again after the store was wiped).
    void IsGameStartedFirstTime();
};
