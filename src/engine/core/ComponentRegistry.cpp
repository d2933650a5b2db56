/*
 * Maps component type names to factories, and C++ types back to names, in one shared registry
 * built on first use.
 */
#include "engine/core/ComponentRegistry.h"

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::Add(const char* name, Factory f, std::type_index type) {
    // A name added again gets the new factory, whereas a type added under a second name keeps its
    // first one for NameOf.
    factories_[name] = f;
    names_.emplace(type, name);
}

ComponentRegistry::Factory ComponentRegistry::Find(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(std::type_index type) const {
    auto it = names_.find(type);
    return it == names_.end() ? type.name() : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(factories_.size());
    for (const auto& [name, factory] : factories_) names.push_back(name);
    return names;
}
