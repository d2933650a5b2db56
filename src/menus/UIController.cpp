/*
 * Drives the start screen, garage, settings panel and end screens of the gameplay scene. Awake
 * ties buttons to handlers by object name and Start shows the stored switches and restores the
 * garage; from then on taps, back presses and video results drive it. Money, level and switches
 * belong to GameData, and the labels here are snapshots that have to be rewritten after a change.
 * Handlers that reload the scene go through LeaveOnce, so quick repeated taps can't advance the
 * level twice. Video results come in through static functions that look the controller up again.
 */
#include "menus/UIController.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/languages/LocalizedText.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/Trace.h"
#include "engine/render/Animator.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/DriveControl.h"
#include "gameplay/GameController.h"
#include "gameplay/GameData.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "menus/ButtonChoosingCar.h"
#include "menus/ButtonUnlockCar.h"
#include "services/AdConsent.h"
#include "services/ServicesBack.h"
#include "services/TaviSDK.h"
#include "toolkit/AudioController.h"
#include "toolkit/_Color.h"

REGISTER_COMPONENT(UIController);

namespace {
constexpr const char* kScene = "Gameplay";
constexpr const char* kCategory = "Uncategorized";
constexpr Color kSwitchOff{0.55f, 0.55f, 0.6f, 1};

// Labels are optional: one left unset in the scene is skipped.
void Write(const Ref<Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

// The count is an int so that LevelCount() - 1 is -1 when there are no levels; in an unsigned type
// it would wrap to a huge number and every level would seem to have a next one.
int LevelCount() {
    return LevelController::instance
               ? static_cast<int>(LevelController::instance->listLevels.size())
               : 0;
}
}  // namespace

// The quoted names are what ties a member to its authored value. A member can be renamed here, but
// its string has to stay in step with the scene.
void UIController::Fields(FieldReader& r) {
    r.Field("tapToStartText", tapToStartText);
    r.Field("listStartScreenButtons", listStartScreenButtons);
    r.Field("startScreenLevelText", startScreenLevelText);
    r.Field("cityNameText", cityNameText);
    r.Field("cityLevelText", cityLevelText);
    r.Field("nextCityText", nextCityText);
    r.Field("cityNamePanel", cityNamePanel);
    r.Field("cityNamePanelColor", cityNamePanelColor);
    r.Field("blockingLayer", blockingLayer);
    r.Field("changingMoneyText", changingMoneyText);
    r.Field("moneyShopText", moneyShopText);
    r.Field("moneyVictoryText", moneyVictoryText);
    r.Field("moneyRefundText", moneyRefundText);
    r.Field("listCars", listCars);
    r.Field("listCarsImg", listCarsImg);
    r.Field("choosingCar", choosingCar);
    r.Field("notChoosingCar", notChoosingCar);
    r.Field("choosingCarImg", choosingCarImg);
    r.Field("listButtonsShop", listButtonsShop);
    r.Field("blockingLayerShop", blockingLayerShop);
    r.Field("smokesAnm", smokesAnm);
    r.Field("unlockCarEffectImg", unlockCarEffectImg);
    r.Field("moneyEffectParticle", moneyEffectParticle);
    r.Field("pnSetting", pnSetting);
    r.Field("levelText", levelText);
    r.Field("moneyText", moneyText);
    r.Field("fireworkEffect", fireworkEffect);
    r.Field("gameOverTimingImg", gameOverTimingImg);
    r.Field("btnContinue", btnContinue);
    r.Field("circleTiming", circleTiming);
    r.Field("btnRestartVideo", btnRestartVideo);
    r.Field("moneyGameOverVideo", moneyGameOverVideo);
    r.Field("moneyGameOverVideoText", moneyGameOverVideoText);
    r.Field("moneyGameOverNormalText", moneyGameOverNormalText);
    r.Field("moneyGameOverText", moneyGameOverText);
    r.Field("countDownText", countDownText);
    r.Field("panelTapToContinue", panelTapToContinue);
    r.Field("devPanel", devPanel);
}

// The place in the list carries the meaning: 0 is the settings button, 4 and 5 show vibration on
// and off, 6 and 7 sound on and off, and 1, 2, 3 and 8 slide in at the start. Reordering the list
// in the scene would mix them up. A place beyond the end gives null, so callers test the result.
GameObject* UIController::Slot(size_t i) const {
    return i < listStartScreenButtons.size() ? listStartScreenButtons[i].get() : nullptr;
}

void UIController::PlayClick() {
    if (AudioController::instance) AudioController::instance->PlaySound("click");
}

// Any device language other than Vietnamese gives code 0, English. LanguageForCode has to keep the
// same numbering, since the code is what gets stored.
int UIController::LanguageCodeForDevice(const std::string& deviceLanguage) {
    return deviceLanguage == "Vietnamese" ? 1 : 0;
}

const char* UIController::LanguageForCode(int code) {
    return code == 1 ? "Vietnamese" : "English";
}

void UIController::Awake() {
    RegisterInstance();
    GameUi::Offer(this, *this);
    // Read here because Start decides by it whether to take the device's language.
    if (GameData::instance) isFirstStart = GameData::instance->GetIsFirstStart();
    // Back presses counted before this scene are marked as seen, so the first Update doesn't act
    // on an old one.
    backSeen_ = Input::backPresses();
    BindButtons();
}

// Buttons are named after their handlers, so the scene needs no wiring of its own.
void UIController::BindButtons() {
    using Handler = void (UIController::*)();
    // A new handler needs a row here and a scene button with exactly that name. A button whose
    // name isn't in the table gets no listener from this method.
    static const std::pair<const char*, Handler> kHandlers[] = {
        {"ButtonNextLevel", &UIController::ButtonNextLevel},
        {"ButtonEndGame", &UIController::ButtonEndGame},
        {"ButtonRestart", &UIController::ButtonRestart},
        {"ButtonShop", &UIController::ButtonShop},
        {"ButtonBackInShop", &UIController::ButtonBackInShop},
        {"ButtonCloseWarningShop", &UIController::ButtonCloseWarningShop},
        {"ButtonCloseRefundShop", &UIController::ButtonCloseRefundShop},
        {"ButtonCloseUnlockCar", &UIController::ButtonCloseUnlockCar},
        {"ButtonAddMoney", &UIController::ButtonAddMoney},
        {"ButtonDelPrefs", &UIController::ButtonDelPrefs},
        {"ButtonSetting", &UIController::ButtonSetting},
        {"ButtonSoundOn", &UIController::ButtonSoundOn},
        {"ButtonSoundOff", &UIController::ButtonSoundOff},
        {"ButtonVibrateOn", &UIController::ButtonVibrateOn},
        {"ButtonVibrateOff", &UIController::ButtonVibrateOff},
        {"ButtonLanguage", &UIController::ButtonLanguage},
        {"ButtonRate", &UIController::ButtonRate},
        {"ButtonLeaderBoard", &UIController::ButtonLeaderBoard},
        {"ButtonTapToDrive", &UIController::ButtonTapToDrive},
        {"ButtonAdConsent", &UIController::ButtonAdConsent},
        {"ButtonContinue", &UIController::ButtonContinue},
        {"VideoRewardDoubleMoney", &UIController::VideoRewardDoubleMoney},
        {"ButtonVideoRewardShop", &UIController::ButtonVideoRewardShop},
    };
    std::vector<Button*> buttons;
    // A persistent root survives scene loads, so binding its buttons here would add one more
    // listener at each load. Roots already asked to be destroyed are passed over too.
    for (GameObject* root : Engine::Get().scene().roots())
        if (!root->persistent() && !root->destroyRequested())
            root->GetComponentsInChildren(buttons);
    Ref<UIController> self = this;
    for (Button* b : buttons)
        for (const auto& [name, handler] : kHandlers)
            if (b->gameObject()->name == name) {
                // The member pointer is copied into the listener, which is called long after the
                // loop variables are gone. The controller is asked for through the Ref at each
                // tap.
                b->AddListener([self, h = handler] {
                    if (UIController* ui = self.get()) (ui->*h)();
                });
                break;
            }
}

void UIController::Start() {
    // Only one touch is tracked: the engine's input has no multi-touch to turn off.
    if (blockingLayer) ::Destroy(blockingLayer.get(), kBlockingSeconds);
    GetMoneyShopText();
    PanelLevelStartScreen();
    StartCoroutine(StartGameAnimation());

    // The stored switches are shown, not stored again: that would be a write at every load.
    GameData* data = GameData::instance.get();
    // A stored 0 means on for both switches, so without GameData sound and vibration are shown as
    // on.
    ShowSound(!(data && data->GetMusic() != 0));
    ShowVibrate(!(data && data->GetVibrate() != 0));

    languageCode = data ? data->GetLanguageCode() : 0;
    // On the first start the device's language replaces the stored code and is stored in turn.
    // Later starts keep the stored code, which ButtonLanguage changes.
    if (isFirstStart == 0) {
        languageCode = LanguageCodeForDevice(AppServices::DeviceLanguage());
        isFirstStart = 1;
        if (data) data->SetFirstStartLanguage(languageCode);
    }
    Localization::Of(gameObject()->scene()).SetCurrentLanguage(LanguageForCode(languageCode));

    ShowTapToDrive();
    RestoreGarage();

    if (devPanel) devPanel->SetActive(Engine::Get().developer());
}

// The garage is hidden at the start, so its buttons start only once it opens; the stored wins
// and the selection (which the player's car shows) are applied now.
void UIController::RestoreGarage() {
    for (const auto& b : listButtonsShop)
        if (auto* unlock = b ? b->GetComponent<ButtonUnlockCar>() : nullptr)
            unlock->LoadingUnlockCars();
    // Each car button applies the same stored selection, so the repeats change nothing further.
    // This comes after the wins, which only mark cars as owned.
    for (const auto& car : listCars)
        if (auto* choosing = car ? car->GetComponent<ButtonChoosingCar>() : nullptr)
            choosing->SavingChoosingCar();
}

void UIController::Update() {
    // Input counts presses and this compares the count with the last one seen: going from 3 to 5
    // within a frame makes one step back, and both presses are then used up.
    const std::uint64_t backs = Input::backPresses();
    // One press, one step back: presses of the same frame beyond the first are dropped.
    if (backs == backSeen_) return;
    backSeen_ = backs;
    ButtonBack();
}

void UIController::PanelLevelStartScreen() {
    if (GameData::instance)
        Write(startScreenLevelText, std::to_string(GameData::instance->GetLevel()));
}

Routine UIController::StartGameAnimation() {
    TweenManager& tw = Tweens();
    if (cityNamePanel) tw.Scale(cityNamePanel.get(), 1.0f, 0.75f).SetEase(Ease::OutBack);
    if (GameObject* s0 = Slot(0))
        if (auto* img = s0->GetComponent<Image>()) tw.Fade(img, 1.0f, 0.7f);
    if (GameObject* s = Slot(1)) tw.MoveLocalX(s, -240, 0.5f).SetEase(Ease::OutBack);
    co_await Wait(0.15f);
    if (GameObject* s = Slot(3)) Tweens().MoveLocalX(s, 240, 0.5f).SetEase(Ease::OutBack);
    co_await Wait(0.15f);
    if (GameObject* s = Slot(2)) Tweens().MoveLocalX(s, -240, 0.5f).SetEase(Ease::OutBack);
    co_await Wait(0.15f);
    if (GameObject* s = Slot(8)) Tweens().MoveLocalX(s, 240, 0.5f).SetEase(Ease::OutBack);
}

GameUi::CityPanel UIController::cityPanel() const {
    // The values are matched by position, so their order must follow the fields of
    // GameUi::CityPanel.
    return {cityNameText.get(), cityLevelText.get(), nextCityText.get(), cityNamePanelColor.get()};
}

GameUi::EndScreens UIController::endScreens() const {
    // Matched by position as well: a new end screen control has to be added at the same place here
    // and in GameUi::EndScreens.
    return {levelText.get(),         moneyText.get(),          fireworkEffect,
            gameOverTimingImg.get(), btnContinue.get(),        circleTiming.get(),
            btnRestartVideo.get(),   moneyGameOverVideo.get(), moneyGameOverNormalText.get(),
            countDownText.get(),     panelTapToContinue.get()};
}

// The controls that leave on tap-to-start (and slot 8, which stays) are authored inside the
// start screen, which is gone 0.15 s after it is hidden. They move out of it first, just above
// it among its siblings so the screens shown later still cover them, and play their own leave.
void UIController::LiftLeavingControls() {
    GameObject* screen = UIScreens::Find("StartScreen");
    Transform* parent = screen ? screen->transform().parent() : nullptr;
    // Without a start screen, or with one that has no parent, there is nowhere to move the
    // controls and they stay put.
    if (!parent) return;
    // With the screen at place 3 the first control goes to 4 and the next to 5, so the order of
    // the list below is also their order among the siblings.
    int at = screen->transform().GetSiblingIndex() + 1;
    for (GameObject* o :
         {cityNamePanel.get(), tapToStartText.get(), Slot(1), Slot(2), Slot(3), Slot(8)}) {
        // Only direct children of the start screen move. A control authored elsewhere keeps its
        // parent and its place.
        if (!o || o->transform().parent() != &screen->transform()) continue;
        // The screen rests at its parent's place and size, so local places carry over.
        o->transform().SetParent(parent, false);
        // Follows SetParent because the place counts among the new parent's children.
        o->transform().SetSiblingIndex(at++);
    }
}

void UIController::ButtonStart() {
    // Play begins once a load; a second touch while the start screen hides changes nothing.
    if (GameController* game = GameController::instance.get()) {
        // Any state but START ends the call before something moves. With no GameController in the
        // scene the start screen still leaves, but no state is set.
        if (game->stateGame != GameController::START) return;
        game->SetState(GameController::PLAY);
    }
    LiftLeavingControls();
    UIScreens::Hide("StartScreen");
    TweenManager& tw = Tweens();
    if (tapToStartText) {
        // The animator is stopped first so that it and the fade don't both drive the prompt.
        if (auto* anim = tapToStartText->GetComponent<Animator>()) anim->SetEnabled(false);
        if (auto* img = tapToStartText->GetComponent<Image>()) tw.Fade(img, 0.0f, 0.5f);
        // Our prompt carries its words as a text of its own: they fade with the picture.
        std::vector<Text*> words;
        tapToStartText->GetComponentsInChildren(words);
        for (Text* t : words) tw.Fade(t, 0.0f, 0.5f);
    }
    // Slots 1 and 2 leave to the left and slot 3 to the right, the sides they came in from. Slot 8
    // gets no tween.
    for (size_t i : {1, 2})
        if (GameObject* s = Slot(i)) tw.MoveLocalX(s, -500, 1.0f).SetEase(Ease::InBack);
    if (GameObject* s = Slot(3)) tw.MoveLocalX(s, 500, 1.0f).SetEase(Ease::InBack);
    if (cityNamePanel) tw.Scale(cityNamePanel.get(), 0.0f, 0.5f).SetEase(Ease::InBack);
}

// Advances the level, clears the level's earnings and reloads. With 10 levels, 0 to 8 move on by
// one; level 9 is the last, so its number stays and only the reload happens.
void UIController::ButtonNextLevel() {
    if (!LeaveOnce()) return;
    PlayClick();
    GameData* data = GameData::instance.get();
    if (data && data->GetLevel() < LevelCount() - 1) {
        data->PlusLevel(1);
        data->ResetMoneyLevel();
    }
    Engine::Get().LoadScene(kScene);
}

void UIController::ButtonEndGame() {
    if (!LeaveOnce()) return;
    PlayClick();
    GameData* data = GameData::instance.get();
    // The counterpart of ButtonNextLevel: only from the last level on, 9 of 10, is the level
    // number reset before the reload.
    if (data && data->GetLevel() >= LevelCount() - 1) data->Resetevel();
    Engine::Get().LoadScene(kScene);
}

// Reloads without touching the level number or the money.
void UIController::ButtonRestart() {
    if (!LeaveOnce()) return;
    PlayClick();
    Engine::Get().LoadScene(kScene);
}

// A latch for leaving the scene: the first caller gets true, later ones false, and nothing here
// sets it back. Callers must ask before they change level or money, or a second tap would apply
// the change again.
bool UIController::LeaveOnce() {
    if (leaving_) return false;
    leaving_ = true;
    return true;
}

// Writes the balance as it is now into the garage label, despite the Get in its name. Code that
// changes the money calls this afterwards.
void UIController::GetMoneyShopText() {
    if (GameData::instance) Write(moneyShopText, std::to_string(GameData::instance->GetMoney()));
}
void UIController::GetMoneyGameOverText() {
    if (GameData::instance)
        Write(moneyGameOverText, std::to_string(GameData::instance->GetMoney()));
}
void UIController::GetMoneyGameOverVideoText() {
    if (GameData::instance)
        Write(moneyGameOverVideoText, std::to_string(GameData::instance->GetMoney()));
}
void UIController::GetMoneyVictoryText() {
    if (GameData::instance) Write(moneyVictoryText, std::to_string(GameData::instance->GetMoney()));
}

// The text is shown as given, so the caller supplies the sign, as in "-1000" after a purchase. The
// coroutine started at the end takes it off again after a second.
void UIController::ShowChangingMoney(const std::string& text) {
    if (!changingMoneyText) return;
    changingMoneyText->SetText(text);
    changingMoneyText->gameObject()->SetActive(true);
    if (auto* anim = changingMoneyText->GetComponent<Animator>()) anim->SetEnabled(true);
    StartCoroutine(DisableChangingMoneyEffect());
}

Routine UIController::DisableChangingMoneyEffect() {
    co_await Wait(1.0f);
    // Tested again because the label may have gone during the wait.
    if (!changingMoneyText) co_return;
    changingMoneyText->gameObject()->SetActive(false);
    if (auto* anim = changingMoneyText->GetComponent<Animator>()) anim->SetEnabled(false);
}

void UIController::ButtonShop() {
    PlayClick();
    UIScreens::Show("Shop", kCategory);
}

void UIController::ButtonBackInShop() {
    PlayClick();
    UIScreens::Show("StartScreen", kCategory);
    UIScreens::Hide("Shop");
}

void UIController::ButtonCloseWarningShop() {
    PlayClick();
    UIScreens::Hide("Warning");
}

void UIController::ButtonCloseRefundShop() {
    PlayClick();
    UIScreens::Hide("Refund");
    // The money itself was already paid by ButtonUnlockCar::UnlockCar; closing the panel only
    // brings the labels up to date.
    GetMoneyShopText();
    ShowChangingMoney(std::string("+").append(std::to_string(kRefund)));
}

void UIController::ButtonCloseUnlockCar() {
    PlayClick();
    UIScreens::Hide("UnlockCar");
    // Undoes the scaling that ButtonUnlockCar::SavingUnlockCars applied. The object is shrunk to
    // nothing, not deactivated, so the next win can scale it up again.
    if (moneyEffectParticle) Tweens().Scale(moneyEffectParticle.get(), Vec3{0, 0, 0}, 0.1f);
}

// Called when a spin begins. The buttons in the list are switched off one by one, and the blocking
// layer is raised for the rest of the garage. Each outcome of UnlockCar that shows a panel calls
// the method below to undo both.
void UIController::DisableAllButtonsWhileUnlocking() {
    for (auto& b : listButtonsShop)
        if (b) b->interactable = false;
    if (blockingLayerShop) blockingLayerShop->SetActive(true);
}

// Switches on each button in listButtonsShop whatever its state was before the spin, so the list
// must not hold a button that should stay locked.
void UIController::EnableAllButtonsWhileUnlocking() {
    for (auto& b : listButtonsShop)
        if (b) b->interactable = true;
    if (blockingLayerShop) blockingLayerShop->SetActive(false);
}

void UIController::ButtonAddMoney() {
    if (!GameData::instance) return;
    GameData::instance->PlusMoney(kDevMoney);
    GetMoneyShopText();
}

void UIController::ButtonDelPrefs() {
    if (GameData::instance) GameData::instance->DeleteAll();
}

void UIController::ButtonSetting() {
    PlayClick();
    if (GameObject* s0 = Slot(0))
        if (auto* anim = s0->GetComponent<Animator>()) anim->SetTrigger("Setting_Rotate");
    // The coroutine reads isOpen itself and picks opening or closing, so this one handler serves
    // both.
    StartCoroutine(SettingAnimation());
}

// Opens or closes the settings panel, the switches following in pairs. Closing runs in reverse:
// sound, which came out last, goes in first, and vibration follows 0.1 s later.
Routine UIController::SettingAnimation() {
    GameObject* panel = pnSetting ? pnSetting->gameObject() : nullptr;
    if (!isOpen) {
        if (panel) Tweens().ScaleX(panel, 1, 0.4f).SetEase(Ease::OutBack);
        for (size_t i : {4, 5})
            if (GameObject* s = Slot(i)) Tweens().Scale(s, 1.0f, 0.5f).SetEase(Ease::OutBack);
        co_await Wait(0.1f);
        for (size_t i : {6, 7})
            if (GameObject* s = Slot(i)) Tweens().Scale(s, 1.0f, 0.35f).SetEase(Ease::OutBack);
        co_await Wait(0.4f);
        // Set only after both waits, 0.5 s after the tap. Until then ButtonBack still takes the
        // panel for closed.
        isOpen = true;
    } else {
        if (panel) Tweens().ScaleX(panel, 0, 0.3f).SetEase(Ease::InBack);
        for (size_t i : {7, 6})
            if (GameObject* s = Slot(i)) Tweens().Scale(s, 0.0f, 0.15f).SetEase(Ease::InBack);
        co_await Wait(0.1f);
        for (size_t i : {5, 4})
            if (GameObject* s = Slot(i)) Tweens().Scale(s, 0.0f, 0.15f).SetEase(Ease::InBack);
        co_await Wait(0.4f);
        isOpen = false;
    }
}

// Applies the volume and shows the matching one of two buttons: slot 6 while sound is on, slot 7
// while it is off. Nothing is stored here, which lets Start use it to show the saved state; the
// button handlers store the change themselves.
void UIController::ShowSound(bool on) {
    if (AudioController* audio = AudioController::instance.get()) {
        if (on)
            audio->VolumeOn();
        else
            audio->VolumeOff();
    }
    if (GameObject* s = Slot(6)) s->SetActive(on);
    if (GameObject* s = Slot(7)) s->SetActive(!on);
}

// Works like ShowSound with slots 4 and 5. The car buttons read the stored switch from GameData
// and not isVibrate, so a handler has to store the change as well.
void UIController::ShowVibrate(bool on) {
    if (GameObject* s = Slot(4)) s->SetActive(on);
    if (GameObject* s = Slot(5)) s->SetActive(!on);
    isVibrate = on;
}

// The name gives the state the button stands for, not what a tap does: tapping "sound on" turns
// the sound off, and ButtonSoundOff turns it on.
void UIController::ButtonSoundOn() {
    ShowSound(false);
    if (GameData::instance) GameData::instance->MusicOff();
}

void UIController::ButtonSoundOff() {
    ShowSound(true);
    if (GameData::instance) GameData::instance->MusicOn();
}

// Named by the state shown, like the sound buttons: this one turns vibration off.
void UIController::ButtonVibrateOn() {
    ShowVibrate(false);
    if (GameData::instance) GameData::instance->VibrateOff();
}

void UIController::ButtonVibrateOff() {
    ShowVibrate(true);
    if (GameData::instance) GameData::instance->VibrateOn();
}

void UIController::ButtonLanguage() {
    // Any code other than 0 goes back to 0, so an unexpected stored value such as 5 becomes
    // English at the first tap.
    languageCode = languageCode != 0 ? 0 : 1;
    Localization::Of(gameObject()->scene()).SetCurrentLanguage(LanguageForCode(languageCode));
    if (GameData::instance) GameData::instance->SetLanguageCode(languageCode);
}

void UIController::ButtonRate() {
    if (TaviSDK::instance) TaviSDK::instance->Rate();
}

void UIController::ButtonLeaderBoard() {
    if (TaviSDK::instance) TaviSDK::instance->ShowLeaderboard();
}

// Reads the mode from DriveControl each time and keeps no copy, so Start and ButtonTapToDrive can
// both call it. A scene without the button is accepted.
void UIController::ShowTapToDrive() {
    GameObject* button = UIScreens::Find("ButtonTapToDrive");
    if (!button) return;
    const bool on = DriveControl::TapMode();
    // The icon is lit while the assist is on; its caption says which.
    if (auto* icon = button->GetComponent<Image>()) icon->color = on ? _Color::white : kSwitchOff;
    // The caption is expected as the button's first child. Without children only the icon's colour
    // shows the mode.
    if (button->transform().childCount() == 0) return;
    GameObject* label = button->transform().GetChild(0)->gameObject();
    // The caption gets a term instead of finished words, which leaves the wording to the
    // localization.
    if (auto* bound = label->GetComponent<LocalizedText>())
        bound->SetTerm(on ? "TAP_TO_DRIVE_ON" : "TAP_TO_DRIVE_OFF");
}

void UIController::ButtonTapToDrive() {
    PlayClick();
    DriveControl::SetTapMode(!DriveControl::TapMode());
    // Must follow SetTapMode, because the button is drawn from the stored mode.
    ShowTapToDrive();
}

void UIController::ButtonAdConsent() {
    PlayClick();
    AdConsent::Open();
}

void UIController::ButtonContinue() {
    // Only looks at the latch and doesn't take it: a watched video continues the run in this
    // scene, so leaving isn't decided yet. OnContinueVideo takes it if the video fails.
    if (leaving_) return;
    PlayClick();
    if (AudioController::instance) AudioController::instance->StopSound("timing");
    // A static function is passed because the answer comes later; it finds the controller through
    // instance when it runs.
    if (TaviSDK::instance) TaviSDK::instance->ShowVideoReward(&UIController::OnContinueVideo);
}

void UIController::OnContinueVideo(bool onSucces) {
    UIController* ui = instance.get();
    // The player may have tapped restart while the video was pending. The scene is then already
    // being left and the result is dropped.
    if (ui && ui->leaving_) return;
    if (onSucces) {
        // The run goes on in the same scene, so nothing is reset or loaded.
        if (PlayerController::instance) PlayerController::instance->ContinueAfterVideo();
        return;
    }
    // From here the scene is left, so the latch is taken now and a restart tap that follows does
    // nothing.
    if (ui && !ui->LeaveOnce()) return;
    // The level starts again; the fares paid stay in the balance.
    if (GameData::instance) GameData::instance->ResetMoneyLevel();
    Engine::Get().LoadScene(kScene);
}

void UIController::VideoRewardDoubleMoney() {
    // As in ButtonContinue, the latch is only checked. OnDoubleMoneyVideo takes it when the result
    // is in.
    if (leaving_) return;
    PlayClick();
    if (TaviSDK::instance) TaviSDK::instance->ShowVideoReward(&UIController::OnDoubleMoneyVideo);
}

// Leaves the scene whether or not the video was watched: the level advances either way, and only
// the extra money depends on onSucces. The latch is taken before GameData changes, so a result
// arriving after ButtonNextLevel can't advance the level a second time.
void UIController::OnDoubleMoneyVideo(bool onSucces) {
    if (UIController* ui = instance.get(); ui && !ui->LeaveOnce()) return;
    GameData* data = GameData::instance.get();
    if (data) {
        // The level's earnings and the level advance are one reward: committed together.
        PlayerPrefs::BeginBatch();
        // Must come before ResetMoneyLevel, which clears the earnings that are passed on here.
        if (onSucces) data->DoubleMoney(data->GetMoneyLevel());
        // The same limit as in ButtonNextLevel: the last level has no next one, so its number
        // stays.
        if (data->GetLevel() < LevelCount() - 1) {
            data->PlusLevel(1);
            data->ResetMoneyLevel();
        }
        PlayerPrefs::EndBatch();
    }
    Engine::Get().LoadScene(kScene);
}

// The garage stays open for this video, so the leaving latch plays no part.
void UIController::ButtonVideoRewardShop() {
    if (TaviSDK::instance) TaviSDK::instance->ShowVideoReward(&UIController::OnShopVideo);
}

void UIController::OnShopVideo(bool onSucces) {
    // Without a watched video neither the balance nor the labels change.
    if (!onSucces) {
        Debug::Log("NO VIDEO REWARD!!");
        return;
    }
    if (GameData::instance) GameData::instance->PlusMoney(kShopReward);
    // The garage shows the new balance at once.
    if (UIController* ui = instance.get()) {
        // The money is credited above even when the controller is gone; only the labels need it.
        ui->GetMoneyShopText();
        ui->ShowChangingMoney(std::string("+").append(std::to_string(kShopReward)));
    }
}

// Takes one step back for each press that Update passes on. The first match wins, so the order of
// the tests is the order in which things lie on top of each other, and each case calls the handler
// of the button that would close it.
void UIController::ButtonBack() {
    if (ServicesBack::Handle()) return;  // an advert, the leaderboard, the consent question
    // A spin swallows the press. Otherwise the garage could close after the price was taken and
    // before the result is shown.
    if (ButtonUnlockCar::instance && ButtonUnlockCar::instance->spinning()) return;
    // Panels over the garage first, then the garage, then the settings panel.
    if (UIScreens::IsShown("UnlockCar")) return ButtonCloseUnlockCar();
    if (UIScreens::IsShown("Refund")) return ButtonCloseRefundShop();
    if (UIScreens::IsShown("Warning")) return ButtonCloseWarningShop();
    if (UIScreens::IsShown("Shop")) return ButtonBackInShop();
    // An end screen is left the way its main button leaves it.
    if (UIScreens::IsShown("Victory")) return ButtonNextLevel();
    if (UIScreens::IsShown("EndGame")) return ButtonEndGame();
    // Both game over screens restart the level. Back never starts the video that would continue
    // the run.
    if (UIScreens::IsShown("GameOver") || UIScreens::IsShown("GameOver_Video"))
        return ButtonRestart();
    GameController* game = GameController::instance.get();
    if (!UIScreens::IsShown("StartScreen") || (game && game->stateGame != GameController::START))
        return;  // during play the back key does nothing: a stray press must not end a run
    // With isOpen true ButtonSetting runs the closing half of SettingAnimation, so the press
    // closes the panel and goes no further.
    if (isOpen) return ButtonSetting();
    Debug::Log("Back on the start screen: leaving the game");
    Trace& trace = Engine::Get().trace();
    if (trace.wanted("quit")) trace.Emit("quit", {});
}
