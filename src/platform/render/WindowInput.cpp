/*
 * Collects SDL events between frames and hands them over in poll(). handle() sorts each event into
 * held keys, a queue of pointer events, or flags for quit, focus and resize. poll() pumps first,
 * then appends the held keys and the queue to the frame and empties the queue, while the flags
 * wait for their own take calls. Keys persist from poll to poll until released; losing focus
 * releases them and the mouse button at once.
 */
#include "platform/render/WindowInput.h"

#include <algorithm>
#include <utility>

#include <SDL.h>

#include "platform/render/Window.h"

namespace tv {

KeyMap defaultKeyMap() {
    KeyMap m;
    // By where the key sits, named as on a US keyboard: the key right of L is ';' on every
    // layout, so the game's keys keep their places on AZERTY, QWERTZ, Dvorak, ...
    for (int i = 0; i < 26; ++i) m[SDL_SCANCODE_A + i] = 'a' + i;
    for (int i = 0; i < 9; ++i) m[SDL_SCANCODE_1 + i] = '1' + i;
    // Set apart because the scancode of 0 follows that of 9, while the character '0' comes before
    // '1'.
    m[SDL_SCANCODE_0] = '0';
    const std::pair<SDL_Scancode, int> named[] = {
        {SDL_SCANCODE_RETURN, keys::kReturn}, {SDL_SCANCODE_ESCAPE, keys::kEscape},
        // The phone's back button: the same key as Esc, so one binding serves both.
        {SDL_SCANCODE_AC_BACK, keys::kEscape},
        {SDL_SCANCODE_BACKSPACE, keys::kBackspace}, {SDL_SCANCODE_TAB, keys::kTab}, {SDL_SCANCODE_SPACE, keys::kSpace},
        {SDL_SCANCODE_MINUS, '-'},   {SDL_SCANCODE_EQUALS, '='},      {SDL_SCANCODE_LEFTBRACKET, '['},
        {SDL_SCANCODE_RIGHTBRACKET, ']'}, {SDL_SCANCODE_BACKSLASH, '\\'}, {SDL_SCANCODE_NONUSHASH, '\\'},
        {SDL_SCANCODE_SEMICOLON, ';'}, {SDL_SCANCODE_APOSTROPHE, '\''}, {SDL_SCANCODE_GRAVE, '`'},
        {SDL_SCANCODE_COMMA, ','},   {SDL_SCANCODE_PERIOD, '.'},      {SDL_SCANCODE_SLASH, '/'},
        {SDL_SCANCODE_NONUSBACKSLASH, '<'}, {SDL_SCANCODE_DELETE, 127},
        {SDL_SCANCODE_KP_0, 256},      {SDL_SCANCODE_KP_1, 257},      {SDL_SCANCODE_KP_2, 258},
        {SDL_SCANCODE_KP_3, 259},      {SDL_SCANCODE_KP_4, 260},      {SDL_SCANCODE_KP_5, 261},
        {SDL_SCANCODE_KP_6, 262},      {SDL_SCANCODE_KP_7, 263},      {SDL_SCANCODE_KP_8, 264},
        {SDL_SCANCODE_KP_9, 265},      {SDL_SCANCODE_KP_PERIOD, 266}, {SDL_SCANCODE_KP_DIVIDE, 267},
        {SDL_SCANCODE_KP_MULTIPLY, 268}, {SDL_SCANCODE_KP_MINUS, 269}, {SDL_SCANCODE_KP_PLUS, 270},
        {SDL_SCANCODE_KP_ENTER, 271},  {SDL_SCANCODE_KP_EQUALS, 272}, {SDL_SCANCODE_UP, keys::kUp},
        {SDL_SCANCODE_DOWN, keys::kDown}, {SDL_SCANCODE_RIGHT, keys::kRight}, {SDL_SCANCODE_LEFT, keys::kLeft},
        {SDL_SCANCODE_INSERT, 277},    {SDL_SCANCODE_HOME, 278},      {SDL_SCANCODE_END, 279},
        {SDL_SCANCODE_PAGEUP, 280},    {SDL_SCANCODE_PAGEDOWN, 281},  {SDL_SCANCODE_NUMLOCKCLEAR, 300},
        {SDL_SCANCODE_CAPSLOCK, 301},  {SDL_SCANCODE_SCROLLLOCK, 302}, {SDL_SCANCODE_RSHIFT, keys::kRightShift},
        {SDL_SCANCODE_LSHIFT, keys::kLeftShift}, {SDL_SCANCODE_RCTRL, keys::kRightCtrl},
        {SDL_SCANCODE_LCTRL, keys::kLeftCtrl}, {SDL_SCANCODE_RALT, 307}, {SDL_SCANCODE_LALT, 308},
        {SDL_SCANCODE_RGUI, 309},      {SDL_SCANCODE_LGUI, 310},
    };
    for (auto [sdl, vk] : named) m[sdl] = vk;
    // F1 to F12 have consecutive scancodes and become 282 to 293.
    for (int i = 0; i < 12; ++i) m[SDL_SCANCODE_F1 + i] = 282 + i;
    return m;
}

// The window is kept as a bare pointer, so it has to outlive this object.
WindowInput::WindowInput(Window* window) : window_(window) {}

glm::vec2 WindowInput::toPixels(float x, float y) const {
    if (!window_) return {x, y};
    glm::vec2 points = window_->size();
    glm::vec2 pixels = window_->drawableSize();
    // With 1280 points across 2560 pixels the scale is 2, and x = 100 becomes 200. A window of
    // zero size keeps scale 1 rather than dividing by zero.
    glm::vec2 scale = {points.x > 0 ? pixels.x / points.x : 1.0f, points.y > 0 ? pixels.y / points.y : 1.0f};
    return glm::vec2(x, y) * scale;
}

glm::vec2 WindowInput::fingerToPixels(float nx, float ny) const {
    // SDL gives finger positions as 0..1 of the window: 0.5 across 2560 pixels is 1280. Without a
    // window the factor is 1, so they stay as given.
    glm::vec2 pixels = window_ ? glm::vec2(window_->drawableSize()) : glm::vec2(1.0f);
    return {nx * pixels.x, ny * pixels.y};
}

int WindowInput::fingerSlot(int64_t sdlFinger, bool down) {
    auto it = fingerSlots_.find(sdlFinger);
    if (it != fingerSlots_.end()) return it->second;
    // Negative, so handle() drops the event; -1 is already the mouse's id.
    if (!down) return -2;  // a finger we never saw go down
    // The lowest id not in use, so ids stay small whatever numbers the device gives.
    auto used = [&](int s) {
        for (auto& [f, v] : fingerSlots_)
            if (v == s) return true;
        return false;
    };
    // With fingers 0, 1 and 2 down, lifting 1 frees its slot and the next finger to land gets 1.
    int slot = 0;
    while (used(slot)) ++slot;
    fingerSlots_[sdlFinger] = slot;
    return slot;
}

void WindowInput::releaseAll() {
    held_.clear();
    releaseAfterPoll_.clear();
    // Queues the Up so that whoever follows the drag sees it end. With mouseDown_ cleared, the
    // real button release, should it still arrive, is ignored as no change.
    if (mouseDown_) {
        pointers_.push_back({PointerPhase::Up, -1, mouse_.x, mouse_.y, 0});
        mouseDown_ = false;
    }
}

void WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
            // Only the latest change is kept: focus lost and regained between two reads is
            // reported as gained.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focus_ = false;
                releaseAll();  // keys released while away never report their release
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto it = keyMap_.find(e.key.keysym.scancode);
            if (it == keyMap_.end()) break;
            // held_ stays sorted, so one search tells both whether the key is held and where to
            // insert it.
            auto pos = std::lower_bound(held_.begin(), held_.end(), it->second);
            bool isHeld = pos != held_.end() && *pos == it->second;
            int vk = it->second;
            auto tapped = std::find(releaseAfterPoll_.begin(), releaseAfterPoll_.end(), vk);
            if (e.type == SDL_KEYDOWN) {
                // Down, up, down within one frame: the first release was put off, and this cancels
                // it, so the key stays held after the poll.
                if (tapped != releaseAfterPoll_.end()) releaseAfterPoll_.erase(tapped);  // pressed again
                // Key repeat sends further downs for a held key; they add nothing.
                if (!isHeld) {
                    held_.insert(pos, vk);
                    downSincePoll_.push_back(vk);
                }
            } else if (isHeld) {
                // A tap whose press and release both land between two frames would never be
                // seen held: keep it held for the coming frame and let it go after.
                bool freshThisFrame = std::find(downSincePoll_.begin(), downSincePoll_.end(), vk) !=
                                      downSincePoll_.end();
                if (freshThisFrame) {
                    if (tapped == releaseAfterPoll_.end()) releaseAfterPoll_.push_back(vk);
                } else {
                    held_.erase(pos);
                }
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Drops a press or release that changes nothing, which keeps Down and Up strictly
            // alternating.
            if (down == mouseDown_) break;
            mouseDown_ = down;
            mouse_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            pointers_.push_back({down ? PointerPhase::Down : PointerPhase::Up, -1, mouse_.x, mouse_.y, 0});
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Updated with no button held as well, because wheel events carry no position here and
            // take this one.
            mouse_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if (mouseDown_) pointers_.push_back({PointerPhase::Move, -1, mouse_.x, mouse_.y, 0});
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            // A flipped wheel reports its steps with the sign reversed; negating gives both
            // settings the same meaning.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // Purely sideways scrolling has no vertical part and is not reported.
            if (notches == 0) break;
            pointers_.push_back({PointerPhase::Wheel, -1, mouse_.x, mouse_.y, notches});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool down = e.type == SDL_FINGERDOWN;
            int id = fingerSlot(static_cast<int64_t>(e.tfinger.fingerId), down);
            if (id < 0) break;
            glm::vec2 p = fingerToPixels(e.tfinger.x, e.tfinger.y);
            PointerPhase phase = down ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                           : PointerPhase::Move;
            pointers_.push_back({phase, id, p.x, p.y, 0});
            // Freed only after the Up is queued under this id, so that the next finger may take
            // the slot.
            if (e.type == SDL_FINGERUP) fingerSlots_.erase(static_cast<int64_t>(e.tfinger.fingerId));
            break;
        }
        default: break;
    }
}

void WindowInput::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void WindowInput::poll(InputFrame& frame) {
    pump();
    polled_ = true;
    // Copied before the put-off releases below, so a quick tap shows in this frame and is gone
    // from the next.
    frame.keysHeld.insert(frame.keysHeld.end(), held_.begin(), held_.end());
    frame.pointers.insert(frame.pointers.end(), pointers_.begin(), pointers_.end());
    pointers_.clear();
    // From here on, releasing a key that is still down removes it at once, since a frame has now
    // seen it.
    downSincePoll_.clear();
    for (int vk : releaseAfterPoll_) {
        auto pos = std::lower_bound(held_.begin(), held_.end(), vk);
        if (pos != held_.end() && *pos == vk) held_.erase(pos);
    }
    releaseAfterPoll_.clear();
}

// Each take call reads and resets in one step, so several quit requests between two calls count as
// one.
bool WindowInput::takeQuitRequest() { return std::exchange(quit_, false); }
std::optional<bool> WindowInput::takeFocusChange() { return std::exchange(focus_, std::nullopt); }
bool WindowInput::takeResize() { return std::exchange(resized_, false); }
bool WindowInput::takePolled() { return std::exchange(polled_, false); }

}  // namespace tv
