#include "engine/languages/TextBindingCheck.h"

#include "engine/content/ContentDb.h"

void CheckTextBindings(const ContentDb& db, std::vector<ContentError>& problems) {
    (void)db;
    (void)problems;
}
