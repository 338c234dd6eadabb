// services/ScreenSleep.h — the screen sleep timeout: "never" keeps the display awake
// (SDL's screen saver switch). Remembers the choice, so it also reads back headless, where
// SDL has no video and the switch does nothing.
#pragma once

namespace tv {

class ScreenSleep {
public:
    void setNeverSleep(bool never);
    bool neverSleeps() const { return never_; }

private:
    bool never_ = false;
};

}  // namespace tv
