#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "gameplay/GameUi.h"
#include "toolkit/Singleton.h"

class Text;
class Image;
class Button;

// The one controller of the game's screens: the start screen and its intro, the stored sound,
// vibration and language settings, and the buttons of the end screens and the garage. A fresh
// controller comes with every scene load.
class UIController : public Component, public Singleton<UIController>, public GameUi {
  public:
    Ref<GameObject> tapToStartText;
    // Start-screen controls by slot: 0 settings, 1-3 and 8 the sliding buttons, 4/5 the
    // vibration pair, 6/7 the sound pair.
    std::vector<Ref<GameObject>> listStartScreenButtons;
    Ref<Text> startScreenLevelText;
    Ref<Text> cityNameText;
    Ref<Text> cityLevelText;
    Ref<Text> nextCityText;
    Ref<GameObject> cityNamePanel;
    Ref<GameObject> cityNamePanelColor;
    Ref<GameObject> blockingLayer;
    int isFirstStart = 0;
    int languageCode = 0;
    Ref<Text> changingMoneyText;
    Ref<Text> moneyShopText;
    Ref<Text> moneyVictoryText;
    Ref<Text> moneyRefundText;
    std::vector<Ref<GameObject>> listCars;
    std::vector<std::string> listCarsImg;
    std::string choosingCar;
    std::string notChoosingCar;
    Ref<Image> choosingCarImg;
    std::vector<Ref<Button>> listButtonsShop;
    Ref<GameObject> blockingLayerShop;
    std::vector<Ref<GameObject>> smokesAnm;
    Ref<Image> unlockCarEffectImg;
    Ref<GameObject> moneyEffectParticle;
    Ref<Image> pnSetting;
    Ref<Text> levelText;
    Ref<Text> moneyText;
    Template fireworkEffect = nullptr;
    Ref<Image> gameOverTimingImg;
    Ref<Button> btnContinue;
    Ref<Image> circleTiming;
    Ref<Button> btnRestartVideo;
    Ref<Text> moneyGameOverVideo;
    Ref<Text> moneyGameOverVideoText;
    Ref<Text> moneyGameOverNormalText;
    Ref<Text> moneyGameOverText;
    Ref<Text> countDownText;
    Ref<GameObject> panelTapToContinue;
    bool isOpen = false;
    bool isVibrate = true;
    // The developer panel (add money, erase the store): shown only with --dev.
    Ref<GameObject> devPanel;

    static constexpr float kBlockingSeconds = 0.8f;
    static constexpr int kRefund = 700;
    static constexpr int kDevMoney = 1000;
    // The garage's video reward.
    static constexpr int kShopReward = 100;

    void PanelLevelStartScreen();
    Routine StartGameAnimation();
    void ButtonStart() override;
    CityPanel cityPanel() const override;
    EndScreens endScreens() const override;
    void ButtonNextLevel();
    void ButtonEndGame();
    void ButtonRestart();
    void GetMoneyShopText();
    void GetMoneyGameOverText() override;
    void GetMoneyGameOverVideoText() override;
    void GetMoneyVictoryText() override;
    Routine DisableChangingMoneyEffect();
    // Sets the money-change label ("+700", "-1000"), shows it and hides it again after 1 s.
    void ShowChangingMoney(const std::string& text);
    void ButtonShop();
    void ButtonBackInShop();
    void ButtonCloseWarningShop();
    void ButtonCloseRefundShop();
    void ButtonCloseUnlockCar();
    void DisableAllButtonsWhileUnlocking();
    void EnableAllButtonsWhileUnlocking();
    void ButtonAddMoney();
    void ButtonDelPrefs();

    // Settings panel.
    void ButtonSetting();
    Routine SettingAnimation();
    void ButtonSoundOn();
    void ButtonSoundOff();
    void ButtonVibrateOn();
    void ButtonVibrateOff();
    void ButtonLanguage();
    void ButtonRate();
    void ButtonLeaderBoard();
    // The tap-to-drive assist: a tap switches between driving and braking instead of holding.
    void ButtonTapToDrive();
    // The ad-privacy choice of the first start, asked again.
    void ButtonAdConsent();

    // Rewarded videos: continue a crashed level, an extra reward for a won level, garage money.
    void ButtonContinue();
    void VideoRewardDoubleMoney();
    void ButtonVideoRewardShop();
    // What each video's answer does (true: the reward was earned).
    static void OnContinueVideo(bool onSucces);
    static void OnDoubleMoneyVideo(bool onSucces);
    static void OnShopVideo(bool onSucces);

    // The back key (Escape, Android's back): closes what is open on top, leaves an end screen
    // the way its main button does, and on the start screen leaves the game.
    void ButtonBack();

    // The language of a first start: 1 for a Vietnamese device, else 0.
    static int LanguageCodeForDevice(const std::string& deviceLanguage);
    // The localization language for a stored code: only 1 is Vietnamese.
    static const char* LanguageForCode(int code);

    void Awake() override;
    void Start() override;
    void Update() override;
    void Fields(FieldReader& r) override;

  private:
    GameObject* Slot(size_t i) const;
    // The toggles' look (and the sound player's mute) without touching the store.
    void ShowSound(bool on);
    void ShowVibrate(bool on);
    void LiftLeavingControls();
    void BindButtons();
    void PlayClick();
    void ShowTapToDrive();
    void RestoreGarage();
    std::uint64_t backSeen_ = 0;
    // True for the first of the buttons that reload the scene (next level, end game, restart):
    // a second press handled before the reload, such as a bouncy touch that clicks twice in one
    // frame, must not advance or reset the level again.
    bool LeaveOnce();
    bool leaving_ = false;
};
