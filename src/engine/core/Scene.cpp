/*
 * Owns a scene's objects and decides when their components' hooks run. Objects are made unbuilt,
 * filled in, and then Build runs Awake and OnEnable, while Start waits in a queue for Flush.
 * Destroy marks at once but leaves the removal to Flush, which alternates between destroying and
 * starting until both queues are empty. Removal leaves null gaps in the component lists, and Flush
 * closes them at its end, so the update loops must skip nulls. Destroyed objects go to a spare
 * list from which CreateUnbuilt takes first.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

Scene::Scene() = default;
Scene::~Scene() {
    Clear();
    routines_.Clear();
}

// Each key has one slot, and a later offer replaces the earlier one. The owner is kept along with
// the face so that FindOffer can tell when the face may no longer be used.
void Scene::SetOffer(const void* key, void* face, const Object& owner) {
    for (OfferSlot& o : offers_)
        if (o.key == key) {
            o.face = face;
            o.owner = &owner;
            return;
        }
    offers_.push_back({key, face, &owner});
}

void* Scene::FindOffer(const void* key) const {
    for (const OfferSlot& o : offers_)
        if (o.key == key) return o.owner.get() ? o.face : nullptr;
    return nullptr;
}

void* Scene::FindKept(const void* key) const {
    for (const auto& [k, p] : kept_)
        if (k == key) return p.get();
    return nullptr;
}

void Scene::NotInEngine(const char* what) {
    std::fprintf(stderr, "farelane: the scene's %s asked for on a scene no engine runs\n", what);
    std::abort();
}

namespace {
// A depth equal to the size adds one list. Growing a deque at its end keeps references to its
// elements valid, so lists in use by outer callers stay where they are.
std::vector<GameObject*>& ListAt(std::deque<std::vector<GameObject*>>& lists, size_t depth) {
    if (depth == lists.size()) lists.emplace_back();
    return lists[depth];
}
}  // namespace

// The list is picked before the body raises the depth, so a nested Scratch gets the next one: the
// two in an outermost Build take depths 0 and 1. Clearing drops the pointers of the last use but
// keeps the capacity.
Scene::Scratch::Scratch(Scene& s) : list(ListAt(s.scratch_, s.scratchDepth_)), scene_(s) {
    ++s.scratchDepth_;
    list.clear();
}

// Runs no hooks: built_ is false for new and reused objects alike, so Attach holds Awake back
// until Build.
GameObject* Scene::CreateUnbuilt(std::string_view name, Transform* parent) {
    if (spare_.empty()) {
        objects_.push_back(std::make_unique<GameObject>(this, std::string(name)));
    } else {
        objects_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        objects_.back()->Reuse(name);
    }
    GameObject* obj = objects_.back().get();
    // DestroyNow finds the object in objects_ by this index.
    obj->sceneIndex_ = objects_.size() - 1;
    // An object is either in its parent's child list or in roots_, not in both.
    if (parent) {
        obj->transform_.parent_ = parent;
        parent->children_.push_back(&obj->transform_);
    } else {
        roots_.push_back(obj);
    }
    return obj;
}

GameObject* Scene::CreateObject(std::string_view name, Transform* parent) {
    GameObject* obj = CreateUnbuilt(name, parent);
    Build(obj);
    return obj;
}

void Scene::Build(GameObject* root) {
    // Mark the whole hierarchy built first, so hooks of the first object see the others ready.
    // The order is taken before any hook runs: hooks may add or move objects.
    Scratch pending(*this), ordered(*this);
    std::vector<GameObject*>& stack = pending.list;
    std::vector<GameObject*>& order = ordered.list;
    stack.push_back(root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->built_ = true;
        order.push_back(o);
        auto& ch = o->transform_.children_;
        // Pushed in reverse so that the first child is popped first. If A has children B and C,
        // and B has child D, the order is A, B, D, C.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    for (GameObject* o : order) {
        // Checked at each object's turn, because hooks of earlier ones may have deactivated or
        // destroyed it.
        if (!o->activeInHierarchy() || o->destroyRequested()) continue;
        // The size is read anew each time, as a hook may add components. Attach has already woken
        // those, and AwakeAndEnable does not repeat a hook that ran.
        for (size_t i = 0; i < o->components_.size(); ++i) AwakeAndEnable(o->components_[i].get());
    }
}

// Removes an object that was never built at once, without the queue. Its components never awoke,
// so Retire calls neither OnDisable nor OnDestroy on them.
void Scene::Discard(GameObject* root) {
    assert(!root->built_);
    MarkDestroy(root);
    DestroyNow(root);
}

// Reserves on top of the current sizes, as if every new component had both update hooks and needed
// a Start.
void Scene::KeepRoom(size_t components) {
    components_.reserve(components_.size() + components);
    fixedUpdates_.reserve(fixedUpdates_.size() + components);
    updates_.reserve(updates_.size() + components);
    startQueue_.reserve(startQueue_.size() + components);
}

// The stored indices let Unlist clear the entries without a search. hooks_ must be set before this
// call, or the component is left out of the update lists.
void Scene::RegisterComponent(Component* c) {
    c->sceneIndex_ = static_cast<std::uint32_t>(components_.size());
    components_.push_back(c);
    if (c->hooks_ & kHookFixedUpdate) {
        c->fixedIndex_ = static_cast<std::uint32_t>(fixedUpdates_.size());
        fixedUpdates_.push_back(c);
    }
    if (c->hooks_ & kHookUpdate) {
        c->updateIndex_ = static_cast<std::uint32_t>(updates_.size());
        updates_.push_back(c);
    }
}

void Scene::AwakeAndEnable(Component* c) {
    if (c->destroyRequested()) return;
    if (!c->awoken_) {
        // Set before the call, so that an Awake which leads back here does not run twice.
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed or deactivated its own object; in the second case OnEnable
        // waits for the next activation.
        if (c->destroyRequested() || !c->gameObject()->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->onEnableCalled_) {
        c->onEnableCalled_ = true;
        c->OnEnable();
        // A component switched off and on again before its Start keeps its single place in the
        // queue.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c);
        }
    }
}

void Scene::PropagateActive(GameObject* obj, bool active) {
    if (!obj->built_) return;
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (c->destroyRequested()) continue;
        if (active) {
            AwakeAndEnable(c);
        } else {
            // OnDisable runs only to match an earlier OnEnable, so a component that was disabled
            // by itself gets no second call.
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
            routines_.StopAllOf(c);
        }
    }
    // A child that is inactive itself stays inactive either way. Hooks may change the children:
    // work on the list as it was.
    Scratch children(*this);
    for (Transform* t : obj->transform_.children_) children.list.push_back(t->gameObject());
    for (GameObject* c : children.list)
        if (c->activeSelf_) PropagateActive(c, active);
}

void Scene::EnableChanged(Component* c) {
    if (!c->gameObject()->built_ || !c->gameObject()->activeInHierarchy()) return;
    if (c->enabled_) {
        AwakeAndEnable(c);
    } else if (c->onEnableCalled_) {
        // Unlike deactivating the object, disabling a component does not stop its routines here.
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
}

void Scene::RootChanged(GameObject* obj) {
    bool isRoot = obj->transform_.parent_ == nullptr;
    auto it = std::find(roots_.begin(), roots_.end(), obj);
    // The search first makes repeated calls harmless: no object is listed twice.
    if (isRoot && it == roots_.end()) roots_.push_back(obj);
    if (!isRoot && it != roots_.end()) roots_.erase(it);
}

// Marks the whole subtree at once, so none of its hooks run on in the time before Flush removes
// it.
void Scene::MarkDestroy(GameObject* obj) {
    obj->destroyRequested_ = true;
    for (auto& c : obj->components_) c->destroyRequested_ = true;
    for (Transform* t : obj->transform_.children_) MarkDestroy(t->gameObject());
}

void Scene::Destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->destroyRequested()) return;
    if (delaySeconds > 0) {
        // The object is not marked yet and lives on normally. With a delay of 2 at game time 10,
        // Flush destroys it at 12, unless it has gone before then.
        delayed_.push_back({obj, Time::timeAsDouble() + delaySeconds});
        return;
    }
    MarkDestroy(obj);
    // Only the top object is queued; DestroyNow takes its descendants along.
    destroyQueue_.push_back(Ref<Object>(obj));
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyRequested()) return;
    c->destroyRequested_ = true;
    destroyQueue_.push_back(Ref<Object>(c));
}

void Scene::DontDestroyOnLoad(GameObject* obj) {
    Transform* t = &obj->transform();
    while (t->parent()) t = t->parent();
    // DestroyAllButPersistent looks only at roots, so the flag goes on the topmost parent and
    // keeps that whole hierarchy.
    t->gameObject()->persistent_ = true;
}

void Scene::DestroyAllButPersistent() {
    auto roots = roots_;
    for (GameObject* r : roots)
        if (!r->persistent_) Destroy(r);
}

// Searches every object in turn. Swap-removal shuffles objects_, so which of several active
// objects with the same name comes back is not fixed.
GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name == name && !o->destroyRequested() && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void Scene::FixedUpdateAll() {
    // Components made during the step wait for their Start; those are appended beyond n.
    const size_t n = fixedUpdates_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = fixedUpdates_[i];
        // An entry is null once its component has been retired and until Compact closes the gap.
        if (c && c->started_ && c->onEnableCalled_ && !c->destroyRequested()) c->FixedUpdate();
    }
}

void Scene::UpdateAll() {
    const size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updates_[i];
        if (c && c->started_ && c->onEnableCalled_ && !c->destroyRequested()) c->Update();
    }
}

namespace {
// Clears c's entry of a hook list, whatever its index says, so no dangling entry stays behind;
// firstGap keeps the lowest index cleared.
void Unlist(std::vector<Component*>& list, std::uint32_t index, Component* c, size_t& firstGap) {
    size_t at = index;
    if (!(index < list.size() && list[index] == c)) {
        auto it = std::find(list.begin(), list.end(), c);
        if (it == list.end()) return;
        at = static_cast<size_t>(it - list.begin());
    }
    // Nulled rather than erased, so the other entries keep their places and their stored indices
    // stay right until Compact.
    list[at] = nullptr;
    firstGap = std::min(firstGap, at);
}
}  // namespace

void Scene::Retire(Component* c) {
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
    // A component that never awoke gets no OnDestroy either.
    if (c->awoken_) c->OnDestroy();
    // Comes after the last hooks, so routines which those started on this component end too.
    routines_.StopAllOf(c);
    Unlist(components_, c->sceneIndex_, c, componentsGap_);
    if (c->hooks_ & kHookFixedUpdate) Unlist(fixedUpdates_, c->fixedIndex_, c, fixedUpdatesGap_);
    if (c->hooks_ & kHookUpdate) Unlist(updates_, c->updateIndex_, c, updatesGap_);
}

void Scene::DestroyComponentNow(Component* c) {
    Retire(c);
    GameObject* obj = c->gameObject();
    auto& v = obj->components_;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == c) {
            // The cached rectangle pointers must go before the erase frees the component they
            // point to.
            if (obj->rectComponent_ == c) {
                obj->rectTransform_ = nullptr;
                obj->rectComponent_ = nullptr;
            }
            v.erase(it);
            break;
        }
}

void Scene::DestroyNow(GameObject* obj) {
    // Children first, last child first, then the object itself; the last hooks are OnDisable and
    // OnDestroy.
    {
        Scratch children(*this);
        // Works on a copy, since each child leaves this list as it is destroyed.
        for (Transform* t : obj->transform_.children_) children.list.push_back(t->gameObject());
        for (auto it = children.list.rbegin(); it != children.list.rend(); ++it) DestroyNow(*it);
    }
    // All components run their last hooks before any is freed, which happens in the object's own
    // Retire below.
    for (auto& c : obj->components_) Retire(c.get());
    obj->transform_.DetachFromParent();
    auto r = std::find(roots_.begin(), roots_.end(), obj);
    if (r != roots_.end()) roots_.erase(r);
    // Swap-remove: the order of objects_ carries no meaning. The object is kept for reuse.
    size_t i = obj->sceneIndex_;
    // Destroying A in [A, B, C] gives [C, B, A]; C takes index 0 and A is popped. An object
    // already last is swapped with itself.
    if (i < objects_.size() && objects_[i].get() == obj) {
        std::swap(objects_[i], objects_.back());
        objects_[i]->sceneIndex_ = i;
        std::unique_ptr<GameObject> gone = std::move(objects_.back());
        objects_.pop_back();
        // Releases the id, so old handles read null before the object can be reused.
        gone->Retire();
        spare_.push_back(std::move(gone));
    }
}

// Entries before the first gap do not move and keep their indices. [a, null, b, c] with firstGap 1
// becomes [a, b, c], and only b and c are renumbered, to 1 and 2.
void Scene::Compact(std::vector<Component*>& list, std::uint32_t Component::*index,
                    size_t& firstGap) {
    if (firstGap >= list.size()) {
        firstGap = kNoGap;
        return;
    }
    const auto from = list.begin() + static_cast<std::ptrdiff_t>(firstGap);
    list.erase(std::remove(from, list.end(), nullptr), list.end());
    for (size_t i = firstGap; i < list.size(); ++i) list[i]->*index = static_cast<std::uint32_t>(i);
    firstGap = kNoGap;
}

// Must not be called from within FixedUpdateAll or UpdateAll: they fix their length beforehand,
// and compacting would shorten the list under them.
bool Scene::Flush(double now) {
    bool any = false;
    for (size_t i = 0; i < delayed_.size();) {
        // The small tolerance lets summed frame times that fall just short of the due time still
        // count. Objects due now join destroyQueue_ and go in the loop below.
        if (now + 1e-6 >= delayed_[i].at) {
            if (GameObject* o = delayed_[i].obj.get()) Destroy(o);
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Hooks may queue more work, so a component added in a Start gets its own Start in this same
    // call, one pass later.
    while (!destroyQueue_.empty() || !startQueue_.empty()) {
        any = true;
        // The swap leaves hooks a separate queue to append to while this one is being walked.
        destroying_.swap(destroyQueue_);
        destroyQueue_.clear();
        if (destroyQueue_.capacity() < destroying_.capacity())
            destroyQueue_.reserve(destroying_.capacity());
        for (auto& ref : destroying_) {
            Object* o = ref.get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else
                DestroyComponentNow(static_cast<Component*>(o));
        }
        destroying_.clear();
        starting_.swap(startQueue_);
        startQueue_.clear();
        // The two lists trade places every pass: each keeps the room of the longest, so a
        // burst of new components during play (a clone) finds room in either.
        if (startQueue_.capacity() < starting_.capacity())
            startQueue_.reserve(starting_.capacity());
        for (auto& ref : starting_) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared even if Start is skipped below, so a component disabled in the meantime can
            // be queued again by its next OnEnable.
            c->startQueued_ = false;
            if (c->started_ || c->destroyRequested() || !c->onEnableCalled_) continue;
            c->started_ = true;
            c->Start();
        }
        starting_.clear();
    }
    Compact(components_, &Component::sceneIndex_, componentsGap_);
    Compact(fixedUpdates_, &Component::fixedIndex_, fixedUpdatesGap_);
    Compact(updates_, &Component::updateIndex_, updatesGap_);
    return any;
}

void Scene::Clear() {
    // A copy, because DestroyNow erases from roots_. Roots go last to first and at once, without
    // the queue.
    auto roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        MarkDestroy(*it);
        DestroyNow(*it);
    }
    offers_.clear();
    objects_.clear();
    spare_.clear();
    roots_.clear();
    components_.clear();
    fixedUpdates_.clear();
    updates_.clear();
    componentsGap_ = fixedUpdatesGap_ = updatesGap_ = kNoGap;
    // Starts and destructions that the last hooks asked for are dropped, not carried out.
    startQueue_.clear();
    destroyQueue_.clear();
    delayed_.clear();
}
