/*
 * Forwards each non-zero horizontal axis value to CC and remembers that it did, so that one zero
 * follows the release.
 */
#include "machine/SteerKeys.h"

#include "machine/CarControllerEX.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"

void SteerKeys::registerType(tv::ReflectionRegistry& reg) {
    reg.component<SteerKeys>("SteerKeys").field("CC", &SteerKeys::CC).validate([](SteerKeys& s) -> tv::Result<void> {
        if (!s.CC) return tv::fail("CC: needs the machine's driving controller");
        return {};
    });
}

void SteerKeys::update() {
    CarControllerEX* cc = CC.get();
    // Drops a pending release without sending zero, since CC now steers itself or is absent.
    if (!cc || cc->allowsteer) {
        steering_ = false;
        return;
    }
    const float h = runtime().input().getAxis(tv::Input::kHorizontal);
    if (h != 0) {
        cc->setsteer(h);
        steering_ = true;
    } else if (steering_) {
        // Sent once; repeating it would overwrite the wheel's steer.
        cc->setsteer(0);
        steering_ = false;
    }
}
