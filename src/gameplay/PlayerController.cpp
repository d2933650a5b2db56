/*
 * Turns what the car touches into the outcome of the level. A collision with traffic is only
 * noted, then settled at the next FixedUpdate or Update, which starts the game-over routine; the
 * finish trigger drops a crash still pending and starts the end-level routine. Both routines set
 * GameController's isEnded, after which collisions and the start and finish lines no longer count,
 * until EnablePlayerControll clears it on a continue. While the continue offer's time bar drains,
 * isDeath is set and Update works the bar.
 */
#include "gameplay/PlayerController.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/languages/LocalizedText.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/CountDownTime.h"
#include "gameplay/GameController.h"
#include "gameplay/GameData.h"
#include "gameplay/GameUi.h"
#include "gameplay/Level.h"
#include "gameplay/LevelController.h"
#include "gameplay/ObstacleMove.h"
#include "gameplay/PlayerMove.h"
#include "gameplay/ProgressBar.h"
#include "services/TaviSDK.h"
#include "services/Vibration.h"
#include "toolkit/AudioController.h"
#include "toolkit/Countdown.h"
#include "toolkit/_Countdown.h"

REGISTER_COMPONENT(PlayerController);

namespace {
void Play(const char* name) {
    if (AudioController::instance) AudioController::instance->PlaySound(name);
}

void WriteText(Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

// Built by insertion: GCC 12 warns falsely (-Wrestrict) on "$" + std::to_string(...).
std::string Dollars(int amount) {
    std::string s = std::to_string(amount);
    s.insert(s.begin(), '$');
    return s;
}

int LevelEarnings() {
    return GameData::instance ? GameData::instance->GetMoneyLevel() : 0;
}

int StoredLevel() {
    return GameData::instance ? GameData::instance->GetLevel() : 0;
}

// How the level went, for whoever reads the run: "victory", "endgame" or "gameover" when it
// ends, "running" when a continue takes play back up. For the trace file and for every listener
// (the headless runner's stop rule and summary, the level tools); with neither, nothing is built.
void ReportOutcome(const char* result) {
    Trace& trace = Engine::Get().trace();
    if (trace.wanted("outcome"))
        trace.Emit("outcome", {{"result", result}, {"level", StoredLevel()}});
}

bool VideoReady() {
    return TaviSDK::instance && TaviSDK::instance->IsVideoRewardReady();
}

// The hit object's picture: on the object itself or, for a composed car, below it.
SpriteRenderer* SpriteOf(GameObject* obj) {
    if (auto* s = obj->GetComponent<SpriteRenderer>()) return s;
    return obj->GetComponentInChildren<SpriteRenderer>();
}
}  // namespace

void PlayerController::Awake() {
    RegisterInstance();
}

void PlayerController::Start() {
    // Earnings start from zero here, so that the amounts on the end screens are those of this
    // level alone.
    if (GameData::instance) GameData::instance->ResetMoneyLevel();
    countdowns.reserve(kCountdownsKept);  // the victory screen's count-up joins it mid-level
    _Countdown::_Reserve();               // and its timer takes this room
    // The crash, the finish line and the last level's fireworks are cloned during play.
    Prewarm(impactEffect);
    Prewarm(endLevelEffect);
    if (GameUi* ui = GameUi::Of(*this)) Prewarm(ui->endScreens().fireworkEffect, kFireworksAlive);
}

void PlayerController::Fields(FieldReader& r) {
    r.Field("impactEffect", impactEffect);
    r.Field("endLevelEffect", endLevelEffect);
}

void PlayerController::FixedUpdate() {
    // Whichever of FixedUpdate and Update runs first settles the crash; the other then finds
    // crashPending_ cleared and does nothing.
    SettleCrash();
}

void PlayerController::Update() {
    SettleCrash();
    if (isDeath) CheckGameOverVideo();
}

bool PlayerController::LevelEnded() const {
    return GameController::instance && GameController::instance->isEnded;
}

// Looked up anew on each call. A car without both levels of children gives null, and the callers
// then skip their effect instead of failing.
GameObject* PlayerController::CarPicture() const {
    Transform& t = transform();
    if (t.childCount() == 0) return nullptr;
    Transform* car = t.GetChild(0);
    if (car->childCount() == 0) return nullptr;
    return car->GetChild(0)->gameObject();
}

SpriteRenderer* PlayerController::CarSprite() const {
    GameObject* pic = CarPicture();
    return pic ? pic->GetComponent<SpriteRenderer>() : nullptr;
}

Animator* PlayerController::CarAnimator() const {
    GameObject* pic = CarPicture();
    return pic ? pic->GetComponent<Animator>() : nullptr;
}

SpriteRenderer* PlayerController::BrakeLightSprite() const {
    if (!PlayerMove::instance || !PlayerMove::instance->brakeLight) return nullptr;
    return PlayerMove::instance->brakeLight->GetComponent<SpriteRenderer>();
}

void PlayerController::Vibrate() const {
    // The stored setting is inverted: 0 lets the phone vibrate and other values keep it still.
    // Without a GameData there is no vibration either.
    if (GameData::instance && GameData::instance->GetVibrate() == 0) Vibration::Vibrate(kVibrateMs);
}

void PlayerController::SetCarControl(bool on) {
    if (PlayerMove::instance) PlayerMove::instance->SetEnabled(on);
    if (auto* box = GetComponent<BoxCollider2D>()) box->SetEnabled(on);
}

// Runs for a lost level as well as for a finished one; the score sent is the stored level number.
void PlayerController::ReportLevel() {
    if (!TaviSDK::instance) return;
    TaviSDK::instance->ShowFullScreen();
    TaviSDK::instance->ReportScore("HighScore", static_cast<std::int64_t>(StoredLevel()));
}

void PlayerController::OnCollisionEnter2D(Collision2D& collision) {
    GameObject* hit = collision.gameObject;
    // The first obstacle wins: while a crash is pending further contacts are dropped, so crashHit_
    // keeps the object that was touched first.
    if (!hit || LevelEnded() || crashPending_) return;
    if (hit->tag != "Obstacle" && hit->tag != "Obstacle_AI") return;
    crashPending_ = true;
    crashHit_ = hit;
    // The car stops at once; its collider stays on until the step's other contacts are in.
    if (PlayerMove::instance) PlayerMove::instance->SetEnabled(false);
}

// Undoes what OnCollisionEnter2D did, including the stop, so that the car can roll on past the
// finish line. It works only until SettleCrash has run; after that the game-over routine has been
// started and this returns at once.
void PlayerController::CancelCrash() {
    if (!crashPending_) return;
    crashPending_ = false;
    crashHit_ = nullptr;
    if (PlayerMove::instance) PlayerMove::instance->SetEnabled(true);
}

void PlayerController::SettleCrash() {
    if (!crashPending_) return;
    crashPending_ = false;
    // Taken out before the reference is cleared. If it is null there is nothing to fade or stop,
    // but the impact effect and the game over still follow.
    GameObject* hit = crashHit_.get();
    crashHit_ = nullptr;
    if (hit && hit->tag == "Obstacle") {
        // The stream car glides on and is recycled by its end trigger.
        if (auto* s = SpriteOf(hit)) Tweens().Fade(s, 0, 1);
    } else if (hit) {
        if (auto* s = SpriteOf(hit)) Tweens().Fade(s, 0, 1);
        // The path car is the hit object's grandparent: it stops where it was hit.
        Transform* parent = hit->transform().parent();
        Transform* grand = parent ? parent->parent() : nullptr;
        if (grand)
            if (auto* move = grand->gameObject()->GetComponent<ObstacleMove>())
                move->SetEnabled(false);
        StartCoroutine(waitForDestroyObstacleAI(hit));
    }
    InitImpactEffect();
    StartCoroutine(CheckGameOver());
}

Routine PlayerController::waitForDestroyObstacleAI(Ref<GameObject> object) {
    // As long as the fade started in SettleCrash, so the object goes when it can no longer be
    // seen. The reference is a by-value parameter, which keeps it in the coroutine's frame across
    // the wait, and it is tested afterwards because the object may be gone by then.
    co_await Wait(1.0f);
    if (object) Destroy(object.get());
}

void PlayerController::InitImpactEffect() {
    Vibrate();
    // Set when the continue offer is shown and cleared by PlayerMove::DeActiveMove. While it is
    // set a crash only vibrates.
    if (isImpact) return;
    Play("carcrash");
    if (impactEffect) Instantiate(impactEffect, transform().position(), 0);
    if (auto* s = CarSprite()) Tweens().Fade(s, 0, 1);
    if (auto* s = BrakeLightSprite()) Tweens().Fade(s, 0, 1);
}

Routine PlayerController::CheckGameOver() {
    if (GameController::instance) {
        GameController::instance->SetState(GameController::GAMEOVER);
        GameController::instance->isEnded = true;
    }
    ReportLevel();
    // The car stops here and no later step can report another crash.
    SetCarControl(false);
    Vec3 p = transform().position();
    // Kept for SetImpactPosition, which puts the car back here after a watched video.
    getDeahtPos = {p.x, p.y};
    // Readiness is asked here for the length of the wait and again in ShowVideoReward for the
    // choice of screen, so the two answers can differ: a video that becomes ready during the short
    // 0.15 s wait still brings the offer.
    co_await Wait(VideoReady() ? kWaitWithVideo : kWaitNoVideo);
    ShowVideoReward();
}

void PlayerController::ShowVideoReward() {
    GameUi* ui = GameUi::Of(*this);
    Text* earnings = ui ? ui->endScreens().moneyGameOverNormalText : nullptr;
    if (VideoReady()) {
        if (isImpact) return;
        Play("timing");
        // From here on Update drains the time bar through CheckGameOverVideo, until the bar is
        // empty.
        isDeath = true;
        isImpact = true;
        UIScreens::Show("GameOver_Video", "Uncategorized");
        ReportOutcome("gameover");
        if (ui) ui->GetMoneyGameOverVideoText();
        // This fills the label of the plain game-over screen as well; the offer's own amount is
        // written by CheckGameOverVideo on each frame.
        WriteText(earnings, Dollars(LevelEarnings()));
        return;
    }
    UIScreens::Show("GameOver", "Uncategorized");
    ReportOutcome("gameover");
    if (ui) ui->GetMoneyGameOverText();
    WriteText(earnings, Dollars(LevelEarnings()));
    // The engine loop falls silent.
    if (AudioController::instance) AudioController::instance->CarStopSound();
}

void PlayerController::CheckGameOverVideo() {
    GameUi* ui = GameUi::Of(*this);
    if (!ui) return;
    GameUi::EndScreens screens = ui->endScreens();
    Image* bar = screens.gameOverTimingImg;
    // At 60 frames a second a step takes 0.3 / 60 = 0.005 off the bar, so a full one is empty
    // after 200 frames.
    if (bar) bar->SetFillAmount(bar->fillAmount() - kTimingDrain * Time::deltaTime());
    WriteText(screens.moneyGameOverVideo, Dollars(LevelEarnings()));
    // The exact comparison needs SetFillAmount to stop at 0: a bar at 0.003 less a step of 0.005
    // has to read 0, not -0.002, or the offer would never close.
    if (!bar || bar->fillAmount() != 0) return;
    if (AudioController::instance) AudioController::instance->StopSound("timing");
    // Stops the calls from Update, so that what follows runs once for an expired offer.
    isDeath = false;
    if (screens.btnContinue)
        Tweens()
            .Scale(screens.btnContinue->gameObject(), Vec3{0, 0, 0}, 0.25f)
            .SetEase(Ease::InBack);
    // Only the restart is left.
    if (screens.btnRestartVideo) {
        Transform& t = screens.btnRestartVideo->transform();
        if (t.childCount() > 0) {
            GameObject* label = t.GetChild(0)->gameObject();
            // A label bound to a term gets the new term and so stays translated; only a plain Text
            // is given the English words.
            if (auto* bound = label->GetComponent<LocalizedText>())
                bound->SetTerm("TAP_TO_RESTART");
            else if (auto* text = label->GetComponent<Text>())
                text->SetText("TAP TO RESTART");
        }
    }
}

Routine PlayerController::CheckEndLevel() {
    if (GameController::instance) {
        GameController::instance->SetState(GameController::VICTORY);
        // isFinished makes PlayerMove aim for the crawl speed and leave the camera where it is,
        // while isEnded closes the level to further results.
        GameController::instance->isFinished = true;
        GameController::instance->isEnded = true;
    }
    // The car drops to 1 at once, from as much as 7.5. That is below PlayerMove's kSkidSpeed of 4,
    // so this braking leaves no skid marks.
    if (PlayerMove::instance) PlayerMove::instance->realSpeed = 1;
    InitEndLevelEffect();
    co_await Wait(kEndLevelWait);

    const int level = StoredLevel();
    const int count = LevelController::instance
                          ? static_cast<int>(LevelController::instance->listLevels.size())
                          : 0;
    // With 10 entries in the list, level 8 gets the victory screen and level 9 or above the end of
    // the game. Without a LevelController count is 0, and even level 0 ends the game, as 0 >= -1.
    if (level >= count - 1) {
        UIScreens::Show("EndGame", "Uncategorized");
        ReportOutcome("endgame");
        InvokeRepeating([this] { InitEndGameEffect(); }, kFireworkRate, kFireworkRate);
        // The last level ends here, without the money count-up of the victory screen.
        co_return;
    }
    UIScreens::Show("Victory", "Uncategorized");
    ReportOutcome("victory");
    if (GameUi* ui = GameUi::Of(*this)) {
        ui->GetMoneyVictoryText();
        WriteText(ui->endScreens().levelText, std::to_string(level));
        WriteText(ui->endScreens().moneyText, "0");
    }
    Countdown* countUp = _Countdown::_IntRUp(
        this,
        [this](int value) {
            // The screen is looked up at each tick, not captured, so a tick that finds no GameUi
            // writes nothing.
            if (GameUi* ui = GameUi::Of(*this))
                WriteText(ui->endScreens().moneyText, Dollars(value));
        },
        0, static_cast<float>(LevelEarnings()), 1);
    if (countUp) {
        countUp->SetOverrideTimeScale(true);
        countdowns.push_back(countUp);
    }
    co_await Wait(0.5f);
    Play("money_counter");
}

void PlayerController::InitEndLevelEffect() {
    Vibrate();
    Vec3 p = transform().position();
    if (endLevelEffect) Instantiate(endLevelEffect, Vec3{p.x, p.y + 2, 0}, 0);
}

void PlayerController::InitEndGameEffect() {
    GameUi* ui = GameUi::Of(*this);
    const UnitDef* firework = ui ? ui->endScreens().fireworkEffect : nullptr;
    // Checked before the clone is made, so that no firework is left standing in the scene without
    // a camera to hang on.
    if (!firework || !PlayerMove::instance || !PlayerMove::instance->cam) return;
    Transform& cam = PlayerMove::instance->cam->transform();
    GameObject* fx = Instantiate(firework, transform().position(), 0);
    if (!fx) return;
    fx->transform().SetParent(&cam, true);
    Vec3 c = cam.position();
    // The spot is chosen around the camera's centre: for a camera at (10, 50), x falls between 8
    // and 13 and y between 51 and 54. Depth is taken from the car, because the camera itself
    // stands at kCameraDepth.
    float x = Random::Range(c.x - 2, c.x + 3);
    float y = Random::Range(c.y + 1, c.y + 4);
    fx->transform().SetPosition(Vec3{x, y, transform().position().z});
}

void PlayerController::ContinueAfterVideo() {
    UIScreens::Hide("GameOver_Video");
    UIScreens::Show("TapToContinue", "Uncategorized");
    if (CountDownTime::instance)
        StartCoroutine(CountDownTime::instance->waitForEnableContinuePanel());
    if (GameUi* ui = GameUi::Of(*this)) {
        GameUi::EndScreens screens = ui->endScreens();
        if (screens.btnContinue)
            Tweens()
                .Scale(screens.btnContinue->gameObject(), Vec3{0, 0, 0}, 0.15f)
                .SetEase(Ease::InBack);
        if (screens.circleTiming)
            Tweens()
                .Scale(screens.circleTiming->gameObject(), Vec3{0, 0, 0}, 0.15f)
                .SetEase(Ease::InBack);
    }
    // Besides switching the driving off this clears isImpact, without which a second crash would
    // show neither its effect nor another offer.
    if (PlayerMove::instance) PlayerMove::instance->DeActiveMove();
    SetImpactPosition();
}

void PlayerController::SetImpactPosition() {
    transform().SetPosition(Vec3{getDeahtPos.x, getDeahtPos.y, 0});
    // Only the root is set upright; the picture's heading along the road is kept on PlayerMove's
    // spriteTransform.
    transform().SetRotation(0);
    if (auto* s = CarSprite()) Tweens().Fade(s, 1, 0.1f);
    // The light returns to an alpha of 0.4, not to full. Whether it shows at all is decided by the
    // visible flag, which PlayerMove sets.
    if (auto* s = BrakeLightSprite()) Tweens().Fade(s, 0.4f, 1);
    if (auto* a = CarAnimator()) a->SetEnabled(true);
}

void PlayerController::EnablePlayerControll() {
    ReportOutcome("running");
    // Play goes on: the level can end again.
    if (GameController::instance) GameController::instance->isEnded = false;
    if (PlayerMove::instance) {
        PlayerMove::instance->SetEnabled(true);
        // PlayerMove has kept its iPath and distance through the crash, so the car goes on along
        // the route from where it stopped, starting at 0.7, the same as its crawl speed.
        PlayerMove::instance->realSpeed = kContinueSpeed;
    }
    // Switched off in CheckGameOver; without it the car would touch neither traffic nor the finish
    // line.
    if (auto* box = GetComponent<BoxCollider2D>()) box->SetEnabled(true);
    if (auto* a = CarAnimator()) a->SetEnabled(false);
    // Makes the picture fully opaque whatever alpha the fades or the animator left, which is why
    // it comes after the animator is disabled.
    if (auto* s = CarSprite()) s->color = Color{1, 1, 1, 1};
}

void PlayerController::OnTriggerEnter2D(Collider2D& other) {
    const std::string& tag = other.gameObject()->tag;
    // After the end the car may crawl over the lines again: they no longer count.
    const bool ended = LevelEnded();
    if (tag == "Start_Point" && !ended) {
        Vibrate();
        if (Level::instance && Level::instance->startTextAnm)
            Level::instance->startTextAnm->SetTrigger("Scale");
        if (ProgressBar::instance) ProgressBar::instance->CheckCurLevelBox();
        if (LevelController::instance) LevelController::instance->MoveDownProgressBar();
    }
    if (tag == "Finish_Point" && !ended) {
        // A crash in the same step loses: the car made it over the line.
        CancelCrash();
        if (GameData::instance) {
            GameData::instance->PlusLevel_SFS(1);
            if (GameData::instance->GetLevel_SFS() == 2) GameData::instance->Resetevel_SFS();
        }
        Play("victory");
        Vibrate();
        if (Level::instance && Level::instance->finishTextAnm)
            Level::instance->finishTextAnm->SetTrigger("Scale");
        if (ProgressBar::instance) ProgressBar::instance->CheckNextLevelBox();
        StartCoroutine(CheckEndLevel());
        ReportLevel();
    }
    // The horns do not look at ended, so they still sound when the car crawls past them after the
    // finish.
    if (tag == "Car_Horn" && AudioController::instance)
        AudioController::instance->PlaySoundCarHorn("car_horn");
    if (tag == "Train_Horn" && AudioController::instance)
        AudioController::instance->PlaySoundCarHorn("train_horn");
}
