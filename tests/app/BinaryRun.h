// tests/app/BinaryRun.h — running the real binary from the app tests: a run to its end with
// stderr kept, a run started in the background (to be signalled), and reading back what it
// left: files, counts of a line, a stored preference.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace tvtest {

struct RunResult {
    int code = -1;  // the exit code; -1 when it did not exit
    std::string err;
};

// `args` after the binary's path, through the shell; stdout dropped, stderr kept in errFile.
// `prefix` runs before it in the same shell (a ulimit, a umask), "" for none; `launcher` runs
// the binary (another user's `setpriv ...`), "" to run it directly.
RunResult runBinary(const std::string& args, const std::string& errFile, const std::string& prefix = "",
                    const std::string& launcher = "");
// Starts the binary with `args` (no shell), stdout and stderr dropped; -1 when it cannot.
pid_t startBinary(const std::vector<std::string>& args);

std::string readFile(const std::string& path);
size_t occurrences(const std::string& text, const std::string& part);
// The int stored under key in a prefs.db, or -1; `intact` says whether it passes its check.
int storedInt(const std::string& db, const char* key, bool& intact);

}  // namespace tvtest
