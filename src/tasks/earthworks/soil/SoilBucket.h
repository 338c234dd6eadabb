// tasks/earthworks/soil/SoilBucket.h — makes one of the machine's buckets cut, carry and pour
// the free-dig site's soil. Lives on its own scene object and points at the bucket's parts:
// `blade` carries the cutting edges, `body` tells which way the bucket's mouth faces, and an
// optional `gate` (the loader's clam) empties it when opened.
//
// Each fixed step (called by the terrain, not by the frame): an edge that moves into the
// bucket's mouth takes the soil above it into the bucket until `capacity`; once full, or
// when the edge is dragged another way, what it meets is pushed ahead of it, and a still
// edge leaves the soil where it is. As the mouth turns down the bucket holds less, and the rest pours out from
// `pourPoint` at up to `pourRate`. What is carried shows as the `load` object, scaled with the
// fill, and as m³ on `readout`.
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

class SoilTerrain;

class SoilBucket : public tv::Component {
public:
    tv::Ref<tv::SceneObject> blade;      // edges are in its local space
    tv::Ref<tv::SceneObject> body;       // `openAxis` is in its local space; blade when unset
    tv::Ref<tv::SceneObject> gate;       // optional: opened past gateOpenDegrees, it empties
    tv::Ref<tv::SceneObject> load;       // the soil shown in the bucket; made when unset:
    glm::vec3 loadCenter{0};             //   a box of the site's fresh soil, blade space
    glm::vec3 loadSize{0};               //   metres; zero makes none
    tv::Ref<tv::UiText> readout;         // "REAR 0.18 / 0.25 m³"
    std::string title = "BUCKET";        // the readout's first word
    float capacity = 0.25f;              // m³ heaped
    std::vector<glm::vec3> edges;        // pairs of points, one cutting edge per pair (metres)
    glm::vec3 openAxis{0, 1, 0};         // the way the mouth faces, body space
    float holdAll = 0.55f;               // mouth's world-up component at and above: holds it all
    float holdNone = -0.25f;             // and at and below: holds nothing
    glm::vec3 pourPoint{0};              // blade space: where soil leaves
    float pourRate = 1.2f;               // m³ per second at most
    float gateOpenDegrees = 12.0f;       // gate turned this far from where it started

    void start() override;
    void onDestroy() override;
    void lateUpdate() override;

    // The terrain's fixed step: cut, then pour what no longer fits.
    void step(SoilTerrain& terrain, float dt);
    double volume() const { return volume_; }
    void setVolume(double m3) { volume_ = std::max(0.0, m3); }
    // The part of `capacity` kept at the bucket's present angle and gate (0..1).
    float holdFraction() const;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    tv::SceneObject* bodyObject() const;
    glm::vec3 mouthWorld() const;  // the way the mouth faces, world, unit
    void makeLoad(const SoilTerrain& terrain);

    double volume_ = 0;
    std::vector<glm::vec3> lastEdges_;   // site frame, last step
    glm::vec3 lastPour_{0};
    bool haveLast_ = false;
    glm::quat gateRest_{1, 0, 0, 0};
    glm::vec3 loadScale_{1};
    glm::vec3 loadPosition_{0};
    tv::Ref<SoilTerrain> terrain_;
    std::string shownText_;
};
