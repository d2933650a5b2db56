#pragma once
#include <jni.h>

#include <memory>
#include <string>

#include "services/AndroidBridge.h"

// The Android back-end of the bridge: plain JNI on the app's Java VM. Handles hold global
// references, so they stay valid across frames and threads.
class JniAndroidBridge : public AndroidBridge {
  public:
    explicit JniAndroidBridge(JavaVM* vm) : vm_(vm) {}
    std::unique_ptr<AndroidJavaClass> FindClass(const std::string& name) override;

    // The calling thread's JNI environment, attaching the thread if it is new to the VM.
    JNIEnv* Env() const;
    // Clears a pending Java exception, logging it; true if there was one.
    bool Failed(JNIEnv* env, const std::string& what) const;

  private:
    JavaVM* vm_;
};
