/*
 * Finds a Java class once, keeps it, and looks up its static methods by name and signature on each
 * call. If the class is missing, class_ stays null and later calls give null or false without
 * using it.
 */
#include "services/android/JniStaticClass.h"

#include <cstdarg>

#include "engine/platform/Trace.h"
#include "services/android/JniAndroidBridge.h"

JniStaticClass::JniStaticClass(const JniAndroidBridge& bridge, const char* name) : bridge_(bridge) {
    JNIEnv* env = bridge_.Env();
    jclass local = env->FindClass(name);
    if (bridge_.Failed(env, name) || !local) {
        Debug::Log(std::string("JNI: no class ") + name);
        return;
    }
    // FindClass returns a local reference, tied to this thread and native frame, so only a global
    // one can be kept in a member.
    class_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
}

JniStaticClass::~JniStaticClass() {
    if (class_) bridge_.Env()->DeleteGlobalRef(class_);
}

jmethodID JniStaticClass::Method(JNIEnv* env, const char* name, const char* signature) const {
    if (!class_) return nullptr;
    jmethodID m = env->GetStaticMethodID(class_, name, signature);
    // A missing method leaves a Java exception pending; Failed clears it so that later JNI calls
    // are allowed.
    return bridge_.Failed(env, name) ? nullptr : m;
}

bool JniStaticClass::CallVoid(const char* name, const char* signature, ...) const {
    JNIEnv* env = bridge_.Env();
    jmethodID m = Method(env, name, signature);
    if (!m) return false;
    va_list args;
    va_start(args, signature);
    env->CallStaticVoidMethodV(class_, m, args);
    va_end(args);
    return !bridge_.Failed(env, name);
}
