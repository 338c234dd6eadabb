/*
 * Simulates how much soil a machine's bucket holds. start() prepares the visible load and signs in
 * with the scene's terrain; step() then compares the blade's edges with their last positions, cuts
 * soil into `volume_`, and pours out what the bucket's tilt or open gate can no longer hold.
 * lateUpdate() only displays `volume_`, as a growing load and a text readout. Cutting is worked
 * out in the terrain's own space and pouring in world space.
 */
#include "tasks/earthworks/soil/SoilBucket.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiText.h"
#include "tasks/earthworks/soil/SoilTerrain.h"

namespace {

// Below this fill the load object is hidden: a few litres are not a visible heap.
constexpr double kShownFill = 0.01;
// An edge moving less than this in a step is still; a scooping edge moves at least this share
// of its way along the mouth's direction.
constexpr float kStillMetres = 0.002f;
constexpr float kScoopShare = 0.25f;

}  // namespace

void SoilBucket::makeLoad(const SoilTerrain& terrain) {
    // A load set in the scene is kept; a box is made only when there is a blade to carry it and
    // its size is positive on every axis.
    if (load || !blade || loadSize.x <= 0 || loadSize.y <= 0 || loadSize.z <= 0) return;
    tv::SceneObject& o = runtime().scene().createObject("SoilLoad", blade.get());
    o.transform().setLocalPosition(loadCenter);
    o.transform().setLocalScale(loadSize);
    auto& r = o.addComponent<tv::MeshRenderer>();
    r.mesh = "box";
    r.material = terrain.fresh;
    o.setActive(false);
    load = &o;
}

void SoilBucket::start() {
    if (gate) gateRest_ = gate->transform().localRotation();
    if (auto* t = runtime().scene().findObjectOfType<SoilTerrain>()) makeLoad(*t);
    if (load) {
        // Taken after makeLoad(), so a box made there is measured too. lateUpdate() scales from
        // these full-size values, never from the current ones, so the shrinking does not build up.
        loadScale_ = load->transform().localScale();
        loadPosition_ = load->transform().localPosition();
    }
    if (!blade) {
        tv::Log::error("\"" + object().path() + "\" SoilBucket.blade: not set; the bucket cannot dig");
        // Returns before signing in, so the terrain never learns of a bucket without a blade.
        setEnabled(false);
        return;
    }
    if (edges.size() % 2 != 0) edges.pop_back();  // an odd point has no partner
    if (auto* t = runtime().scene().findObjectOfType<SoilTerrain>()) {
        terrain_ = t;
        t->signIn(*this);
    }
}

void SoilBucket::onDestroy() {
    // `terrain_` is set only when start() signed in, so sign-in and sign-out stay paired.
    if (terrain_) terrain_->signOut(*this);
}

// The body decides which way the mouth faces, while the edges and the pour point follow the blade.
tv::SceneObject* SoilBucket::bodyObject() const { return body ? body.get() : blade.get(); }

glm::vec3 SoilBucket::mouthWorld() const {
    tv::SceneObject* b = bodyObject();
    if (!b) return {0, 1, 0};
    return glm::normalize(b->transform().rotation() * glm::normalize(openAxis));
}

// Share of `capacity` the bucket can keep in its present pose, from 0 to 1. A gate turned too far
// from its rest pose empties it whatever the tilt.
float SoilBucket::holdFraction() const {
    tv::SceneObject* b = bodyObject();
    if (!b) return 0;
    if (gate) {
        const float turned = glm::degrees(glm::angle(gateRest_ * glm::inverse(gate->transform().localRotation())));
        // The same pose can be measured the long way round: 350 degrees counts as 10.
        if (std::min(turned, 360.0f - turned) > gateOpenDegrees) return 0;
    }
    const glm::vec3 mouth = mouthWorld();
    // Limits that are equal or reversed leave no slope to divide by, so the hold becomes a plain
    // switch at `holdAll`.
    if (holdAll <= holdNone) return mouth.y >= holdAll ? 1.0f : 0.0f;
    // The y of the unit mouth direction is 1 facing straight up and 0 facing sideways. With
    // `holdNone` 0 and `holdAll` 0.5, a y of 0.25 keeps half.
    return std::clamp((mouth.y - holdNone) / (holdAll - holdNone), 0.0f, 1.0f);
}

void SoilBucket::step(SoilTerrain& terrain, float dt) {
    if (!blade || dt <= 0) return;
    const tv::Transform& t = blade->transform();
    soil::SoilGrid& grid = terrain.grid();
    // Never negative: with capacity 1, a hold of 0.5 and 0.7 inside, there is room for nothing,
    // and the extra 0.2 is left to the spill below.
    const double room = std::max(0.0, capacity * static_cast<double>(holdFraction()) - volume_);
    const size_t pairs = edges.size() / 2;
    // If the number of edge points changed, the old positions no longer match, so this step counts
    // as a first one, with no movement, no scooping and no pour velocity.
    if (lastEdges_.size() != edges.size()) haveLast_ = false;
    lastEdges_.resize(edges.size());

    // Soil goes in only over an edge that moves into the bucket's mouth, as a scoop does; an
    // edge dragged backwards or sideways pushes what it meets, and a still one leaves it.
    const glm::vec3 mouthSite = glm::inverse(terrain.object().transform().rotation()) * mouthWorld();
    double cut = 0;
    for (size_t e = 0; e < pairs; ++e) {
        const glm::vec3 a = terrain.toSite(t.transformPoint(edges[2 * e]));
        const glm::vec3 b = terrain.toSite(t.transformPoint(edges[2 * e + 1]));
        glm::vec2 push(0);
        bool scooping = false;
        if (haveLast_) {
            // Mean of both ends' movement, which is how far the edge's midpoint went.
            const glm::vec3 moved = 0.5f * ((a - lastEdges_[2 * e]) + (b - lastEdges_[2 * e + 1]));
            const float length = glm::length(moved);
            if (glm::length(glm::vec2(moved.x, moved.z)) > kStillMetres) push = {moved.x, moved.z};
            // The mouth direction has length 1, so the dot product is the distance moved along it.
            // An edge that moved 10 mm needs more than 2.5 mm of that, a heading within about 75
            // degrees of the mouth.
            scooping = length > kStillMetres && glm::dot(moved, mouthSite) > kScoopShare * length;
        }
        // Edges share one allowance: with room for 0.3 and 0.2 already cut, the next scooping edge
        // is offered 0.1. Other edges still cut, with a limit of 0, so that their push reaches the
        // ground.
        cut += grid.cutEdge(a, b, scooping ? room - cut : 0.0, push);
        lastEdges_[2 * e] = a;
        lastEdges_[2 * e + 1] = b;
    }
    volume_ += cut;

    const glm::vec3 pourWorld = t.transformPoint(pourPoint);
    // The soil is handed over with the pour point's own speed; without an earlier position that
    // speed is taken as zero.
    const glm::vec3 velocity = haveLast_ ? (pourWorld - lastPour_) / dt : glm::vec3(0);
    lastPour_ = pourWorld;
    haveLast_ = true;

    const double held = capacity * static_cast<double>(holdFraction());
    if (volume_ > held) {
        // The excess leaves at no more than `pourRate` per second: 0.2 too much at rate 1 and
        // steps of 0.02 s takes ten steps.
        const double spill = std::min(volume_ - held, static_cast<double>(pourRate) * dt);
        volume_ -= spill;
        terrain.pour(pourWorld, velocity, spill);
    }
}

void SoilBucket::lateUpdate() {
    const double fill = capacity > 0 ? std::clamp(volume_ / capacity, 0.0, 1.0) : 0.0;
    if (load) {
        const bool shown = fill >= kShownFill;
        if (load->activeSelf() != shown) load->setActive(shown);
        if (shown) {
            // Grows from the bucket's floor up: the bottom face stays where it is drawn.
            const float f = static_cast<float>(0.2 + 0.8 * fill);
            // At half fill f is 0.6, so the box's centre drops by 0.2 of its full height to keep
            // the floor in place.
            tv::Transform& lt = load->transform();
            lt.setLocalScale({loadScale_.x, loadScale_.y * f, loadScale_.z});
            lt.setLocalPosition(loadPosition_ - glm::vec3(0, 0.5f * loadScale_.y * (1 - f), 0));
        }
    }
    if (readout) {
        char buf[96];
        // A long title is cut to fit the buffer, which may drop the figures after it.
        std::snprintf(buf, sizeof buf, "%s %.2f / %.2f m\xC2\xB3", title.c_str(), volume_, static_cast<double>(capacity));
        // The text is set only when the rounded figures change, not on each frame.
        if (shownText_ != buf) {
            shownText_ = buf;
            readout->setText(buf);
        }
    }
}

void SoilBucket::registerType(tv::ReflectionRegistry& reg) {
    using B = SoilBucket;
    reg.component<B>("SoilBucket")
        .field("blade", &B::blade)
        .field("body", &B::body)
        .field("gate", &B::gate)
        .field("load", &B::load)
        .field("loadCenter", &B::loadCenter)
        .field("loadSize", &B::loadSize)
        .field("readout", &B::readout)
        .field("title", &B::title)
        .field("capacity", &B::capacity)
        .field("edges", &B::edges)
        .field("openAxis", &B::openAxis)
        .field("holdAll", &B::holdAll)
        .field("holdNone", &B::holdNone)
        .field("pourPoint", &B::pourPoint)
        .field("pourRate", &B::pourRate)
        .field("gateOpenDegrees", &B::gateOpenDegrees)
        .validate([](B& b) -> tv::Result<void> {
            // Written as a negated test so that a NaN capacity is refused as well.
            if (!(b.capacity > 0)) return tv::fail("capacity: must be above 0 m³");
            if (b.edges.size() % 2 != 0) return tv::fail("edges: points come in pairs, one edge each");
            // mouthWorld() normalizes this axis, and a zero vector has no direction to normalize.
            if (glm::length(b.openAxis) < 1e-4f) return tv::fail("openAxis: must not be zero");
            return {};
        });
}
