// input/TouchControl.h — an on-screen control that feeds virtual keys or axes. TouchControls
// asks each signed-in control once per frame, after the UI has handed out this frame's
// pointer events, to add what it holds to the input.
#pragma once

namespace tv {

class Input;

class TouchControl {
public:
    virtual ~TouchControl() = default;
    virtual void feed(Input& input) = 0;
};

}  // namespace tv
