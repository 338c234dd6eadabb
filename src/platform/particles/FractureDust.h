// particles/FractureDust.h — rubble dust where a pre-fractured wall's chunks come loose: put
// it on the wall's object beside its FractureWall. Each loose chunk throws a small burst at
// its own position, so a crumbling wall smokes where it breaks. Listens only while enabled;
// it never changes how or when chunks come loose, nor what counts them.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {

class ReflectionRegistry;
class FractureWall;
class FractureChunk;

class FractureDust : public Component {
public:
    int perChunk = 4;      // particles for each chunk that comes loose
    float sizeScale = 1;   // times the "rubble" preset's sizes

    void onEnable() override;
    void onDisable() override;

    static void registerType(ReflectionRegistry& reg);

private:
    void chunkLoose(FractureChunk& chunk);

    Ref<FractureWall> wall_;  // empty once the wall is gone
    int connection_ = 0;      // 0: not listening
};

}  // namespace tv
