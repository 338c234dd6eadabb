// physics/FractureSupport.h — lets a pre-fractured wall on the same object crumble: a chunk
// whose every supporter has come loose comes loose too, so knocking out the lower courses
// brings down what stood on them. A supporter is a chunk just below it (its top within
// `tolerance` of this chunk's bottom) that overlaps it across; chunks of the lowest course
// stand on the ground and need no supporter. Works on box chunks (a BoxCollider, or the
// chunk's own scale as a unit box) that sit square in the wall's local axes, as brick or
// grid walls do; any other chunk is left alone. The graph is built once, when it starts.
// Does not hit or move anything itself: each freed chunk is freed as a hit would free it.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

class FractureChunk;
class FractureWall;

class FractureSupport : public Component {
public:
    float tolerance = 0.02f;  // metres in the wall's frame, between a top and a bottom

    void start() override;
    void onDestroy() override;

    // Chunks whose weight rests on chunk `i` (indices into the order the wall lists them).
    const std::vector<int>& carriedBy(int i) const { return carries_[static_cast<size_t>(i)]; }
    size_t chunkCount() const { return chunks_.size(); }

    static void registerType(ReflectionRegistry& reg);

private:
    void loose(FractureChunk& chunk);

    Ref<FractureWall> wall_;
    int connection_ = 0;
    std::vector<Ref<FractureChunk>> chunks_;
    std::vector<std::vector<int>> carries_;     // i → chunks standing on i
    std::vector<std::vector<int>> standsOn_;    // i → chunks i stands on (empty: ground)
};

}  // namespace tv
