#include "level/saveposition.h"

#include <string>

#include "level/GameManager.h"
#include "machine/CarControllerEX.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/FallCatcher.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiRect.h"
#include "level/LevelPickerList.h"
#include "level/Preferences.h"

namespace {

constexpr int kLevelCount = 13;
constexpr int kFirstRunLevelKeys = 10;  // "Level1" … "Level10" start at 0
constexpr float kPanelSeconds = 0.1f;

using tv::PlayerPrefs;

void setActive(const tv::Ref<tv::SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

void setMarkers(bool on) { tv::MarkerLayer::setGlobalDrawing(on); }

bool markersOn() {
    const tv::MarkerLayer* layer = tv::MarkerLayer::instance();
    return layer && layer->isDrawing();
}

// Every saved spot stands on the ground: "py" is the site's ground height, never the
// machine's own (a machine up on its legs comes back down).
void storeSpot(const glm::vec3& position, const glm::vec3& eulerDeg) {
    PlayerPrefs::setFloat("px", position.x);
    PlayerPrefs::setFloat("py", saveposition::kGroundY);
    PlayerPrefs::setFloat("pz", position.z);
    PlayerPrefs::setFloat("rx", eulerDeg.x);
    PlayerPrefs::setFloat("ry", eulerDeg.y);
    PlayerPrefs::setFloat("rz", eulerDeg.z);
}

}  // namespace

void saveposition::registerType(tv::ReflectionRegistry& reg) {
    using S = saveposition;
    reg.component<saveposition>("saveposition")
        .field("cleardata", &S::cleardata)
        .field("levelselection", &S::levelselection)
        .field("task1", &S::task1)
        .field("select", &S::select)
        .field("alreadyselect", &S::alreadyselect)
        .field("VS", &S::VS)
        .field("ex", &S::ex)
        .op("setposition", &S::setposition)
        .op("resetposition", &S::resetposition)
        .op("bringlevelselection", &S::bringlevelselection)
        .op("LevelBack", &S::LevelBack)
        .op("movePosition", &S::movePosition)
        .op("visithelpsetting", &S::visithelpsetting)
        .op("HudMarkersOn", &S::HudMarkersOn);
}

void saveposition::awake() {
    markCurrentLevel();
    if (cleardata) PlayerPrefs::deleteAll();

    tv::Transform& t = transform();
    if (PlayerPrefs::hasKey("id")) {
        const glm::vec3 saved{PlayerPrefs::getFloat("px"), PlayerPrefs::getFloat("py"), PlayerPrefs::getFloat("pz")};
        const auto* floor = runtime().scene().findObjectOfType<tv::FallCatcher>();
        if (floor && !floor->standsOnGround(saved)) {
            // A spot saved past the ground's edge (before the site had its berms) would drop the
            // machine into the void at every start: begin at the spawn and keep that instead.
            tv::Log::warning("saved machine spot is off the ground; starting at the spawn");
            storeSpot(kSpawnPosition, glm::vec3(0.0f));
        }
        t.setPosition({PlayerPrefs::getFloat("px"), PlayerPrefs::getFloat("py"), PlayerPrefs::getFloat("pz")});
        t.setEulerAngles({PlayerPrefs::getFloat("rx"), PlayerPrefs::getFloat("ry"), PlayerPrefs::getFloat("rz")});
        if (task1) {
            if (auto* image = task1->getComponent<tv::UiImage>()) image->setEnabled(false);
            // The hint's text and anything else it holds go with its picture.
            for (tv::SceneObject* part : task1->children()) part->setActive(false);
        }
        if (!PlayerPrefs::hasKey("key")) PlayerPrefs::setInt("key", 1);
    } else {
        // Very first run: the machine stays where the scene put it; that spot is the saved one.
        PlayerPrefs::setInt("id", 1);
        storeSpot(t.position(), t.eulerAngles());
        for (int n = 1; n <= kFirstRunLevelKeys; ++n) Preferences::SetLevelCompleted(n, false);
    }
    // Level 6 always opens at the fixed spawn next time; the machine has been placed already.
    if (Preferences::Instance().Level() == 6) resetposition();
    PlayerPrefs::save();
}

void saveposition::setposition() {
    if (!PlayerPrefs::hasKey("id")) return;
    storeSpot(transform().position(), transform().eulerAngles());
    PlayerPrefs::save();
}

void saveposition::resetposition() {
    storeSpot(kSpawnPosition, glm::vec3(0.0f));
    PlayerPrefs::save();
}

void saveposition::bringlevelselection() {
    slidePanel(kPanelOpenY);
    // A second open while the panel shows (markers already off) keeps what the first saw.
    if (markersOn()) markersBeforePanel_ = true;
    setMarkers(false);
    markCurrentLevel();
    if (GameManager* gm = GameManager::instance.get()) gm->Hud_System_Parent_Bool(false);
}

void saveposition::LevelBack() {
    slidePanel(kPanelClosedY);
    // The markers the panel hid come back; from a second run on ("key") they come back even
    // if they were off. (Leaving them off on a first run lost the player's way until a pause.)
    if (PlayerPrefs::hasKey("key") || markersBeforePanel_) setMarkers(true);
    markersBeforePanel_ = false;
    if (GameManager* gm = GameManager::instance.get()) gm->Hud_System_Parent_Bool(true);
}

void saveposition::movePosition() {
    if (ex) ex->CarMove(0, 30);
    transform().setPosition({PlayerPrefs::getFloat("px"), kGroundY, PlayerPrefs::getFloat("pz")});
    // The heading is always 90 degrees here, whatever "ry" holds.
    transform().setEulerAngles({PlayerPrefs::getFloat("rx"), 90.0f, PlayerPrefs::getFloat("rz")});
}

void saveposition::visithelpsetting() {
    if (!PlayerPrefs::hasKey("key")) PlayerPrefs::setInt("key", 1);
}

void saveposition::HudMarkersOn() { setMarkers(true); }

void saveposition::markCurrentLevel() {
    const int level = Preferences::Instance().Level();
    const bool done = Preferences::LevelCompleted(level);
    setActive(select, !done);
    setActive(alreadyselect, done);
    if (!VS) return;
    auto& instruction = VS->Instruction;
    auto& highlighted = VS->highlighted;
    for (size_t i = 0; i < instruction.size(); ++i) {
        setActive(instruction[i], false);
        if (i < highlighted.size()) setActive(highlighted[i], false);
    }
    // Entries run in reverse level order: level n is entry 13 − n.
    const int index = kLevelCount - level;
    if (index < 0) return;
    const size_t at = static_cast<size_t>(index);
    if (at < instruction.size()) setActive(instruction[at], true);
    if (at < highlighted.size()) setActive(highlighted[at], true);
}

void saveposition::slidePanel(float y) {
    if (!levelselection) return;
    auto* rect = levelselection->getComponent<tv::UiRect>();
    if (!rect) return;
    tv::Ref<tv::UiRect> r = rect;
    runtime()
        .tweens()
        .valueFrom(
            *levelselection, [r] { return r ? r->anchoredPosition.y : 0.0f; }, y, kPanelSeconds,
            [r](float v) {
                if (r) r->setAnchoredY(v);
            })
        .setEase(tv::Ease::Linear);
}
