// tests/support/XvfbDisplay.h — gives windowed tests a display: starts a private Xvfb
// (Mesa's software GL) once per test process and points DISPLAY at it; it stops when the
// process ends. Falls back to an existing DISPLAY only if Xvfb cannot start. Returns an
// error, never skips: a CI machine without a display must fail the windowed tests.
#pragma once
#include <string>

#include "platform/core/Result.h"

namespace tvtest {

tv::Result<void> ensureDisplay();

}  // namespace tvtest
