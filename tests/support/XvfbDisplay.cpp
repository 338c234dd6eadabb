#include "support/XvfbDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tvtest {

namespace {

pid_t xvfbPid = 0;
pid_t ownerPid = 0;  // forked children (death tests) must not stop their parent's server

void stopXvfb() {
    if (xvfbPid <= 0 || getpid() != ownerPid) return;
    kill(xvfbPid, SIGTERM);
    waitpid(xvfbPid, nullptr, 0);
    xvfbPid = 0;
}

// Xvfb picks a free display number itself and writes it to the given descriptor, so tests
// running in parallel never race for one.
tv::Result<std::string> startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return tv::fail("cannot make a pipe for Xvfb");
    pid_t pid = fork();
    if (pid < 0) return tv::fail("cannot fork for Xvfb");
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 15000) <= 0) break;
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return tv::fail("Xvfb did not start (is the xvfb package installed? scripts/setup.sh installs it)");
    }
    xvfbPid = pid;
    ownerPid = getpid();
    std::atexit(stopXvfb);
    return ":" + number;
}

}  // namespace

tv::Result<void> ensureDisplay() {
    static tv::Result<void> result = [] () -> tv::Result<void> {
        auto display = startXvfb();
        if (!display) {
            const char* existing = std::getenv("DISPLAY");
            if (existing && *existing) return {};
            return tv::fail(display.error().text());
        }
        setenv("DISPLAY", display->c_str(), 1);
        // The same software rasteriser everywhere: the pixel checks rely on nothing better.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return {};
    }();
    return result;
}

}  // namespace tvtest
