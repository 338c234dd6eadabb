// tasks/special/ChunkCounter.h — counts the loose chunks of the crumbling wall on its object
// (a tv::FractureWall), for the wall levels: on level 6 the bar jumps to count / 60 with each
// chunk and the 60th completes the level (GameManager.wallbreak sounds); on level 10 the same
// with 95 and GameManager.AC. On any other level (the quarry wall of level 8) loose chunks
// count nothing. Every chunk past the threshold asks for completion again; GameManager
// ignores repeats. The wall reports each chunk once, however often it is hit.
// `count` is class-wide and starts at 0 when the wall makes its chunks (its level activates).
#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class FractureChunk;
class FractureWall;
class ReflectionRegistry;
}  // namespace tv
class GameManager;

class ChunkCounter : public tv::Component {
public:
    static int32_t count;     // loose chunks so far
    tv::Ref<GameManager> gm;  // looked up when the wall makes its chunks

    void awake() override;
    void onDestroy() override;

    // One chunk came loose (the wall's report; public for tests of the counting alone).
    void chunkLoose(tv::FractureChunk& chunk);

    static void registerType(tv::ReflectionRegistry& reg);

private:
    tv::Ref<tv::FractureWall> wall_;
    int connection_ = 0;
};
