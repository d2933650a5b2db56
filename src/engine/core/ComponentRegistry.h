#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

// Maps the "type" names used in content to component factories.
class ComponentRegistry {
  public:
    using Factory = std::unique_ptr<Component> (*)();
    static ComponentRegistry& Get();
    void Add(const char* name, Factory f, std::type_index type);
    Factory Find(const std::string& name) const;
    // Registered name of a component type (for messages), or the C++ name.
    std::string NameOf(std::type_index type) const;
    // Every registered name, sorted (--list-components).
    std::vector<std::string> Names() const;

    template <class T>
    struct Registrar {
        explicit Registrar(const char* name) {
            Get().Add(
                name,
                [] {
                    auto c = std::unique_ptr<Component>(new T());
                    c->hooks_ = HooksOf<T>();
                    return c;
                },
                typeid(T));
        }
    };

  private:
    std::map<std::string, Factory> factories_;
    std::unordered_map<std::type_index, std::string> names_;
};

// In the component's .cpp: REGISTER_COMPONENT(PlayerMove)
#define REGISTER_COMPONENT(T) static const ComponentRegistry::Registrar<T> registrar_##T(#T)
