#pragma once
#include "engine/core/Component.h"

// Placeholder until path traffic lands.
class ObstacleMove : public Component {};
