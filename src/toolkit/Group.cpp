/*
 * One pass sets both states, so no earlier selection has to be remembered; references that resolve
 * to null are skipped.
 */
#include "toolkit/Group.h"

#include "engine/content/FieldReader.h"
#include "engine/core/GameObject.h"

void Group::Show(const std::string& _name) {
    for (const Ref<GameObject>& ref : enemyImagesObjects)
        if (GameObject* o = ref.get()) o->SetActive(o->name == _name);
}

void Group::Fields(FieldReader& r) {
    r.Field("enemyImagesObjects", enemyImagesObjects);
}
