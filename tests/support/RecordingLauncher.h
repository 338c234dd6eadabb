// tests/support/RecordingLauncher.h — a ProcessLauncher that starts nothing: it
// records each argument list, finds only the programs it is told exist, and answers start()
// and run() as told. For the web-link and notification services and the shell's tests.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/services/ProcessLauncher.h"

namespace tvtest {

class RecordingLauncher : public tv::ProcessLauncher {
public:
    std::map<std::string, std::string> programs{{"xdg-open", "/usr/bin/xdg-open"}};  // name -> path
    bool startFails = false;
    int runExitCode = 0;
    std::vector<std::vector<std::string>> started, ran;

    // The desktop's notifier, its timers and their control, as a full session has them.
    RecordingLauncher& withDesktop(bool timers = true) {
        programs["notify-send"] = "/usr/bin/notify-send";
        if (timers) {
            programs["systemd-run"] = "/usr/bin/systemd-run";
            programs["systemctl"] = "/usr/bin/systemctl";
        }
        return *this;
    }

    std::string find(const std::string& program) const override {
        auto it = programs.find(program);
        return it == programs.end() ? std::string() : it->second;
    }
    tv::Result<void> start(const std::vector<std::string>& argv) override {
        if (startFails) return tv::fail(argv.at(0) + ": cannot start (test)");
        started.push_back(argv);
        return {};
    }
    tv::Result<int> run(const std::vector<std::string>& argv, std::chrono::milliseconds) override {
        ran.push_back(argv);
        return runExitCode;
    }
    size_t count() const { return started.size() + ran.size(); }
};

}  // namespace tvtest
