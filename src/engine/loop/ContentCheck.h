#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

class ContentDb;
class Localization;

// The one content check that start-up and --check-content both run: loads everything under
// root into db (and the language tables into *languages, or only checked where that is null),
// then checks all of it together and returns every problem it finds, grouped by file, one per
// place (empty: the content is fine). Never throws for bad content, and no file can crash it.
std::vector<ContentError> LoadAndCheckContent(ContentDb& db, const std::string& root,
                                              Localization* languages = nullptr);

// What a run needs before its first frame, for runs that build few of the units (headless):
// the units are listed and parsed when first built (ContentDb::LoadOnDemand), the other files
// and the language tables loaded and checked; the cross-checks of the units are left to
// --check-content. A fault in a unit file shows when that file is parsed.
std::vector<ContentError> LoadContentForRun(ContentDb& db, const std::string& root,
                                            Localization* languages = nullptr);
