// tests/tasks/special/GameplayBot.h — plays a level of the real gameplay scene headless the
// way a player does: only virtual keys and axes go in (throttle, steering, the joint chords);
// it reads the machine's pose to decide, as a player reads the screen. The store is seeded
// as a player arriving at the level's spawn (the saved position), so nothing is teleported.
#pragma once
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "level/GameManager.h"
#include "level/LevelDemo.h"
#include "machine/FrontArrow.h"
#include "machine/RearArron.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputRecording.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "level/Preferences.h"
#include "support/DemoRecording.h"
#include "support/HeadlessScene.h"

namespace sptest {

// The bot's hands: a device like the touch layer, giving virtual keys and axes each frame.
class BotPad : public tv::InputDevice {
public:
    void poll(tv::InputFrame& frame) override {
        frame.keysHeld.insert(frame.keysHeld.end(), keys.begin(), keys.end());
        for (auto& [name, v] : axes) frame.axes[name] = v;
    }
    void hold(int key, bool on) {
        std::erase(keys, key);
        if (on) keys.push_back(key);
    }
    std::vector<int> keys;
    std::map<std::string, float> axes;
};

class GameplayBot {
public:
    static constexpr float kDt = 1.0f / 50.0f;
    static constexpr int kBrakeKey = 304;  // left Shift: CarControllerEX's brake

    // Level n's root in the world and the spawn inside it (from the level prefab).
    // `unlocked`: the highest level open to the player (completing it opens the next).
    GameplayBot(int level, glm::vec3 spawnWorld, float headingDeg = 0, int unlocked = 12) {
        const LevelDemo start{.level = level, .unlocked = unlocked, .spawn = spawnWorld, .heading = headingDeg};
        start.seed(s.prefs());
        tv::UiSystem::install(s.rt());
        s.rt().addInputDevice(&pad);
        // TARVOLIN_BOT_RECORD=file keeps the run's input, to replay it in a window for pictures.
        if (const char* file = std::getenv("TARVOLIN_BOT_RECORD")) {
            auto out = std::make_shared<std::ofstream>(file);
            auto frame = std::make_shared<uint64_t>(0);
            s.rt().setInputRecorder([out, frame](const tv::InputFrame& f) {
                *out << tv::inputFrameToJson(f, (*frame)++).dump() << "\n";
            });
        }
        tvtest::recordDemoIfAsked(s, start);
        s.load("content/scenes/Gameplay.json");
        machine = &s.object("Machine");
        run(2.5);  // settle on the wheels while the cover fades
    }
    ~GameplayBot() {
        s.rt().removeInputDevice(&pad);
    }

    tvtest::HeadlessScene s;
    BotPad pad;
    tv::SceneObject* machine = nullptr;

    double now() { return s.rt().time().time(); }
    // One frame; `watch` sees every frame the bot plays.
    void step() {
        s.frame(kDt);
        if (watch) watch();
    }
    void run(double seconds) {
        for (double end = now() + seconds - kDt / 2; now() < end;) step();
    }
    std::function<void()> watch;
    bool completed() { return s.prefs().getInt("Level" + std::to_string(level())) == 1; }
    int level() { return s.prefs().getInt("level"); }
    float bar() {
        auto* gm = s.scene().findObjectOfType<GameManager>();
        return gm && gm->FillBar ? gm->FillBar->fillAmount : -1.0f;
    }

    glm::vec3 pos() { return machine->transform().position(); }
    glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
    float heading() {  // degrees, 0 = +Z, 90 = +X
        glm::vec3 f = machine->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    float speed() { return glm::length(s.get<tv::Rigidbody>("Machine").velocity()); }

    // The machine's controllers, whose designer-set keys the bot presses.
    RearArron& rear() { return s.get<RearArron>("Machine/Backhoe"); }
    FrontArrow& loader() { return s.get<FrontArrow>("Machine/Loader"); }
    void hold(int key, bool on = true) { pad.hold(key, on); }
    void axis(const char* name, float v) { pad.axes[name] = v; }
    // Holds a joint chord for `seconds`.
    void chord(int enable, int direction, double seconds) {
        hold(enable);
        hold(direction);
        run(seconds);
        hold(direction, false);
        hold(enable, false);
        run(0.02);
    }

    // Stops on the brake.
    void stop(double seconds = 1.0) {
        axis("Vertical", 0);
        axis("Horizontal", 0);
        hold(kBrakeKey);
        run(seconds);
        hold(kBrakeKey, false);
    }

    // Follows the line from a to b, forward (or backing up along it), aiming `lookahead`
    // metres along it beyond the machine's own spot on it, until past b or `arrived` holds.
    bool followLine(glm::vec3 a, glm::vec3 b, float throttle = 1.0f, double limit = 30,
                    const std::function<bool()>& arrived = {}, float lookahead = 3.5f, bool reverse = false) {
        const glm::vec2 fa = flat(a), fb = flat(b);
        const float len = glm::length(fb - fa);
        const glm::vec2 dir = (fb - fa) / len;
        const double end = now() + limit;
        while (now() < end) {
            if (arrived && arrived()) {
                stop(0.6);
                return true;
            }
            const float t = glm::dot(flat(pos()) - fa, dir);
            if (t > len) {
                stop(0.6);
                return !arrived;
            }
            const glm::vec2 aim = fa + dir * std::min(len, std::max(0.0f, t) + lookahead);
            const glm::vec2 to = aim - flat(pos());
            const float facing = reverse ? heading() + 180 : heading();
            const float err = std::remainder(glm::degrees(std::atan2(to.x, to.y)) - facing, 360.0f);
            const float steer = glm::clamp(err / 20.0f, -1.0f, 1.0f);
            axis("Horizontal", reverse ? -steer : steer);
            axis("Vertical", speed() > maxSpeed ? 0.0f : (reverse ? -throttle : throttle));
            step();
        }
        stop(0.3);
        return false;
    }
    bool backAlong(glm::vec3 a, glm::vec3 b, double limit = 20) { return followLine(a, b, 1.0f, limit, {}, 3.5f, true); }
    float maxSpeed = 1.6f;  // m/s, for followLine

    // Backs up on full lock until the heading is within `tol` of `deg` (half a 3-point turn).
    bool reverseTurnTo(float deg, float tol = 5, double limit = 20) {
        const double end = now() + limit;
        while (now() < end) {
            const float err = std::remainder(deg - heading(), 360.0f);
            if (std::abs(err) < tol) {
                stop(0.6);
                return true;
            }
            axis("Horizontal", err > 0 ? -1.0f : 1.0f);  // backing up turns the other way
            axis("Vertical", speed() > 1.5f ? 0.0f : -0.8f);
            step();
        }
        stop(0.3);
        return false;
    }

    // Runs frames until pred holds or `limit` seconds pass.
    bool until(const std::function<bool()>& pred, double limit) {
        const double end = now() + limit;
        bool done = false;
        while (now() < end && !(done = pred())) step();
        stop(0.1);
        return done || pred();
    }
};

}  // namespace sptest
