#pragma once
#include <memory>
#include <string>

#include "services/AndroidJavaObject.h"

// A handle on an Android platform class.
class AndroidJavaClass {
  public:
    virtual ~AndroidJavaClass() = default;
    // The value of a static field that holds an object; null when it holds none.
    virtual std::unique_ptr<AndroidJavaObject> GetStaticObject(const std::string& field) = 0;
};
