#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// A boxed argument of a platform call: Java int, long, String or long[].
using AndroidArg = std::variant<std::int32_t, std::int64_t, std::string, std::vector<std::int64_t>>;

// A handle on an Android platform object, reached through the bridge. Methods are called by
// name with a list of boxed arguments, as the platform's reflection would.
class AndroidJavaObject {
  public:
    virtual ~AndroidJavaObject() = default;
    // Calls a method that returns nothing (or whose answer the game ignores).
    virtual void Call(const std::string& method, const std::vector<AndroidArg>& args) = 0;
    // Calls a method that returns an object; null when it answers none.
    virtual std::unique_ptr<AndroidJavaObject> CallObject(const std::string& method,
                                                          const std::vector<AndroidArg>& args) = 0;
};
