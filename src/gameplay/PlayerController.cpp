#include "gameplay/PlayerController.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(PlayerController);
