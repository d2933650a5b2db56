#pragma once
#include <jni.h>

#include <string>

class JniAndroidBridge;

// A Java class of the app whose static methods a back-end calls: found once (on a thread that
// can find the app's classes, the main one) and held by a global reference.
class JniStaticClass {
  public:
    JniStaticClass(const JniAndroidBridge& bridge, const char* name);
    ~JniStaticClass();
    JniStaticClass(const JniStaticClass&) = delete;
    JniStaticClass& operator=(const JniStaticClass&) = delete;

    jclass get() const { return class_; }
    const JniAndroidBridge& bridge() const { return bridge_; }
    // The static method, or null (logged) when the class or the method is missing.
    jmethodID Method(JNIEnv* env, const char* name, const char* signature) const;
    // Calls a static method with no result; false (logged) if it is missing or threw.
    bool CallVoid(const char* name, const char* signature, ...) const;

  private:
    const JniAndroidBridge& bridge_;
    jclass class_ = nullptr;
};

// A Java string for one call, freed with this object: the game's thread stays attached to the
// VM, so local references would pile up.
class JniLocalString {
  public:
    JniLocalString(JNIEnv* env, const std::string& s)
        : env_(env), s_(env->NewStringUTF(s.c_str())) {}
    ~JniLocalString() {
        if (s_) env_->DeleteLocalRef(s_);
    }
    JniLocalString(const JniLocalString&) = delete;
    JniLocalString& operator=(const JniLocalString&) = delete;
    jstring get() const { return s_; }

  private:
    JNIEnv* env_;
    jstring s_;
};
