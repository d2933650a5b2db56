#pragma once
#include "engine/content/ContentDb.h"

// Checks of a template's authored shape, for code that reaches into a clone by child index:
// a wrong template then fails at load instead of showing nothing in play.
namespace TemplateShape {
// True when the template's root (child -1) or its root's child number child has a component
// of the registered type.
bool Has(Template t, int child, const char* type);
}  // namespace TemplateShape
