/*
 * Looks into a template's authored definition, not a clone, to tell whether its root or one direct
 * child carries a given component. Grandchildren are out of its reach.
 */
#include "gameplay/TemplateShape.h"

#include <string_view>

namespace TemplateShape {

bool Has(Template t, int child, const char* type) {
    // A null template or one without roots counts as not having the component. Only the first root
    // is examined.
    if (!t || t->roots.empty()) return false;
    const ObjectDef& root = t->roots.front();
    if (child >= static_cast<int>(root.children.size())) return false;
    // Any negative child means the root itself. With three children, 0 to 2 pick a child and 3 has
    // already returned false.
    const ObjectDef& o = child < 0 ? root : root.children[static_cast<size_t>(child)];
    for (const ComponentDef& c : o.components)
        if (c.type == std::string_view(type)) return true;
    return false;
}

}  // namespace TemplateShape
