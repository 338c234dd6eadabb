// machine/BucketAim.h — shows where the rear bucket will bite while the player works the arm:
// a footprint laid on the ground under the bucket's teeth, and a readout of how deep the
// teeth are below the ground there ("0.4 m deep") or how high above it ("1.2 m up").
// Both show while an arm control is held (a joint's enable key with one of its direction
// keys, as RearArron reads them) and for lingerSeconds after, then hide.
// The ground is found with a ray straight down past the machine's own colliders; trigger
// volumes (dig spots, dump sites) are not ground. Reads the pose after the arm has moved
// (late update). With a load cue it also says what the bucket holds ("0.4 m deep, loaded").
// Does not move the arm or touch any task.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
class UiText;
}  // namespace tv
class LoadCue;
class RearArron;

class BucketAim : public tv::Component {
public:
    tv::Ref<RearArron> arm;                          // whose keys count as arm controls
    std::vector<tv::Ref<tv::SceneObject>> teeth;     // points on the cutting edge; their centre is aimed
    tv::Ref<tv::SceneObject> vehcile;                // the machine: its colliders are not ground
    tv::Ref<tv::SceneObject> footprint;              // laid on the ground under the teeth
    tv::Ref<tv::UiText> readout;                     // the depth text
    tv::Ref<tv::SceneObject> panel;                  // shown and hidden with the readout (its backing)
    tv::Ref<LoadCue> load;                           // what the bucket holds; none: depth only
    float groundHeight = -7.42f;                     // world y where the ray finds no ground
    float lingerSeconds = 0.6f;                      // still shown after the last control is let go

    void start() override;
    void lateUpdate() override;

    static void registerType(tv::ReflectionRegistry& reg);

    bool showing() const { return shown_; }
    // Metres of the teeth below the ground (negative: above it), as last measured.
    float depth() const { return depth_; }
    // "0.4 m deep", "1.2 m up", "at ground" — what the readout says for a depth.
    static std::string depthText(float depthMetres);
    // The readout's whole line: the depth, then the load when a cue knows it.
    std::string readoutText() const;

private:
    bool armControlHeld() const;
    float groundUnder(const glm::vec3& point) const;
    bool onMachine(const tv::SceneObject& o) const;
    void show(bool on);

    bool shown_ = false;
    float depth_ = 0;
    float sinceHeld_ = 1e9f;  // seconds since an arm control was last held
};
