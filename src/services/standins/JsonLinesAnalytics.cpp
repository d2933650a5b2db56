/*
 * Writes analytics events and user properties as JSON lines, and installs itself as the
 * AnalyticsSdk if none is there yet. CheckAndFixDependenciesAsync has to run first, since it sets
 * file_; until then nothing reaches the file. Collection starts switched off, and LogEvent drops
 * events until it is enabled, while user properties are written regardless. fileMutex_ guards
 * file_ between the worker and the main thread.
 */
#include "services/standins/JsonLinesAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Trace.h"
#include "services/ServiceFlags.h"

REGISTER_COMPONENT(JsonLinesAnalytics);

namespace {

// The events carry what the player did: for the player's eyes only, whatever the umask, like the
// store and the trace. A file left by an older build is tightened as well.
std::FILE* OpenForPlayer(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The mode given to open counts only when the file is created, hence this second step.
    // Anything but a regular file, such as a device, keeps its permissions.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, 0600);
    std::FILE* f = ::fdopen(fd, "a");
    // fdopen takes over the descriptor only when it succeeds, so a failure has to close it here.
    if (!f) ::close(fd);
    return f;
}

}  // namespace

void JsonLinesAnalytics::Awake() {
    if (!AnalyticsSdk::Get()) AnalyticsSdk::Install(this);
}

void JsonLinesAnalytics::OnDestroy() {
    // The worker uses this object and may still be setting file_, so it must finish before the
    // file is closed.
    if (worker_.joinable()) worker_.join();
    if (AnalyticsSdk::Get() == this) AnalyticsSdk::Install(nullptr);
    std::lock_guard<std::mutex> lock(fileMutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void JsonLinesAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // check is waited for.
    if (worker_.joinable()) worker_.join();
    // Read on the calling thread and captured by value, so the worker does not touch the scene.
    std::string dir = ServiceFlags::Of(gameObject()->scene()).dataDir;
    auto check = [this, dir, done = std::move(done)] {
        DependencyStatus status = DependencyStatus::Available;
        if (!dir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            std::string path = (std::filesystem::path(dir) / kFileName).string();
            std::FILE* f = OpenForPlayer(path);
            if (!f) {
                status = DependencyStatus::UnavailablePermission;
            } else {
                std::lock_guard<std::mutex> lock(fileMutex_);
                file_ = f;
            }
        }
        // The lock has ended and file_ is already set, so done may log an event straight away.
        done(status);
    };
#ifdef __EMSCRIPTEN__
    check();  // a web page has no threads; the answer is taken on the next frame all the same
#else
    worker_ = std::thread(std::move(check));
#endif
}

void JsonLinesAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    nlohmann::ordered_json line = {{"userProperty", name}, {"value", value}};
    std::lock_guard<std::mutex> lock(fileMutex_);
    if (file_) {
        std::fprintf(file_, "%s\n", line.dump().c_str());
        std::fflush(file_);
    }
}

void JsonLinesAnalytics::LogEvent(const std::string& name,
                                  const std::vector<Parameter>& parameters) {
    if (!collecting_) return;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Two copies because the types order keys differently: the file keeps the order of the
    // parameters, the trace sorts them by name. Parameters b, a are written as b, a in the file
    // and a, b in the trace. If a name comes twice, the last value wins.
    nlohmann::json traced = nlohmann::json::object();
    for (const Parameter& p : parameters)
        std::visit(
            [&](const auto& v) {
                params[p.name] = v;
                traced[p.name] = v;
            },
            p.value);
    if (Trace* t = Trace::Current(); t && t->wanted())
        t->Emit("analytics", {{"event", name}, {"params", traced}});
    nlohmann::ordered_json line = {{"event", name}, {"params", params}};
    std::lock_guard<std::mutex> lock(fileMutex_);
    if (file_) {
        std::fprintf(file_, "%s\n", line.dump().c_str());
        // Flushed line by line, so the lines written so far survive a crash of the process.
        std::fflush(file_);
    }
}
