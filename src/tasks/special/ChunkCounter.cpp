/*
 * Turns the wall's loose-chunk reports into bar progress and a completed level. On awake the
 * component finds the manager and subscribes to the wall on its own object; each report then picks
 * the current level's row, raises the shared count and drives bar, completion and sound from it.
 * Destroying the component ends the subscription.
 */
#include "tasks/special/ChunkCounter.h"

#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/FractureChunk.h"
#include "platform/physics/FractureWall.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/common/SiteActions.h"

int32_t ChunkCounter::count = 0;

namespace {

struct WallLevel {
    int level;
    int threshold;                        // loose chunks that complete the level
    tv::Ref<tv::AudioSource> GameManager::*sound;
};

constexpr WallLevel kWallLevels[] = {
    {6, 60, &GameManager::wallbreak},
    {10, 95, &GameManager::AC},
};

const WallLevel* wallLevel(int level) {
    for (const WallLevel& w : kWallLevels)
        if (w.level == level) return &w;
    return nullptr;
}

}  // namespace

void ChunkCounter::awake() {
    count = 0;
    gm.reset(site::findGameManager(*this));
    tv::FractureWall* wall = object().getComponent<tv::FractureWall>();
    if (!wall) {
        tv::Log::warning(object().path() + " ChunkCounter: no FractureWall on this object; nothing is counted");
        setEnabled(false);
        return;
    }
    wall_.reset(wall);
    // The callback holds a Ref and tests it, so a report that comes after this component is gone
    // does nothing.
    tv::Ref<ChunkCounter> self(this);
    connection_ = wall->chunkLoose().connect([self](tv::FractureChunk& chunk) {
        if (self) self->chunkLoose(chunk);
    });
}

void ChunkCounter::onDestroy() {
    if (wall_ && connection_) wall_->chunkLoose().disconnect(connection_);
    connection_ = 0;
}

void ChunkCounter::chunkLoose(tv::FractureChunk&) {
    const WallLevel* w = wallLevel(site::currentLevel());
    // Returns before the count rises, so chunks on unlisted levels add nothing.
    if (!w) return;
    ++count;
    GameManager* manager = gm.get();
    // The cast keeps the fraction: on level 6, 30 chunks give 30 / 60 = 0.5. A failed fill ends
    // here, before the manager is used.
    if (!site::fillBar(manager, static_cast<float>(count) / w->threshold, 0)) return;
    if (count >= w->threshold) manager->LevelComplete();
    tv::AudioSource* sound = (manager->*(w->sound)).get();
    if (sound && !sound->isPlaying()) sound->play();
}

void ChunkCounter::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    reg.component<ChunkCounter>("ChunkCounter").field("gm", &ChunkCounter::gm);
}
