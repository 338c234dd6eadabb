// services/SystemProcessLauncher.h — ProcessLauncher on POSIX fork/exec. The child gets a
// clean slate before exec: its own session, stdin/stdout/stderr on /dev/null, no inherited
// descriptors (the game's window connection and databases stay the game's), default signal
// handling. Whether exec itself worked comes back through a close-on-exec pipe.
// Does not search a shell's builtins or aliases, and passes the environment on unchanged.
#pragma once
#include "platform/services/ProcessLauncher.h"

namespace tv {

class SystemProcessLauncher : public ProcessLauncher {
public:
    std::string find(const std::string& program) const override;
    Result<void> start(const std::vector<std::string>& argv) override;
    Result<int> run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) override;

    // Every run shares one: it has no state.
    static SystemProcessLauncher& shared();
};

}  // namespace tv
