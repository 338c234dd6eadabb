// services/ProcessLauncher.h — how the services start outside programs (the web opener, the
// desktop's notifier and timers): always a program and its argument list, never a command
// line for a shell, so nothing in an argument is ever interpreted. The system launcher forks
// and execs; tests give the services a recording launcher instead.
// Does not decide what may be started: each service checks its own arguments first.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace tv {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // The absolute path of an executable named `program` on PATH ("" when there is none).
    // A name holding '/' is taken as a path and only checked.
    virtual std::string find(const std::string& program) const = 0;
    // Starts argv[0] (looked up with find) with argv[1..], detached from this process: it
    // outlives the game and leaves no zombie. Fails when the program cannot be executed.
    virtual Result<void> start(const std::vector<std::string>& argv) = 0;
    // Runs it and waits for its exit code, at most `timeout` (then it is killed and this
    // fails). For short helpers whose answer matters.
    virtual Result<int> run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) = 0;
};

}  // namespace tv
