#pragma once
#include <typeindex>

#include "engine/core/Object.h"

class Component;

namespace singleton_detail {
// Kept out of the template so that its users don't compile the engine's headers.
bool IsLive(const Component* c);
void LogSecondLive(std::type_index type, const char* outcome);
void SurviveLoads(Component& c);
void DestroyObject(Component& c);
}  // namespace singleton_detail

// The one way to reach a controller: T::instance, a checked handle that reads as null once its
// object is gone. Mixed into the component, which registers in Awake by one of three rules:
//   class GameController : public Component, public Singleton<GameController> { ... };
//   void GameController::Awake() { RegisterInstance(); }
template <class T>
class Singleton {
  public:
    static inline Ref<T> instance;

  protected:
    // One live instance per scene load: this one registers. Another one still alive means the
    // scene was authored with two; that is logged, and the newer one takes over.
    void RegisterInstance() {
        T* self = static_cast<T*>(this);
        if (Other(self)) singleton_detail::LogSecondLive(typeid(T), "the newer one takes over");
        instance = self;
    }

    // Lives for the whole run: the first one registers and survives scene loads; the copy that
    // every later load brings destroys its object (the end of the frame) and gets false.
    bool RegisterSurvivor() {
        T* self = static_cast<T*>(this);
        if (Other(self)) {
            singleton_detail::DestroyObject(*self);
            return false;
        }
        instance = self;
        singleton_detail::SurviveLoads(*self);
        return true;
    }

    // The first one stays registered; a later one gets false and stays unregistered. Logging is
    // the caller's, whose line may be fixed.
    bool RegisterFirst() {
        T* self = static_cast<T*>(this);
        if (Other(self)) return false;
        instance = self;
        return true;
    }

  private:
    static bool Other(const T* self) {
        const T* current = instance.get();
        return current && current != self && singleton_detail::IsLive(current);
    }
};
