/*
 * Controls how a level load begins, ends and is left. start() clears the outcome flags of the last
 * load and fades the cover; after that the first LevelComplete or GameOver to get through sets its
 * flag, and both check both flags, so later requests change no panel. The exit buttons then store
 * the machine's spot and load a scene, and the next load learns the level from the progress
 * record, not from this component. Delayed steps run by name through invoke(), and tween callbacks
 * hold a Ref and test it, since the object may be gone by then.
 */
#include "level/GameManager.h"

#include <optional>

#include "ads/AdsManager.h"
#include "ads/AnalyticsEvents.h"
#include "level/DemoPlayback.h"
#include "level/LevelManager.h"
#include "level/saveposition.h"
#include "machine/CarControllerEX.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiRect.h"
#include "level/Preferences.h"
#include "level/ShellLinks.h"

tv::Ref<GameManager> GameManager::instance;
bool GameManager::non_reapeatLC = false;
bool GameManager::completelevelcheck = false;

namespace {

constexpr int kLastLevel = 13;
constexpr int kHighestUnlock = 12;  // unlocking stops here: raised only while at most 11
constexpr float kFadeInSeconds = 2.0f;
constexpr float kMarkersAfterFade = 2.0f;
constexpr float kStarFillSeconds = 6.0f;
constexpr float kMenuWaitSeconds = 0.5f;
constexpr float kStripSeconds = 0.2f;  // paint strip and AB slides, default easing

void setActive(const tv::Ref<tv::SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void GameManager::registerType(tv::ReflectionRegistry& reg) {
    // These three are static, so they outlive the component and need a reset of their own whenever
    // a run begins.
    reg.perRun([] {  // the run's outcome state
        instance.reset();
        non_reapeatLC = false;
        completelevelcheck = false;
    });
    using G = GameManager;
    // The strings handed to invoke() in this class appear here twice, as an op and in
    // delayedCalls. Keep all three places in step when such a method is renamed.
    reg.component<GameManager>("GameManager")
        .field("Hud_System_Parent", &G::Hud_System_Parent)
        .field("pnLevelComplete", &G::pnLevelComplete)
        .field("pnGamePlay", &G::pnGamePlay)
        .field("pnGameOver", &G::pnGameOver)
        .field("pnPause", &G::pnPause)
        .field("levelManager", &G::levelManager)
        .field("blackscreen", &G::blackscreen)
        .field("coverGone", &G::coverGone)
        .field("HUD", &G::HUD)
        .field("levelcompletestar", &G::levelcompletestar)
        .field("instruction", &G::instruction)
        .field("SP", &G::SP)
        .field("FillBar", &G::FillBar)
        .field("ExColorBtn", &G::ExColorBtn)
        .field("exparts", &G::exparts)
        .field("exmaterialyellow", &G::exmaterialyellow)
        .field("exmaterialwhite", &G::exmaterialwhite)
        .field("exmaterialred", &G::exmaterialred)
        .field("AC", &G::AC)
        .field("wallbreak", &G::wallbreak)
        .field("isOver", &G::isOver)
        .op("LevelComplete", &G::LevelComplete)
        .op("latelevelcomplete", &G::latelevelcomplete)
        .op("GameOver", &G::GameOver)
        .op("Hud_System_Parent_Bool", &G::Hud_System_Parent_Bool)
        .op("btn_Next", &G::btn_Next)
        .op("btn_Replay", &G::btn_Replay)
        .op("btn_MainMenu", &G::btn_MainMenu)
        .op("btn_pause", &G::btn_pause)
        .op("btn_resume", &G::btn_resume)
        .op("btn_moreFun", &G::btn_moreFun)
        .op("changematerial", &G::changematerial)
        .op("OnHudRenderer", &G::OnHudRenderer)
        .op("LateAdds", &G::LateAdds)
        .op("ABmoveF", &G::ABmoveF)
        .op("ABmoveB", &G::ABmoveB)
        .op("ABmoveS", &G::ABmoveS)
        .op("ExmoveF", &G::ExmoveF)
        .op("ExmoveB", &G::ExmoveB)
        .op("ontreetrigger", &G::ontreetrigger)
        .delayedCalls({"OnHudRenderer", "LateAdds", "LevelComplete"});
}

void GameManager::awake() { instance = this; }

void GameManager::start() {
    // btn_pause leaves the time scale at 0, and btn_Next and btn_Replay do not restore it, so a
    // level has to set it back itself.
    runtime().time().setTimeScale(1);
    if (auto* audio = runtime().get<tv::AudioSystem>()) audio->setPaused(false);
    if (!levelManager) levelManager = runtime().scene().findObjectOfType<LevelManager>(true);
    non_reapeatLC = false;
    isOver = false;
    hazardEntered_ = false;
    spawnReset_ = false;
    setMarkers(false);

    tv::Ref<GameManager> self = this;
    // The entry may be asked for after this component or its bar is gone; it then reports null.
    runtime().addStateEntry("progressFill", [self]() -> nlohmann::json {
        if (!self || !self->FillBar) return nullptr;
        return self->FillBar->fillAmount;
    });

    if (blackscreen) {
        tv::Ref<tv::UiImage> cover = blackscreen;
        // The fade starts from the alpha the cover has, not from a fixed 1, so a half-clear cover
        // does not flash dark first.
        runtime()
            .tweens()
            .valueFrom(cover->object(), [cover] { return cover ? cover->alpha() : 0.0f; }, 0.0f, kFadeInSeconds,
                       [cover](float a) {
                           if (cover) cover->setAlpha(a);
                       })
            .setEase(tv::Ease::Linear)
            .onComplete([this, self, cover] {
                // The calls below use the bare this, so the Ref has to be tested before them.
                if (!self) return;
                if (cover) cover->object().setActive(false);
                // Two seconds of fade and two of delay: the markers, switched off in start(), come
                // on about 4 s after the level begins.
                invoke("OnHudRenderer", kMarkersAfterFade);
                // A demo's level start is not the player's: its briefing would cover the demo.
                const DemoPlayback* demo = DemoPlayback::of(runtime());
                if (!demo || !demo->starting()) coverGone.fire();
            });
    }

    // "idC" only tells that a paint was ever recorded; "C" holds which one, with the numbers
    // changematerial() takes.
    if (tv::PlayerPrefs::hasKey("idC")) {
        switch (tv::PlayerPrefs::getInt("C")) {
            case 1: paint(exmaterialyellow); break;
            case 2: paint(exmaterialwhite); break;
            case 3: paint(exmaterialred); break;
            default: break;  // the scene's own paint stays
        }
    }

    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogGameplayStarted();
}

void GameManager::LevelComplete() {
    if (non_reapeatLC || isOver) return;
    Preferences& record = Preferences::Instance();
    // Taken before the wrap below changes the record, so that finishing level 13 is reported to
    // analytics as 13 and not as 1.
    const int n = record.Level();
    // The completion, the unlock, the wrap and the machine's spot reach disk as one
    // transaction: a kill between them cannot keep half a completion.
    std::optional<tv::PlayerPrefs::Batch> oneFlush(std::in_place);
    Preferences::SetLevelCompleted(n, true);
    tv::PlayerPrefs::save();  // owed to the batch: a replayed level's completion is saved too
    // Only finishing the newest unlocked level opens another: with 5 unlocked, replaying 3 changes
    // nothing and finishing 5 gives 6. Finishing 11 gives 12, and there it stays.
    if (n == record.LevelUnlock() && record.LevelUnlock() < kHighestUnlock) record.LevelUnlock(record.LevelUnlock() + 1);
    tv::Log::info("Level Complete Fun");
    setActive(pnLevelComplete, true);
    non_reapeatLC = true;
    // The record goes straight to 1 here. The flag tells btn_Next that the step is already made;
    // without it the player would land on level 2.
    if (n == kLastLevel) {
        record.Level(1);
        completelevelcheck = true;
    }
    // The order matters: after level 5 the fixed spawn has to be written last, over the spot just
    // saved.
    if (SP) {
        SP->setposition();
        // The level after 5 starts on the fixed spawn, wherever level 5 ended.
        if (record.Level() == 5) {
            SP->resetposition();
            spawnReset_ = true;
        }
    }
    // Ends the batch here and not at the end of the method, so the progress is written before the
    // star, the analytics and the ad get their turn.
    oneFlush.reset();
    if (HUD) setMarkers(false);
    if (levelcompletestar) {
        tv::Ref<tv::UiImage> star = levelcompletestar;
        // Emptied first, then filled evenly: half full after 3 s, full after 6 s.
        star->setFillAmount(0);
        runtime()
            .tweens()
            .value(star->object(), 0.0f, 1.0f, kStarFillSeconds,
                   [star](float f) {
                       if (star) star->setFillAmount(f);
                   })
            .setEase(tv::Ease::Linear);
    }
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogLevel_achievedEvent(n);
    invoke("LateAdds", 0);
}

void GameManager::stopMachine() {
    // The keyboard and a controller still reach the drive while the failed panel is up: the
    // job must not go on behind it (its completion would be refused without a word).
    auto* car = SP && SP->ex ? SP->ex.get() : runtime().scene().findObjectOfType<CarControllerEX>();
    if (!car) return;
    // Switching off the controller ends the driving, but a moving body would still roll on, so the
    // body is frozen as well. Nothing in this class undoes either; the next scene load brings a
    // fresh machine.
    car->setEnabled(false);
    if (tv::Rigidbody* body = car->rg ? car->rg.get() : car->object().getComponent<tv::Rigidbody>()) body->freezeAll();
}

// The outcome is judged when the delay has run out, not now: if GameOver comes in between,
// LevelComplete finds isOver set and does nothing.
void GameManager::latelevelcomplete(float time) { invoke("LevelComplete", time); }

void GameManager::GameOver() {
    // Also after a completion, which the request does not undo: the machine is in a hazard.
    hazardEntered_ = true;
    if (isOver || non_reapeatLC) return;
    isOver = true;
    setActive(pnGamePlay, false);
    setActive(pnPause, false);
    setActive(pnGameOver, true);
    stopMachine();
    if (HUD) setMarkers(false);
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->LogLevel_failed(Preferences::Instance().Level());
    invoke("LateAdds", 0);
}

void GameManager::Hud_System_Parent_Bool(bool value) { setActive(Hud_System_Parent, value); }

void GameManager::btn_Next() {
    if (completelevelcheck) {
        // Level 13 was completed and the record already wrapped to 1.
        completelevelcheck = false;
    } else {
        Preferences& record = Preferences::Instance();
        // Without a level manager the count is 0 and the level stays as it is. With 13 levels, 4
        // becomes 5, while 13 is not raised past the end.
        const int count = levelManager ? static_cast<int>(levelManager->Levels.size()) : 0;
        if (record.Level() < count) record.Level(record.Level() + 1);
        // After level 5 the fixed spawn just written wins: level 6 opens facing its wall.
        if (!spawnReset_) saveSpotUnlessHazard();
    }
    loadScene("LoadingScene");
}

void GameManager::btn_Replay() {
    saveSpotUnlessHazard();
    loadScene("LoadingScene");
}

void GameManager::btn_MainMenu() {
    // After level 13 the record already stands at 1. Leaving by the menu uses up the flag, or the
    // next btn_Next would fail to advance.
    completelevelcheck = false;
    runtime().time().setTimeScale(1);
    // The spot is saved at the press, before the wait, so nothing that moves the machine in that
    // half second counts. Time is set running first, so neither the wait nor the menu begins with
    // the scale at 0.
    saveSpotUnlessHazard();
    startRoutine().wait(kMenuWaitSeconds).then([this] { loadScene("MainMenu"); });
}

void GameManager::btn_pause() {
    setMarkers(false);
    setActive(pnGamePlay, false);
    setActive(pnPause, true);
    invoke("LateAdds", 0);
    runtime().time().setTimeScale(0);
}

// Reverses the panels, markers and time scale of btn_pause. The markers come on at once, even if
// the delay after the fade has not yet run out.
void GameManager::btn_resume() {
    setActive(pnGamePlay, true);
    setActive(pnPause, false);
    setMarkers(true);
    runtime().time().setTimeScale(1);
}

void GameManager::btn_moreFun() { openShellLink(runtime(), ShellLink::PublisherStore); }

void GameManager::changematerial(int i) {
    if (!tv::PlayerPrefs::hasKey("idC")) {
        tv::PlayerPrefs::setInt("idC", 1);
        tv::PlayerPrefs::setInt("C", 1);
    }
    // The same numbers as in start(): 1 yellow, 2 white, 3 red. Any other number paints nothing.
    const tv::Material* chosen = i == 3 ? &exmaterialred : i == 2 ? &exmaterialwhite : i == 1 ? &exmaterialyellow : nullptr;
    if (!chosen) return;
    paint(*chosen);
    // With no parts to paint the choice is not recorded, and "C" keeps its former value.
    if (!exparts.empty()) tv::PlayerPrefs::setInt("C", i);
    tv::PlayerPrefs::save();
}

void GameManager::OnHudRenderer() { setMarkers(true); }

void GameManager::LateAdds() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitial();
}

// The numbers in these five slides are target positions, not distances, so a second call with the
// same target leaves the strip where it is.
void GameManager::ABmoveF(std::string RT) { moveAnchoredX(findRect(RT, "ABmoveF"), 165.0f); }
void GameManager::ABmoveB(std::string RT) { moveAnchoredX(findRect(RT, "ABmoveB"), -100.0f); }
void GameManager::ABmoveS(std::string RT) { moveAnchoredX(findRect(RT, "ABmoveS"), -250.0f); }
void GameManager::ExmoveF(std::string) { moveAnchoredX(ExColorBtn.get(), -280.0f); }
void GameManager::ExmoveB(std::string) { moveAnchoredX(ExColorBtn.get(), 200.0f); }

// Wired events may call this on any level; outside level 2 the call is dropped without a log line.
// On level 2 a wrong path is logged and play goes on.
void GameManager::ontreetrigger(std::string obj) {
    if (Preferences::Instance().Level() != 2) return;
    if (tv::SceneObject* target = runtime().scene().find(obj))
        target->setActive(true);
    else
        tv::Log::error(object().path() + " GameManager.ontreetrigger: no object '" + obj + "'");
}

void GameManager::saveSpotUnlessHazard() {
    if (SP && !hazardEntered_) SP->setposition();
}

void GameManager::setMarkers(bool on) {
    if (HUD) HUD->setDrawing(on);
}

void GameManager::paint(const tv::Material& material) {
    // Empty entries and parts without a mesh renderer are passed over, so one gap in the list does
    // not stop the rest from being painted.
    for (auto& part : exparts)
        if (part)
            if (auto* r = part->getComponent<tv::MeshRenderer>()) r->material = material;
}

// op is only the caller's name for the log. A null result may go straight to moveAnchoredX, which
// ignores it.
tv::UiRect* GameManager::findRect(const std::string& path, const char* op) {
    tv::SceneObject* o = runtime().scene().find(path);
    tv::UiRect* rect = o ? o->getComponent<tv::UiRect>() : nullptr;
    if (!rect) tv::Log::error(object().path() + " GameManager." + op + ": no UI rectangle at '" + path + "'");
    return rect;
}

void GameManager::moveAnchoredX(tv::UiRect* rect, float x) {
    if (!rect) return;
    tv::Ref<tv::UiRect> r = rect;
    // Starts from the rectangle's present x, so a strip sent back halfway turns round where it is
    // instead of jumping.
    runtime().tweens().valueFrom(
        rect->object(), [r] { return r ? r->anchoredPosition.x : 0.0f; }, x, kStripSeconds, [r](float v) {
            if (r) r->setAnchoredX(v);
        });
}

void GameManager::loadScene(const std::string& name) { runtime().scenes().loadScene(name); }
