#include "platform/services/SystemProcessLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace tv {

namespace {

bool executableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Everything the child needs, made before fork: after it the child only makes
// async-signal-safe calls (the game has other threads whose locks a fork copies).
struct ExecPlan {
    std::string path;
    std::vector<std::string> args;
    std::vector<char*> argv;
    int maxFd = 1024;

    ExecPlan(std::string p, const std::vector<std::string>& a) : path(std::move(p)), args(a) {
        for (auto& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        struct rlimit lim {};
        if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
            maxFd = static_cast<int>(std::min<rlim_t>(lim.rlim_cur, 65536));
    }
};

// Closes [from, to]; to < 0 means every descriptor from `from` up.
void closeRange(int from, int to, int maxFd) {
    if (to >= 0 && from > to) return;
    unsigned last = to < 0 ? ~0U : static_cast<unsigned>(to);
    if (close_range(static_cast<unsigned>(from), last, 0) == 0) return;
    for (int fd = from; fd < maxFd && (to < 0 || fd <= to); ++fd) close(fd);
}

void report(int fd, int err) {
    ssize_t n = write(fd, &err, sizeof err);
    (void)n;
}

// In the child: a clean slate, then exec. On failure the errno goes back through `reportFd`.
[[noreturn]] void execChild(const ExecPlan& plan, int reportFd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP, SIGQUIT}) signal(s, SIG_DFL);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
    }
    // The window's connection, the preference database, audio devices: none are the child's.
    closeRange(3, reportFd - 1, plan.maxFd);
    closeRange(reportFd + 1, -1, plan.maxFd);
    execv(plan.path.c_str(), plan.argv.data());
    report(reportFd, errno);
    _exit(127);
}

// A close-on-exec pipe kept clear of 0..2, which the child points at /dev/null.
bool reportPipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i)
        if (fds[i] < 3) {
            int moved = fcntl(fds[i], F_DUPFD_CLOEXEC, 3);
            close(fds[i]);
            if (moved < 0) {
                close(fds[1 - i]);
                return false;
            }
            fds[i] = moved;
        }
    return true;
}

// 0 when the program was executed; its errno when not. Blocks until exec or failure.
int readReport(int fd) {
    int err = 0;
    ssize_t n;
    while ((n = read(fd, &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(fd);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

void reap(pid_t pid, int* status) {
    int ignored = 0;
    while (waitpid(pid, status ? status : &ignored, 0) < 0 && errno == EINTR) {
    }
}

Result<ExecPlan> plan(const ProcessLauncher& launcher, const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return fail("no program to start");
    std::string path = launcher.find(argv[0]);
    if (path.empty()) return fail(argv[0] + ": not found on PATH");
    return ExecPlan(path, argv);
}

// Forks the child that execs `plan`. Detached, a middle child only makes the real one and
// leaves, so init adopts and reaps it. Returns the pid to wait for (none when detached) once
// exec has worked; its errno otherwise.
Result<pid_t> spawn(const ExecPlan& plan, const std::string& name, bool detached) {
    int fds[2];
    if (!reportPipe(fds)) return fail(name + ": cannot make a pipe: " + std::strerror(errno));
    pid_t pid = fork();
    if (pid < 0) {
        int err = errno;
        close(fds[0]);
        close(fds[1]);
        return fail(name + ": cannot fork: " + std::strerror(err));
    }
    if (pid == 0) {
        close(fds[0]);
        setsid();
        if (!detached) execChild(plan, fds[1]);
        pid_t child = fork();
        if (child == 0) execChild(plan, fds[1]);
        if (child < 0) report(fds[1], errno);
        _exit(0);
    }
    close(fds[1]);
    if (detached) reap(pid, nullptr);
    if (int err = readReport(fds[0])) {
        if (!detached) reap(pid, nullptr);
        return fail(name + ": " + std::strerror(err));
    }
    return detached ? pid_t{0} : pid;
}

}  // namespace

std::string SystemProcessLauncher::find(const std::string& program) const {
    if (program.empty()) return "";
    if (program.find('/') != std::string::npos) return executableFile(program) ? program : "";
    const char* env = std::getenv("PATH");
    std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find(':', begin);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(begin, end - begin);
        // Only absolute folders: an empty or relative entry would run whatever sits in the
        // folder the game was started from.
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + "/" + program;
            if (executableFile(candidate)) return candidate;
        }
        begin = end + 1;
    }
    return "";
}

Result<void> SystemProcessLauncher::start(const std::vector<std::string>& argv) {
    auto p = plan(*this, argv);
    if (!p) return p.error();
    auto pid = spawn(*p, argv[0], true);
    if (!pid) return pid.error();
    return {};
}

Result<int> SystemProcessLauncher::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    auto p = plan(*this, argv);
    if (!p) return p.error();
    auto child = spawn(*p, argv[0], false);
    if (!child) return child.error();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        pid_t r = waitpid(*child, &status, WNOHANG);
        if (r == *child) break;
        if (r < 0 && errno != EINTR) return fail(argv[0] + ": lost track of it: " + std::strerror(errno));
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(*child, SIGKILL);  // ours, started just above
            reap(*child, nullptr);
            return fail(argv[0] + ": did not finish within " + std::to_string(timeout.count()) + " ms");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return fail(argv[0] + ": ended by signal " + std::to_string(WTERMSIG(status)));
}

SystemProcessLauncher& SystemProcessLauncher::shared() {
    static SystemProcessLauncher launcher;
    return launcher;
}

}  // namespace tv
