/*
 * Formats each line, echoes it if asked, and keeps it in a bounded queue that the query methods
 * search or copy. One mutex guards the queue and the echo flag, and readers get copies, so no
 * caller holds a reference into the queue.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace tv {

std::mutex Log::mutex_;
std::deque<std::string> Log::lines_;
bool Log::echo_ = true;

void Log::write(LogLevel level, std::string_view line) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::string text = std::string(prefix) + std::string(line);
    std::lock_guard lock(mutex_);
    // Echoed under the lock, so stderr shows lines in the order the buffer keeps them.
    if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
    lines_.push_back(std::move(text));
    // Each write adds one line, so dropping one is enough to stay within kCapacity.
    if (lines_.size() > kCapacity) lines_.pop_front();
}

std::vector<std::string> Log::lines() {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::vector<std::string> Log::lastLines(size_t count) {
    std::lock_guard lock(mutex_);
    size_t start = lines_.size() > count ? lines_.size() - count : 0;
    return {lines_.begin() + static_cast<long>(start), lines_.end()};
}

// Takes no lock itself: count() does, and the mutex is not recursive.
bool Log::contains(std::string_view text) { return count(text) > 0; }

size_t Log::count(std::string_view text) {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void Log::setEcho(bool toStderr) {
    std::lock_guard lock(mutex_);
    echo_ = toStderr;
}

std::string Log::printable(std::string_view text, size_t maxBytes) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text.substr(0, maxBytes)) {
        // A newline (0x0a) comes out as \x0a: the high four bits give '0', the low four 'a'.
        if (c < 0x20 || c >= 0x7f || c == '\\' || c == '\'') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > maxBytes) out += "...";
    return out;
}

}  // namespace tv
