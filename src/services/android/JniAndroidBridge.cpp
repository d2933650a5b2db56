/*
 * Reaches Java classes and objects by name through JNI. FindClass yields a class handle,
 * GetStaticObject reads an object from it, and calls on that object build their Java signature
 * from the C++ arguments. Handles own global references, so they stay usable after the native call
 * that made them and on other threads. They also refer to the bridge, which must outlive them. A
 * Java exception is cleared and logged, and where an object was expected the caller gets null.
 */
#include "services/android/JniAndroidBridge.h"

#include <variant>
#include <vector>

#include "engine/platform/Trace.h"

namespace {

// A global reference, released with its handle.
class GlobalRef {
  public:
    // Takes over the local reference and deletes it, so the caller must not use it afterwards.
    GlobalRef(const JniAndroidBridge& bridge, jobject local) : bridge_(bridge) {
        JNIEnv* env = bridge_.Env();
        ref_ = local ? env->NewGlobalRef(local) : nullptr;
        if (local) env->DeleteLocalRef(local);
    }
    ~GlobalRef() {
        // Asks for the environment of the current thread, so a handle may be released on a
        // different thread from the one that made it.
        if (ref_) bridge_.Env()->DeleteGlobalRef(ref_);
    }
    // A copy would delete the same global reference twice.
    GlobalRef(const GlobalRef&) = delete;
    GlobalRef& operator=(const GlobalRef&) = delete;
    jobject get() const { return ref_; }

  protected:
    const JniAndroidBridge& bridge_;
    jobject ref_;
};

// Java signature letters and boxed values of the arguments; local references are freed after
// the call.
struct JniArgs {
    std::string signature;
    std::vector<jvalue> values;
    std::vector<jobject> locals;

    // Builds only the parameter part; the caller adds the return type. One 64-bit integer gives
    // "(J)", and a pattern with a 32-bit repeat gives "([JI)". The integer width picks the Java
    // overload, so passing an int where Java takes a long finds no method.
    JniArgs(JNIEnv* env, const std::vector<AndroidArg>& args) {
        signature = "(";
        for (const AndroidArg& a : args) {
            jvalue v{};
            if (auto* i = std::get_if<std::int32_t>(&a)) {
                signature += "I";
                v.i = static_cast<jint>(*i);
            } else if (auto* j = std::get_if<std::int64_t>(&a)) {
                signature += "J";
                v.j = static_cast<jlong>(*j);
            } else if (auto* s = std::get_if<std::string>(&a)) {
                signature += "Ljava/lang/String;";
                v.l = env->NewStringUTF(s->c_str());
                locals.push_back(v.l);
            } else if (auto* arr = std::get_if<std::vector<std::int64_t>>(&a)) {
                signature += "[J";
                jlongArray la = env->NewLongArray(static_cast<jsize>(arr->size()));
                // Copied element by element because jlong need not be the same C++ type as
                // std::int64_t.
                std::vector<jlong> tmp(arr->begin(), arr->end());
                env->SetLongArrayRegion(la, 0, static_cast<jsize>(tmp.size()), tmp.data());
                v.l = la;
                locals.push_back(la);
            }
            values.push_back(v);
        }
        signature += ")";
    }
    // Without this the references would pile up on a thread that stays in native code for long.
    void Release(JNIEnv* env) {
        for (jobject o : locals) env->DeleteLocalRef(o);
        locals.clear();
    }
};

class JniObject : public AndroidJavaObject {
  public:
    JniObject(const JniAndroidBridge& bridge, jobject local)
        : ref_(bridge, local), bridge_(bridge) {}

    void Call(const std::string& method, const std::vector<AndroidArg>& args) override {
        JNIEnv* env = bridge_.Env();
        JniArgs a(env, args);
        // The "V" means that only methods returning void are found.
        if (jmethodID m = Method(env, method, a.signature + "V"))
            env->CallVoidMethodA(ref_.get(), m, a.values.data());
        bridge_.Failed(env, method);
        a.Release(env);
    }

    std::unique_ptr<AndroidJavaObject> CallObject(const std::string& method,
                                                  const std::vector<AndroidArg>& args) override {
        JNIEnv* env = bridge_.Env();
        JniArgs a(env, args);
        jobject result = nullptr;
        // JNI matches the declared return type exactly, so this finds only methods declared to
        // return Object. getSystemService with one string is looked up as
        // "(Ljava/lang/String;)Ljava/lang/Object;".
        if (jmethodID m = Method(env, method, a.signature + "Ljava/lang/Object;"))
            result = env->CallObjectMethodA(ref_.get(), m, a.values.data());
        // After an exception the returned value is meaningless and must not be wrapped.
        if (bridge_.Failed(env, method)) result = nullptr;
        a.Release(env);
        if (!result) return nullptr;
        return std::make_unique<JniObject>(bridge_, result);
    }

  private:
    jmethodID Method(JNIEnv* env, const std::string& name, const std::string& signature) {
        jclass cls = env->GetObjectClass(ref_.get());
        jmethodID m = env->GetMethodID(cls, name.c_str(), signature.c_str());
        env->DeleteLocalRef(cls);
        // A missing method raises a Java error; clearing it here lets the caller go on and simply
        // skip the call.
        if (bridge_.Failed(env, name + signature)) return nullptr;
        return m;
    }
    GlobalRef ref_;
    const JniAndroidBridge& bridge_;
};

class JniClass : public AndroidJavaClass {
  public:
    JniClass(const JniAndroidBridge& bridge, jclass local) : ref_(bridge, local), bridge_(bridge) {}

    // Any static object field, whatever its declared type: read through reflection
    // (Class.getField(name).get(null)).
    std::unique_ptr<AndroidJavaObject> GetStaticObject(const std::string& field) override {
        JNIEnv* env = bridge_.Env();
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getField = env->GetMethodID(classClass, "getField",
                                              "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
        jstring name = env->NewStringUTF(field.c_str());
        // A class reference is itself an object of java.lang.Class, so getField can be called on
        // it. A direct JNI lookup would need the field's exact type; getField needs only the name,
        // but sees public fields only.
        jobject f = env->CallObjectMethod(ref_.get(), getField, name);
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(classClass);
        if (bridge_.Failed(env, field) || !f) return nullptr;
        jclass fieldClass = env->GetObjectClass(f);
        jmethodID get =
            env->GetMethodID(fieldClass, "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
        // The null argument stands for the instance, which a static field does not have.
        jobject value = env->CallObjectMethod(f, get, static_cast<jobject>(nullptr));
        env->DeleteLocalRef(fieldClass);
        env->DeleteLocalRef(f);
        if (bridge_.Failed(env, field) || !value) return nullptr;
        return std::make_unique<JniObject>(bridge_, value);
    }

  private:
    GlobalRef ref_;
    const JniAndroidBridge& bridge_;
};

}  // namespace

// A JNIEnv belongs to one thread, so it is fetched for each use and not stored; a thread unknown
// to the Java machine is attached first.
JNIEnv* JniAndroidBridge::Env() const {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
        // The NDK's jni.h takes JNIEnv**, the JDK's void**.
#ifdef __ANDROID__
    vm_->AttachCurrentThread(&env, nullptr);
#else
    vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    return env;
}

bool JniAndroidBridge::Failed(JNIEnv* env, const std::string& what) const {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    Debug::Log("Android bridge: the call " + what + " failed");
    return true;
}

std::unique_ptr<AndroidJavaClass> JniAndroidBridge::FindClass(const std::string& name) {
    JNIEnv* env = Env();
    std::string path = name;
    for (char& c : path)
        if (c == '.') c = '/';
    // JNI wants slashes: "org.farelane.app.FareLaneActivity" is looked up as
    // "org/farelane/app/FareLaneActivity". On a thread attached from native code the search uses
    // the system class loader, which does not know the app's own classes.
    jclass cls = env->FindClass(path.c_str());
    if (Failed(env, "FindClass " + name) || !cls) return nullptr;
    return std::make_unique<JniClass>(*this, cls);
}
