#pragma once
#include <vector>

#include "engine/content/ContentError.h"

class ContentDb;

// Part of the one content check: every term a LocalizedText names exists in every language
// table, and every fixed text of the UI is bound to a term. Appends one problem per fault.
void CheckTextBindings(const ContentDb& db, std::vector<ContentError>& problems);
