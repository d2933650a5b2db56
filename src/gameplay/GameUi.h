#pragma once
class Button;
class Component;
class GameObject;
class Image;
class Text;
struct UnitDef;

// What play needs from the screens. The screen flow controller implements it and offers it
// through its scene, so gameplay never includes the menus: menus build on gameplay, not the
// other way.
class GameUi {
  public:
    // The start screen's city panel, which the level setup fills in.
    struct CityPanel {
        Text* cityNameText = nullptr;
        Text* cityLevelText = nullptr;
        Text* nextCityText = nullptr;
        GameObject* cityNamePanelColor = nullptr;  // carries the panel's coloured image
    };

    // What the crash, the finish and the continue write into or animate on the end screens.
    struct EndScreens {
        Text* levelText = nullptr;
        Text* moneyText = nullptr;
        const UnitDef* fireworkEffect = nullptr;
        Image* gameOverTimingImg = nullptr;
        Button* btnContinue = nullptr;
        Image* circleTiming = nullptr;
        Button* btnRestartVideo = nullptr;
        Text* moneyGameOverVideo = nullptr;
        Text* moneyGameOverNormalText = nullptr;
        Text* countDownText = nullptr;
        GameObject* panelTapToContinue = nullptr;
    };

    // The screens of asker's scene, or null once their object is gone (or in a scene without
    // them).
    static GameUi* Of(const Component& asker);

    virtual CityPanel cityPanel() const = 0;
    // Begins play; the tap-to-start area calls it after starting the car.
    virtual void ButtonStart() = 0;
    virtual EndScreens endScreens() const = 0;
    // The balance on the game-over, video game-over and victory screens.
    virtual void GetMoneyGameOverText() = 0;
    virtual void GetMoneyGameOverVideoText() = 0;
    virtual void GetMoneyVictoryText() = 0;

  protected:
    ~GameUi() = default;
    // From the implementation's Awake: offers ui in owner's scene for as long as owner lives.
    static void Offer(GameUi* ui, const Component& owner);
};
