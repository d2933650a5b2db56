#include "services/android/JniStaticClass.h"

#include "engine/platform/Trace.h"
#include "services/android/JniAndroidBridge.h"

JniStaticClass::JniStaticClass(const JniAndroidBridge& bridge, const char* name) : bridge_(bridge) {
    JNIEnv* env = bridge_.Env();
    jclass local = env->FindClass(name);
    if (bridge_.Failed(env, name) || !local) {
        Debug::Log(std::string("JNI: no class ") + name);
        return;
    }
    class_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
}

JniStaticClass::~JniStaticClass() {
    if (class_) bridge_.Env()->DeleteGlobalRef(class_);
}

jmethodID JniStaticClass::Method(JNIEnv* env, const char* name, const char* signature) const {
    if (!class_) return nullptr;
    jmethodID m = env->GetStaticMethodID(class_, name, signature);
    return bridge_.Failed(env, name) ? nullptr : m;
}
