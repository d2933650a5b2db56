#include "services/AdConsent.h"

#include "engine/platform/Trace.h"

void AdConsent::Open() {
    Debug::Log("AdConsent: open");
}
