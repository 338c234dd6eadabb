#include "level/DemoPlayback.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputRecording.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/OutsideServices.h"
#include "platform/ui/UiSystem.h"

DemoPlayback::DemoPlayback(tv::Runtime& runtime) : rt_(runtime) {}

DemoPlayback::~DemoPlayback() {
    // Ending mid-demo (the run quits): the scratch store goes with us; leave none in force
    // rather than a dangling one (the player's is closed by its owner).
    if (busy() && tv::PlayerPrefs::store() == scratch_.get()) tv::PlayerPrefs::setStore(nullptr);
}

DemoPlayback* DemoPlayback::of(tv::Runtime& runtime) { return runtime.get<DemoPlayback>(); }

DemoPlayback& DemoPlayback::install(tv::Runtime& runtime) {
    if (DemoPlayback* d = of(runtime)) return *d;
    return runtime.install(std::make_unique<DemoPlayback>(runtime));
}

void DemoPlayback::useStore(tv::PrefsStore* store) {
    rt_.setPrefs(store);
    // What the level just played left in class-wide state starts afresh (each store has its
    // own progress record).
    GameManager::completelevelcheck = false;
}

void DemoPlayback::setDemonstrating(bool on) {
    // From the demo's scene load to the player's store coming back, what the level reports
    // and the ads it asks for are the demo's, not the player's: none go out.
    if (auto* services = tv::OutsideServices::of(rt_)) services->setDemonstrating(on);
}

bool DemoPlayback::watch(int level, const std::string& scene) {
    if (busy()) return false;
    auto path = rt_.contentFile(LevelDemo::fileFor(level));
    auto demo = path ? LevelDemo::load(*path) : tv::Result<LevelDemo>(path.error());
    if (!demo) {
        tv::Log::warning("no demo to watch: " + demo.error().text());
        return false;
    }
    auto replay = tv::ReplayDevice::fromText(demo->frames, LevelDemo::fileFor(level));
    if (!replay) {
        tv::Log::warning("no demo to watch: " + replay.error().text());
        return false;
    }
    demo_ = std::move(*demo);
    replay_ = std::move(*replay);
    scratch_ = tv::PrefsStore::openInMemory();
    playerStore_ = rt_.prefs();
    copySettings(playerStore_, *scratch_);
    demo_.seed(*scratch_);
    scene_ = scene;
    useStore(scratch_.get());
    setDemonstrating(true);
    state_ = State::Loading;
    rt_.scenes().loadScene(scene_);
    tv::Log::info("watching the demo of level " + std::to_string(level));
    return true;
}

void DemoPlayback::copySettings(const tv::PrefsStore* from, tv::PrefsStore& to) const {
    if (!from) return;
    const nlohmann::json all = from->toJson();
    for (const char* key : kSettingKeys) {
        auto it = all.find(key);
        if (it == all.end()) continue;
        if (it->is_number_integer()) to.setInt(key, it->get<int>());
        else if (it->is_number()) to.setFloat(key, it->get<float>());
        else if (it->is_string()) to.setString(key, it->get<std::string>());
    }
}

void DemoPlayback::sceneActivated() {
    if (state_ == State::Ending) {
        useStore(playerStore_);
        scratch_.reset();
        replay_.reset();
        state_ = State::Returning;
        return;
    }
    if (state_ == State::Returning) {
        settled_ = 0;
        state_ = State::Settling;
        return;
    }
    if (state_ != State::Loading) return;
    // The demo was recorded from a fresh run: the same clock, the same phase of fixed steps.
    rt_.restartClock();
    rt_.time().setTimeScale(1);
    rt_.setReplay(replay_.get());
    next_ = 0;
    afterEnd_ = 0;
    playedFor_ = 0;
    state_ = State::Playing;
}

std::optional<float> DemoPlayback::frameTime() const {
    if (state_ != State::Playing || demo_.dts.empty()) return std::nullopt;
    return demo_.dts[std::min(next_, demo_.dts.size() - 1)];
}

bool DemoPlayback::playerTouched() {
    bool touched = false;
    // The demo holds keys only, so a pointer going down on the UI is the player's own.
    if (auto* ui = tv::UiSystem::of(rt_))
        for (const auto& p : ui->framePointers()) touched |= p.phase == tv::PointerPhase::Down;
    // While the replay feeds the input the runtime does not read the devices (window, game
    // controllers); look at them here, which also keeps their events flowing.
    for (tv::InputDevice* device : rt_.inputDevices()) {
        tv::InputFrame live;
        device->poll(live);
        for (const auto& p : live.pointers) touched |= p.phase == tv::PointerPhase::Down;
        touched |= !live.keysHeld.empty() || !live.pad.buttons.empty();
        for (const auto& [name, v] : live.pad.axes) touched |= std::abs(v) > kStickTakeOver;
    }
    // The tap on WATCH may still be down, or lifting, as the demo begins: not a take-over.
    return touched && playedFor_ >= kDeafSeconds;
}

void DemoPlayback::poll(tv::Input&) {
    if (state_ == State::Settling && ++settled_ > kSettlingFrames) {
        setDemonstrating(false);
        state_ = State::Idle;
        return;
    }
    if (state_ != State::Playing) return;
    if (playerTouched()) {
        stop();
        return;
    }
    if (!demo_.dts.empty()) playedFor_ += demo_.dts[std::min(next_, demo_.dts.size() - 1)];
    // Past the last frame the level plays on without input for a moment, so the player
    // sees how it ends.
    if (next_ >= demo_.dts.size()) {
        if (++afterEnd_ * demo_.dts.back() >= kLingerSeconds) stop();
        return;
    }
    ++next_;
}

void DemoPlayback::stop() {
    if (state_ != State::Loading && state_ != State::Playing) return;
    rt_.setReplay(nullptr);
    state_ = State::Ending;
    // Through the loading screen: the demo's scene comes down while its own store is still
    // in force (what it writes as it goes is not the player's); the player's comes back
    // before the gameplay scene loads again at the player's own start.
    rt_.scenes().loadScene(kLoadingScene);
    tv::Log::info("demo over after " + std::to_string(next_) + " of " + std::to_string(demo_.dts.size()) + " frames");
}
