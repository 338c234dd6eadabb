/*
 * Runs the game binary for the app tests and reads back what it left. runBinary goes through a
 * shell, blocks until the run ends and returns its exit code with the stderr it read from the
 * file. startBinary returns at once with the process id, and the caller has to signal and reap
 * that process. storedInt opens the store read-only, so looking at the progress cannot change it.
 */
#include "BinaryRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tvtest {

RunResult runBinary(const std::string& args, const std::string& errFile, const std::string& prefix,
                    const std::string& launcher) {
    std::string cmd = (launcher.empty() ? "" : launcher + " ") + TARVOLIN_BINARY + " " + args + " >/dev/null 2>" + errFile + " </dev/null";
    // exec puts the command in the shell's own place, so limits or a umask set by the prefix hold
    // for it.
    if (!prefix.empty()) cmd = prefix + "; exec " + cmd;
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readFile(errFile)};
}

pid_t startBinary(const std::vector<std::string>& args) {
    std::vector<std::string> all{TARVOLIN_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into `all`, which must stay unchanged until the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Counts without overlap: "aa" is found twice in "aaaa". `part` must not be empty, or the
    // search would never move on.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

int storedInt(const std::string& db, const char* key, bool& intact) {
    sqlite3* c = nullptr;
    int value = -1;
    intact = false;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(c, 2000);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            intact = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
        sqlite3_finalize(s);
        if (sqlite3_prepare_v2(c, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(c);
    return value;
}

}  // namespace tvtest
