#pragma once
#include <vector>

#include "engine/content/ContentError.h"

class ContentDb;

// Part of the content check: every sprite a component names ("sprite") has its picture,
// sprites/NAME.svg or .png, spelt exactly so.
void CheckSprites(const ContentDb& db, std::vector<ContentError>& problems);
