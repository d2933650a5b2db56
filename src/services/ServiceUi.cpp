/*
 * Looks up parts of a services screen by object name and attaches click handlers to them. A null
 * root is accepted and counts as nothing found.
 */
#include "services/ServiceUi.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// Searches depth first, parent before children: a match deep under the first child wins over the
// second child itself.
GameObject* ServiceUi::Find(GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->name == name) return root;
    for (Transform* c : root->transform().children())
        if (GameObject* found = Find(c->gameObject(), name)) return found;
    return nullptr;
}

// Looks only at the first object of that name; if it has no Text the answer is null, even if a
// later namesake has one.
Text* ServiceUi::FindText(GameObject* root, std::string_view name) {
    GameObject* o = Find(root, name);
    return o ? o->GetComponent<Text>() : nullptr;
}

bool ServiceUi::OnClick(GameObject* root, std::string_view name, std::function<void()> fn) {
    if (!root) return false;
    std::vector<Button*> buttons;
    root->GetComponentsInChildren(buttons);
    bool any = false;
    for (Button* b : buttons)
        if (b->gameObject()->name == name) {
            // Every button of that name gets its own copy of fn, so fn must not be moved here.
            b->AddListener(fn);
            any = true;
        }
    return any;
}
