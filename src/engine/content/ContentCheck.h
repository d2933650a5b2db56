#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

class ContentDb;

// The one content check that start-up and --check-content both run: loads everything under
// root into db, then checks all of it together and returns every problem it finds (empty: the
// content is fine). Never throws for bad content.
std::vector<ContentError> LoadAndCheckContent(ContentDb& db, const std::string& root);
