/*
 * Loads and validates the content, turning a thrown ContentError into a returned problem; text
 * bindings are checked only once both steps pass.
 */
#include "engine/content/ContentCheck.h"

#include "engine/content/ContentDb.h"
#include "engine/languages/TextBindingCheck.h"

std::vector<ContentError> LoadAndCheckContent(ContentDb& db, const std::string& root) {
    std::vector<ContentError> problems;
    try {
        db.Load(root);
        db.Validate();
    } catch (const ContentError& e) {
        problems.push_back(e);
        return problems;
    }
    CheckTextBindings(db, problems);
    return problems;
}
