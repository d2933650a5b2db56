/*
 * Moves the car along the level's chain of paths, one physics step at a time. Each step chooses a
 * target speed, lets realSpeed follow it, adds the ground covered to distance and places the car
 * there on the current path. Placing the car also refreshes heading_, which the camera's target is
 * built from, so the camera has to come last. PlayerController steps in from outside by enabling
 * or disabling the component and by setting realSpeed.
 */
#include "gameplay/PlayerMove.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "gameplay/GameController.h"
#include "gameplay/Level.h"
#include "gameplay/PlayerController.h"
#include "gameplay/_SpeedControll.h"
#include "toolkit/AudioController.h"

REGISTER_COMPONENT(PlayerMove);

void PlayerMove::Fields(FieldReader& r) {
    r.Field("leftTrail", leftTrail);
    r.Field("rightTrail", rightTrail);
    r.Field("brakeLight", brakeLight);
    r.Field("cam", cam);
    r.Field("spriteTransform", spriteTransform);
}

void PlayerMove::Awake() {
    RegisterInstance();
}

void PlayerMove::Start() {
    iPath = 0;
    realSpeed = 0;
}

void PlayerMove::ActiveMove() {
    moveActivated = true;
}

void PlayerMove::DeActiveMove() {
    moveActivated = false;
    if (PlayerController::instance) PlayerController::instance->isImpact = false;
}

void PlayerMove::SetBrakeLight(bool on) {
    if (!brakeLight) return;
    if (auto* sprite = brakeLight->GetComponent<SpriteRenderer>()) sprite->visible = on;
}

void PlayerMove::SetSkid(bool on) {
    skid_ = on;
    if (leftTrail) leftTrail->emitting = on;
    if (rightTrail) rightTrail->emitting = on;
}

void PlayerMove::FixedUpdate() {
    ++step_;
    GameController* game = GameController::instance.get();
    bool held = game && (game->isPickUp || game->isDestination);
    bool finished = game && game->isFinished;
    AudioController* audio = AudioController::instance.get();

    if (drive_.Driving(moveActivated) && !held && !finished) {
        targetSpeed = kCruiseSpeed;
        SetBrakeLight(false);
        // Never cleared here: until the first press the car stands still, afterwards letting go
        // only slows it to a crawl.
        isFirstTouch = true;
        if (audio) audio->CarMoveSound();
    } else {
        targetSpeed = kCrawlSpeed;
        SetBrakeLight(true);
        if (audio) audio->CarSlowSound();
    }

    Level* level = Level::instance.get();
    // A held car stands still although its target is the crawl speed, because distance is not
    // advanced. This code leaves realSpeed alone meanwhile.
    if (!isFirstTouch || held || !level || level->pathCreator.empty()) {
        TraceStep();
        return;
    }

    _SpeedControll::FloatFollow(targetSpeed, realSpeed, kSpeedStep);
    distance += realSpeed * Time::deltaTime();
    // The exact float comparison works because targetSpeed is assigned from this very constant.
    // Marks are drawn only while braking from above 4.
    SetSkid(targetSpeed == kCrawlSpeed && realSpeed > kSkidSpeed);

    const PathCreator* path = level->pathCreator[static_cast<size_t>(iPath)].get();
    if (path && distance >= path->length()) {
        // What ran past the end of the old path is dropped: the next one starts at 0.
        iPath = iPath + 1 >= static_cast<std::int32_t>(level->pathCreator.size()) ? 0 : iPath + 1;
        distance = 0;
        // Taken again because the car is placed with it below. With three paths iPath runs 0, 1, 2
        // and back to 0.
        path = level->pathCreator[static_cast<size_t>(iPath)].get();
    }
    if (path) SetCarPosition(*path, distance);
    TraceStep();

    if (finished || !cam || !path) return;
    // The camera looks ahead of the car along the road, the more the faster it goes, so that
    // traffic crossing ahead shows in time.
    Vec3 car = transform().position();
    // At 7.5 the camera looks 3 units ahead, at the crawl speed of 0.7 only 0.28.
    float lead = kCameraLead * realSpeed / kCruiseSpeed;
    Tweens().Move(cam.get(), {car.x + heading_.x * lead, car.y + heading_.y * lead, kCameraDepth},
                  kCameraTween);
}

void PlayerMove::SetCarPosition(const PathCreator& path, float d) {
    Vec3 point;
    float rotation;
    path.GetPoseAtDistance(d, point, rotation, EndOfPathInstruction::Loop, &cursor_, &heading_);
    transform().SetPosition(point);
    // Only the picture turns with the road; the root keeps its rotation.
    if (spriteTransform) spriteTransform->transform().SetRotation(rotation);
}

void PlayerMove::TraceStep() {
    Trace& trace = Engine::Get().trace();
    if (!trace.carTrace || !trace.wanted()) return;
    Vec3 p = transform().position();
    trace.Emit("car", {{"step", step_},
                       {"iPath", iPath},
                       {"distance", distance},
                       {"realSpeed", realSpeed},
                       {"targetSpeed", targetSpeed},
                       {"skid", skid_},
                       {"x", p.x},
                       {"y", p.y}});
}
