#include "gameplay/PlayerController.h"

#include "engine/ComponentRegistry.h"

REGISTER_COMPONENT(PlayerController);
