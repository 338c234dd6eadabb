// machine/SeeThrough.h — keeps the machine in sight: each frame, after the camera has moved,
// any mesh standing between the camera and one of `targets` (the cab, the bucket) is drawn
// see-through (its alpha lowered to fadeAlpha) until it is out of the way again, when its own
// alpha comes back. A prop made of a few meshes (a lamp post, a sign) fades whole. The machine's
// own meshes, and anything bigger than maxSize (the ground, roads) or holding a target (a heap
// the bucket is in), never fade.
// Does not move the camera or touch colliders: only the material's alpha changes.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class MeshRenderer;
class ReflectionRegistry;
}  // namespace tv

class SeeThrough : public tv::Component {
public:
    tv::Ref<tv::SceneObject> machine;              // never faded
    std::vector<tv::Ref<tv::SceneObject>> targets;  // points kept in sight
    float fadeAlpha = 0.25f;
    float maxSize = 20;       // metres: larger meshes are scenery, not occluders
    float targetMargin = 0.6f;  // metres short of a target where the sight line ends
    int propMeshes = 12;      // a parent with at most this many meshes fades as one prop

    static void registerType(tv::ReflectionRegistry& reg);
    void lateUpdate() override;
    void onDisable() override;

    bool faded(const tv::MeshRenderer& r) const;
    // The mesh's own bounds (object space); false for a mesh whose size is unknown.
    static bool localBox(const tv::MeshRenderer& r, glm::vec3& lo, glm::vec3& hi);
    // Whether the world segment a–b passes through the renderer's bounds, turned and scaled
    // with its object (so a leaning pole is not taken for its whole bounding cube).
    static bool segmentHits(const tv::MeshRenderer& r, const glm::vec3& a, const glm::vec3& b);
    static bool segmentHitsBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& lo, const glm::vec3& hi);

private:
    void fadeGroup(tv::MeshRenderer& hit, std::vector<tv::MeshRenderer*>& out) const;
    void restoreAll();

    struct Faded {
        tv::Ref<tv::MeshRenderer> renderer;
        float ownAlpha = 1;
    };
    std::vector<Faded> faded_;
};
