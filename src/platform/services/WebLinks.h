// services/WebLinks.h — opens a web address in the player's browser (store pages, the privacy
// policy) through the system's opener, xdg-open, started by fork/exec with the address as its
// one argument. Only plain https addresses pass: anything else, or one holding a quote, a
// backslash, a space, a newline or any other control or non-ASCII byte, is refused with a log
// line and nothing is started. The addresses themselves come from the services' config.
//
//   tv::WebLinks::install(runtime()).open(cfg.privacyPolicyUrl);
//
// A headless run (tests, bots, replays) has no player at a desktop: it logs the address and
// starts nothing. Does not wait for the browser or learn whether the page loaded.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Subsystem.h"

namespace tv {

class Runtime;
class ProcessLauncher;

class WebLinks : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::WebLinks;
    // The system launcher unless told otherwise (tests record instead). Without a desktop
    // nothing is ever started.
    explicit WebLinks(ProcessLauncher* launcher = nullptr, bool desktop = true);

    // The run's service, added with the system launcher on first call (no desktop when the
    // run is headless). Call it where the frame loop is not inside a subsystem hook (a
    // component's awake or start).
    static WebLinks& install(Runtime& runtime);
    static WebLinks* of(Runtime& runtime);

    // Why an address may not be opened; ok for a plain https address.
    static Result<void> checkAddress(std::string_view address);
    // Starts the opener. False (with a log line) when refused or when it cannot start.
    bool open(const std::string& address);

    static constexpr const char* kOpener = "xdg-open";

private:
    ProcessLauncher& launcher_;
    bool desktop_;
};

}  // namespace tv
