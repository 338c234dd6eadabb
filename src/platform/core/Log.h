// core/Log.h — the diagnostic log. Lines go to stderr and to a ring buffer that tests and
// --dump-state read. Never log keys, ids or other secrets here.
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, std::string_view line);

    // The last lines, oldest first (the buffer keeps kCapacity).
    static std::vector<std::string> lines();
    static std::vector<std::string> lastLines(size_t count);
    static bool contains(std::string_view text);  // any kept line contains text
    static size_t count(std::string_view text);   // kept lines containing text
    static void clear();
    static void setEcho(bool toStderr);  // tests silence stderr
    // Text from a file as it may go into a line: control and non-ASCII bytes, the backslash
    // and the quote as \xNN, cut to maxBytes with "..." (a file cannot forge or flood lines).
    static std::string printable(std::string_view text, size_t maxBytes = 64);

    static constexpr size_t kCapacity = 2000;

private:
    static std::mutex mutex_;
    static std::deque<std::string> lines_;
    static bool echo_;
};

}  // namespace tv
