#pragma once
#include <jni.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "services/android/JniStaticClass.h"
#include "services/sdk/GameServicesSdk.h"

class JniAndroidBridge;

// The game services of the Android build: the app's Java class
// org.farelane.app.GameServicesBridge wraps the phone's game-services SDK in static methods and
// answers sign-ins and score reports through its native method onResult(request, ok), on any
// thread; the answers are handed to the main thread.
class JniGameServices : public GameServicesSdk {
  public:
    static constexpr const char* kJavaClass = "org/farelane/app/GameServicesBridge";

    // Must be made on a thread that can find the app's classes (the main one).
    explicit JniGameServices(const JniAndroidBridge& bridge);
    ~JniGameServices() override;

    void SetDebugLogEnabled(bool enabled) override;
    void InitializeInstance(const ClientConfiguration& config) override;
    void Activate() override;
    bool IsAuthenticated() const override;
    void Authenticate(std::function<void(bool)> done, bool silent) override;
    void ReportScore(std::int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override;
    void SetDefaultLeaderboardForUI(const std::string& leaderboardId) override;
    void ShowLeaderboardUI() override;

    // From onResult, on any thread.
    static void Answer(int request, bool ok);

  private:
    // Keeps done until the answer to a new request comes; its number for the Java side.
    int Await(std::function<void(bool)> done);

    JniStaticClass class_;
    int nextRequest_ = 1;
    std::map<int, std::function<void(bool)>> waiting_;
    static inline JniGameServices* current_ = nullptr;
    static inline std::mutex currentMutex_;
};
