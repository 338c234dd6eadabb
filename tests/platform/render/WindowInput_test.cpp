#include "platform/render/WindowInput.h"
#include "platform/input/KeyboardMap.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace {

using tv::PointerEvent;
using tv::PointerPhase;

// A key at a place on the keyboard, and the character the player's layout puts there.
SDL_Event key(SDL_Scancode place, bool down, SDL_Keycode printed = SDLK_UNKNOWN) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = place;
    e.key.keysym.sym = printed;
    return e;
}
SDL_Event button(bool down, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// The caller passes the event type because down, motion and up share the same `tfinger` fields.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// No window: coordinates pass through as given (fingers stay normalised).
struct WindowInputTest : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so held keys, finger ids and a replaced key
    // map never carry over.
    tv::WindowInput in{nullptr};
    // Starts from an empty frame each time, so whatever it returns was put there by this one poll.
    tv::InputFrame poll() {
        tv::InputFrame f;
        in.poll(f);
        return f;
    }
};

struct KeyCase {
    SDL_Scancode sdl;
    int virtualKey;
    // Left out where the layout plays no part; the key then arrives with `SDLK_UNKNOWN`, and the
    // number must come from the scancode alone.
    SDL_Keycode printed = SDLK_UNKNOWN;  // what a non-US layout prints on that key
};
struct KeyNumbering : WindowInputTest, ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyNumbering, HeldWhileDownThenReleased) {
    auto [sdl, vk, printed] = GetParam();
    in.handle(key(sdl, true, printed));
    EXPECT_EQ(poll().keysHeld, std::vector<int>{vk});
    EXPECT_EQ(poll().keysHeld, std::vector<int>{vk}) << "still held next frame";
    // The release carries no printed character even when the press did: for the AZERTY case Q goes
    // down as `SDLK_a` and up as `SDLK_UNKNOWN`. Matching the two by keycode would leave the key
    // held.
    in.handle(key(sdl, false));
    EXPECT_TRUE(poll().keysHeld.empty());
}

// Letters are expected as their lowercase character codes, so A is 97 and not 65.
INSTANTIATE_TEST_SUITE_P(DesktopNumbers, KeyNumbering,
                         ::testing::Values(KeyCase{SDL_SCANCODE_A, 97}, KeyCase{SDL_SCANCODE_Z, 122},
                                           KeyCase{SDL_SCANCODE_0, 48}, KeyCase{SDL_SCANCODE_9, 57},
                                           KeyCase{SDL_SCANCODE_UP, 273}, KeyCase{SDL_SCANCODE_DOWN, 274},
                                           KeyCase{SDL_SCANCODE_RIGHT, 275}, KeyCase{SDL_SCANCODE_LEFT, 276},
                                           KeyCase{SDL_SCANCODE_RSHIFT, 303}, KeyCase{SDL_SCANCODE_LSHIFT, 304},
                                           KeyCase{SDL_SCANCODE_SPACE, 32}, KeyCase{SDL_SCANCODE_ESCAPE, 27},
                                           KeyCase{SDL_SCANCODE_RETURN, 13}, KeyCase{SDL_SCANCODE_F1, 282},
                                           KeyCase{SDL_SCANCODE_SEMICOLON, ';'}, KeyCase{SDL_SCANCODE_APOSTROPHE, '\''},
                                           KeyCase{SDL_SCANCODE_LEFTBRACKET, '['}, KeyCase{SDL_SCANCODE_SLASH, '/'}));

// The game's keys stay where they are on any layout: the place counts, not the print.
INSTANTIATE_TEST_SUITE_P(OtherLayouts, KeyNumbering,
                         ::testing::Values(KeyCase{SDL_SCANCODE_Q, 'q', SDLK_a},          // AZERTY
                                           KeyCase{SDL_SCANCODE_SEMICOLON, ';', SDLK_m},  // AZERTY
                                           KeyCase{SDL_SCANCODE_M, 'm', SDLK_COMMA},      // AZERTY
                                           KeyCase{SDL_SCANCODE_Y, 'y', SDLK_z},          // QWERTZ
                                           KeyCase{SDL_SCANCODE_LEFTBRACKET, '[', 252},   // QWERTZ: ü
                                           KeyCase{SDL_SCANCODE_COMMA, ',', SDLK_w},      // Dvorak
                                           KeyCase{SDL_SCANCODE_AC_BACK, 27, SDLK_AC_BACK}));  // phone back

// A quick tap (press and release arriving together, as a fast finger or a script gives them)
// is held for exactly one frame; a key that was already held lets go at once.
TEST_F(WindowInputTest, ATapWithinOneFrameIsHeldForThatFrame) {
    in.handle(key(SDL_SCANCODE_P, true));
    in.handle(key(SDL_SCANCODE_P, false));
    EXPECT_EQ(poll().keysHeld, std::vector<int>{'p'});
    EXPECT_TRUE(poll().keysHeld.empty());

    in.handle(key(SDL_SCANCODE_W, true));
    poll();
    in.handle(key(SDL_SCANCODE_W, false));
    EXPECT_TRUE(poll().keysHeld.empty()) << "a held key's release is not delayed";

    in.handle(key(SDL_SCANCODE_P, true));  // tap, then pressed again before the frame
    in.handle(key(SDL_SCANCODE_P, false));
    in.handle(key(SDL_SCANCODE_P, true));
    EXPECT_EQ(poll().keysHeld, std::vector<int>{'p'});
    EXPECT_EQ(poll().keysHeld, std::vector<int>{'p'}) << "still held after the second press";
}

// The new map replaces the old one whole and is not merged into it: A, which otherwise gives 97,
// now gives nothing.
TEST_F(WindowInputTest, AReplacedKeyMapRenumbers) {
    in.setKeyMap({{SDL_SCANCODE_W, tv::keys::kUp}});
    in.handle(key(SDL_SCANCODE_W, true));
    in.handle(key(SDL_SCANCODE_A, true));  // not in the map any more
    EXPECT_EQ(poll().keysHeld, std::vector<int>{tv::keys::kUp});
}

TEST_F(WindowInputTest, MouseDragIsAPointerAndHoverIsNot) {
    in.handle(motion(5, 5));
    in.handle(button(true, 10, 20));
    in.handle(motion(15, 25));
    in.handle(button(true, 15, 25, SDL_BUTTON_RIGHT));  // only the left button points
    in.handle(button(false, 16, 26));
    in.handle(motion(30, 30));
    // The fields are phase, pointer id, x, y and wheel amount. The mouse has id -1, which keeps it
    // apart from fingers, numbered from 0.
    std::vector<PointerEvent> expected = {{PointerPhase::Down, -1, 10, 20, 0},
                                          {PointerPhase::Move, -1, 15, 25, 0},
                                          {PointerPhase::Up, -1, 16, 26, 0}};
    EXPECT_EQ(poll().pointers, expected);
    EXPECT_TRUE(poll().pointers.empty()) << "events are delivered once";
}

// The wheel event is given no position here, so 40, 50 must be remembered from the motion before
// it, which yields no event of its own. A flipped direction negates the amount: 2 becomes -2.
TEST_F(WindowInputTest, WheelNotchesAtThePointer) {
    in.handle(motion(40, 50));
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 2;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    in.handle(e);
    EXPECT_EQ(poll().pointers, (std::vector<PointerEvent>{{PointerPhase::Wheel, -1, 40, 50, -2}}));
}

// SDL's 9001 becomes 0 and 77777 becomes 1. Lifting 9001 is still reported as 0 and only then
// frees that number, so 123 gets 0 while 77777 keeps 1.
TEST_F(WindowInputTest, FingersGetSmallIdsThatAreReused) {
    in.handle(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    in.handle(finger(SDL_FINGERDOWN, 77777, 0.75f, 0.5f));
    in.handle(finger(SDL_FINGERMOTION, 77777, 0.8f, 0.5f));
    in.handle(finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    in.handle(finger(SDL_FINGERDOWN, 123, 0.1f, 0.1f));  // takes the freed id 0
    in.handle(finger(SDL_FINGERMOTION, 555, 0.1f, 0.1f));  // never went down: ignored
    std::vector<PointerEvent> expected = {{PointerPhase::Down, 0, 0.25f, 0.5f, 0}, {PointerPhase::Down, 1, 0.75f, 0.5f, 0},
                                          {PointerPhase::Move, 1, 0.8f, 0.5f, 0},  {PointerPhase::Up, 0, 0.25f, 0.5f, 0},
                                          {PointerPhase::Down, 0, 0.1f, 0.1f, 0}};
    EXPECT_EQ(poll().pointers, expected);
}

TEST_F(WindowInputTest, LosingFocusReleasesWhatWasHeld) {
    in.handle(key(SDL_SCANCODE_A, true));
    in.handle(button(true, 10, 10));
    in.handle(motion(12, 12));
    // Drains the press and the drag, so the next poll holds only what the focus loss produced.
    poll();
    in.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    tv::InputFrame f = poll();
    EXPECT_TRUE(f.keysHeld.empty());
    // The made-up release sits at the last motion, 12, 12, and not where the button went down.
    EXPECT_EQ(f.pointers, (std::vector<PointerEvent>{{PointerPhase::Up, -1, 12, 12, 0}}));
    EXPECT_EQ(in.takeFocusChange(), std::optional<bool>(false));
    // An empty optional means no change since the last call, which `false`, focus lost, could not
    // express.
    EXPECT_EQ(in.takeFocusChange(), std::nullopt);
}

// Both events are handled before either is taken, so taking the quit request must leave the resize
// pending.
TEST_F(WindowInputTest, QuitAndResizeAreReportedOnce) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    in.handle(quit);
    in.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_TRUE(in.takeQuitRequest());
    EXPECT_FALSE(in.takeQuitRequest());
    EXPECT_TRUE(in.takeResize());
    EXPECT_FALSE(in.takeResize());
}

// keyboard.json names keys as SDL does ("Keypad 8", "Left Shift", "F5"): each key the window
// numbers arrives as the number the map's name for it reads as.
TEST(WindowKeyMap, EveryKeyTheWindowNumbersIsTheKeyItsNameReadsAs) {
    int named = 0;
    for (const auto& [scancode, code] : tv::defaultKeyMap()) {
        if (scancode == SDL_SCANCODE_NONUSHASH) continue;  // SDL calls it "#"; it sits where \ does
        const std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
        auto read = tv::KeyboardMap::keyCode(name);
        if (!read) continue;  // a name only SDL uses ("PageUp", "AC Back")
        EXPECT_EQ(*read, code) << name;
        ++named;
    }
    EXPECT_GT(named, 80) << "letters, digits, keypad, F-keys, arrows, modifiers";
}

}  // namespace
