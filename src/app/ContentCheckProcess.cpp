#include "app/ContentCheckProcess.h"

#if defined(__linux__) && !defined(__ANDROID__)
#define FARELANE_CHECK_PROCESS 1
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;
#endif

ContentCheckProcess::~ContentCheckProcess() {
    // A run that ends on its own waits for the verdict; one that is torn down early does not
    // leave the check behind either.
    Wait();
}

bool ContentCheckProcess::Available() {
#ifdef FARELANE_CHECK_PROCESS
    return true;
#else
    return false;
#endif
}

#ifdef FARELANE_CHECK_PROCESS

bool ContentCheckProcess::Start(const std::string& exe, const std::string& root,
                                std::string* error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("no pipe for the content check: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    std::string a0 = exe, a1 = "--check-content", a2 = "--content", a3 = root;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        *error = "cannot start the content check " + exe + ": " + std::strerror(rc);
        return false;
    }
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    fd_ = fds[0];
    started_ = true;
    return true;
}

void ContentCheckProcess::Read(bool block) {
    if (fd_ < 0) return;
    if (block) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
            report_.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {  // the check has closed its end: it is ending
            close(fd_);
            fd_ = -1;
        }
        return;  // nothing more for now (EAGAIN) or a read error
    }
}

void ContentCheckProcess::Ended(int status) {
    pid_ = -1;
    Read(true);  // whatever is still in the pipe
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    failed_ = true;
    // Status 2 with its lines is the check's own verdict; anything else is said here.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2 && !report_.empty()) return;
    if (!report_.empty() && report_.back() != '\n') report_ += '\n';
    if (WIFEXITED(status))
        report_ += "farelane: the content check ended with status " +
                   std::to_string(WEXITSTATUS(status)) + "\n";
    else
        report_ += "farelane: the content check ended on signal " +
                   std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0) + "\n";
}

void ContentCheckProcess::Poll() {
    if (pid_ <= 0) return;
    Read(false);
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) Ended(status);
}

void ContentCheckProcess::Wait() {
    if (pid_ <= 0) return;
    Read(true);  // to its end: a check that writes much must not block on a full pipe
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r == pid_)
        Ended(status);
    else
        pid_ = -1;
}

#else

bool ContentCheckProcess::Start(const std::string&, const std::string&, std::string* error) {
    *error = "no second process on this platform";
    return false;
}
void ContentCheckProcess::Poll() {}
void ContentCheckProcess::Wait() {}
void ContentCheckProcess::Read(bool) {}
void ContentCheckProcess::Ended(int) {}

#endif
