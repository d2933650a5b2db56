/*
 * Steps a value towards a target by a fixed amount per call and clamps at the target.
 */
#include "gameplay/_SpeedControllObstacle.h"

void _SpeedControllObstacle::FloatFollow(float target, float& current, float speed) {
    if (current == target) return;
    if (current < target) {
        current += speed;
        // From 9 towards 10 at speed 3 the sum is 12, which is cut back to 10.
        if (current > target) current = target;
    } else {
        current -= speed;
        if (current < target) current = target;
    }
}
