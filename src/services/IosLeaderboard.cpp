/*
 * Forwards sign-in, score reports and the board to SocialPlatform, which is fetched anew for each
 * call and may be null. Without a platform IsSignIn is false, and the other requests end without
 * calling back. Success callbacks travel inside the lambdas given to the platform, so each request
 * keeps its own and no member holds them.
 */
#include "services/IosLeaderboard.h"

#include <utility>

#include "engine/platform/Trace.h"
#include "services/sdk/SocialPlatform.h"

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
}  // namespace

void IosLeaderboard::Init(_F::Void<> callback) {
    inited = true;
    Debug::Log("IosLeaderboard:Init");
    // Asked before the callback test, so the sign-in state is logged even when nobody waits for
    // the answer.
    bool signedIn = IsSignIn();
    if (!callback) return;  // no one waits: no sign-in attempt
    if (signedIn)
        callback();
    else
        SignIn(std::move(callback), true);
}

bool IosLeaderboard::IsSignIn() {
    SocialPlatform* p = SocialPlatform::Get();
    bool in = p && p->localUser().authenticated;
    Debug::Log(std::string("SignIn : ") + TrueFalse(in));
    return in;
}

// The silent flag has no effect here. The callback runs only on success; a failure is just logged.
void IosLeaderboard::SignIn(_F::Void<> callback, bool) {
    SocialPlatform* p = SocialPlatform::Get();
    if (!p) {
        Debug::Log("Authentication failed");
        return;
    }
    p->AuthenticateLocalUser([callback = std::move(callback)](bool ok) {
        if (!ok) {
            Debug::Log("Authentication failed");
            return;
        }
        Debug::Log("Authentication successful");
        // Stays a default user if the platform has gone by the time the answer comes, so the log
        // line below can still be built.
        SocialPlatform::LocalUser u;
        if (SocialPlatform* q = SocialPlatform::Get()) u = q->localUser();
        Debug::Log("Username: " + u.userName + "\nUser ID: " + u.id +
                   "\nIsUnderage: " + TrueFalse(u.underage));
        if (callback) callback();
    });
}

void IosLeaderboard::ReportScore(const std::string& leaderboardID, std::int64_t score,
                                 _F::Void<> callback) {
    SocialPlatform* p = SocialPlatform::Get();
    if (!p) return;
    p->ReportScore(score, leaderboardID, [callback = std::move(callback)](bool ok) {
        Debug::Log(std::string("(IOS) Leaderboard update success: ") + TrueFalse(ok));
        if (ok && callback) callback();
    });
}

void IosLeaderboard::ShowLeaderboard() {
    if (SocialPlatform* p = SocialPlatform::Get()) p->ShowLeaderboardUI();
}
