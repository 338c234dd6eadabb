/*
 * Screens a web address and hands it to a process launcher as one argument, logging the outcome.
 * open() asks checkAddress() first, then whether there is a desktop, then the launcher, and stops
 * at the first refusal. install() adds the service to the runtime once, and of() finds it again.
 */
#include "platform/services/WebLinks.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/SystemProcessLauncher.h"

namespace tv {

namespace {

constexpr std::string_view kScheme = "https://";
constexpr size_t kMaxAddress = 2048;

// The address as it may go into a log line: control bytes shown as \xNN, cut short.
std::string printable(std::string_view address) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    // Cut before escaping, so 200 input bytes can grow to 800 characters. The unsigned type keeps
    // bytes from 0x80 up valid as kHex indexes: a newline, 0x0a, picks '0' and 'a' and comes out
    // as \x0a.
    for (unsigned char c : address.substr(0, 200)) {
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (address.size() > 200) out += "...";
    return out;
}

}  // namespace

// Only a reference is kept, so a launcher passed in must outlive this object.
WebLinks::WebLinks(ProcessLauncher* launcher, bool desktop)
    : launcher_(launcher ? *launcher : SystemProcessLauncher::shared()), desktop_(desktop) {}

WebLinks& WebLinks::install(Runtime& runtime) {
    if (WebLinks* links = of(runtime)) return *links;
    return runtime.install(std::make_unique<WebLinks>(nullptr, !runtime.headless()));
}

WebLinks* WebLinks::of(Runtime& runtime) { return runtime.get<WebLinks>(); }

Result<void> WebLinks::checkAddress(std::string_view address) {
    if (address.substr(0, kScheme.size()) != kScheme) return fail("not an https address");
    if (address.size() == kScheme.size()) return fail("no host");
    if (address.size() > kMaxAddress) return fail("longer than " + std::to_string(kMaxAddress) + " characters");
    for (unsigned char c : address) {
        if (c == ' ') return fail("holds a space");
        if (c == '\n' || c == '\r') return fail("holds a line break");
        if (c < 0x20 || c == 0x7f) return fail("holds a control character");
        if (c >= 0x80) return fail("holds a byte outside ASCII");
        if (c == '"' || c == '\'' || c == '`') return fail("holds a quote");
        if (c == '\\') return fail("holds a backslash");
    }
    return {};
}

bool WebLinks::open(const std::string& address) {
    if (auto ok = checkAddress(address); !ok) {
        Log::warning("web link refused (" + ok.error().text() + "): " + printable(address));
        return false;
    }
    if (!desktop_) {
        // Past checkAddress() only printable ASCII is left, so the address is logged without
        // printable().
        Log::info("web link not opened in a run without a window: " + address);
        return false;
    }
    if (auto r = launcher_.start({kOpener, address}); !r) {
        Log::warning("web link not opened: " + r.error().text());
        return false;
    }
    Log::info("web link opened: " + address);
    return true;
}

}  // namespace tv
