#pragma once
#include <memory>
#include <string>

#include "services/AndroidJavaClass.h"

// The way from game code to Android platform objects. The Android port installs its JNI
// back-end at start-up; desktop and headless runs use one that records the calls.
class AndroidBridge {
  public:
    virtual ~AndroidBridge() = default;
    // A handle on the class of this fully qualified name ("org.farelane.app.FareLaneActivity"),
    // or null when there is none.
    virtual std::unique_ptr<AndroidJavaClass> FindClass(const std::string& name) = 0;

    // The installed bridge; the recording one until another is set.
    static AndroidBridge& Get();
    // Installs a bridge (not owned); null goes back to the recording one.
    static void Set(AndroidBridge* bridge);

  private:
    static inline AndroidBridge* current_ = nullptr;
};
