/*
 * Steps the engine by a fixed 1/60 s per frame, however long a frame really takes. Run asks the
 * stop rule before each frame and ShootIfDue after it, both going by the count of finished frames.
 */
#include "app/HeadlessRunner.h"

#include <cstdio>

#include "app/StartupStamp.h"
#include "app/StopRule.h"
#include "engine/loop/Engine.h"
#include "engine/loop/RenderSystem.h"

HeadlessRunner::HeadlessRunner(Engine& engine, const StopRule& stop)
    : engine_(engine), stop_(stop) {}

void HeadlessRunner::SetScreenshot(std::string path, long long frame) {
    screenshotPath_ = std::move(path);
    screenshotFrame_ = frame;
}

bool HeadlessRunner::ShootIfDue() {
    if (screenshotPath_.empty() || shot_ || frames_ != screenshotFrame_) return true;
    shot_ = true;
    if (SaveScreenshot(engine_, screenshotPath_)) return true;
    std::fprintf(stderr, "farelane: cannot write the screenshot %s\n", screenshotPath_.c_str());
    return false;
}

int HeadlessRunner::Run() {
    // Frame 0 has to be tried here: inside the loop the count is already 1 at the first check.
    if (!ShootIfDue()) return 2;
    while (!stop_.Done(frames_)) {
        engine_.Frame(1.0 / 60.0);
        ++frames_;
        // A frame may run no fixed step, so this waits for one that does.
        if (!stamped_ && engine_.fixedStepsThisFrame() > 0) {
            stamped_ = true;
            StampStartup("first fixed step done");
        }
        if (!ShootIfDue()) return 2;
    }
    if (!screenshotPath_.empty() && !shot_) {
        std::fprintf(stderr,
                     "farelane: --at-frame %lld was never reached: the run ended after frame "
                     "%lld\n",
                     screenshotFrame_, frames_);
        return 2;
    }
    return 0;
}
