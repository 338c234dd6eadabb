/*
 * Finds the meshes that cross a sight line from this object's position to a target and lowers
 * their material alpha. Each lateUpdate collects the blockers afresh, gives back the alpha of
 * those no longer in the way, then fades the new ones. faded_ carries the state between frames,
 * pairing each faded mesh with the alpha it had before. That alpha must be saved before it is
 * lowered, and put back before the entry goes, as onDisable also does for whatever is still faded.
 */
#include "machine/SeeThrough.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ReflectionRegistry.h"

void SeeThrough::registerType(tv::ReflectionRegistry& reg) {
    reg.component<SeeThrough>("SeeThrough")
        .field("machine", &SeeThrough::machine)
        .field("targets", &SeeThrough::targets)
        .field("fadeAlpha", &SeeThrough::fadeAlpha)
        .field("maxSize", &SeeThrough::maxSize)
        .field("targetMargin", &SeeThrough::targetMargin)
        .field("propMeshes", &SeeThrough::propMeshes)
        .validate([](SeeThrough& s) -> tv::Result<void> {
            if (s.fadeAlpha < 0 || s.fadeAlpha > 1) return tv::fail("fadeAlpha: needs 0..1");
            return {};
        });
}

bool SeeThrough::localBox(const tv::MeshRenderer& r, glm::vec3& lo, glm::vec3& hi) {
    lo = glm::vec3(-0.5f);  // box, sphere, cone, wedge
    hi = glm::vec3(0.5f);
    if (r.mesh == "cylinder" || r.mesh == "capsule") {
        lo.y = -1;
        hi.y = 1;
    } else if (r.mesh == "plane") {
        lo = {-5, 0, -5};
        hi = {5, 0, 5};
    } else if (r.mesh == "custom") {
        if (r.vertices.empty()) return false;
        lo = hi = r.vertices.front();
        for (const glm::vec3& v : r.vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
    } else if (r.mesh != "box" && r.mesh != "sphere" && r.mesh != "cone" && r.mesh != "wedge") {
        return false;
    }
    return true;
}

// Takes the segment into the mesh's own space rather than the box into the world, so a plain
// axis-aligned test serves for a turned or stretched object. Positions along the segment keep
// their proportion under this transform.
bool SeeThrough::segmentHits(const tv::MeshRenderer& r, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 lo, hi;
    if (!localBox(r, lo, hi)) return false;
    const glm::mat4 toLocal = r.object().transform().worldToLocal();
    return segmentHitsBox(glm::vec3(toLocal * glm::vec4(a, 1)), glm::vec3(toLocal * glm::vec4(b, 1)), lo, hi);
}

bool SeeThrough::segmentHitsBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& lo, const glm::vec3& hi) {
    // Slabs: the part of the segment (t in 0..1) inside each pair of planes must overlap.
    float t0 = 0, t1 = 1;
    const glm::vec3 d = b - a;
    // Example: a = (-2, 0, 0), b = (2, 0, 0) and a box of ±0.5. On x, u = 1.5 / 4 = 0.375 and v =
    // 2.5 / 4 = 0.625; y and z are parallel and inside, so 0.375..0.625 remains and it hits.
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes: dividing would blow up, so the start point alone
        // decides. With a equal to b every axis lands here, which makes the call a point-in-box
        // test; lateUpdate relies on that.
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float u = (lo[i] - a[i]) / d[i], v = (hi[i] - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

bool SeeThrough::faded(const tv::MeshRenderer& r) const {
    return std::any_of(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.renderer.get() == &r; });
}

void SeeThrough::fadeGroup(tv::MeshRenderer& hit, std::vector<tv::MeshRenderer*>& out) const {
    tv::SceneObject* prop = hit.object().parent();
    // A parent at the top of the hierarchy, or the machine itself, does not count as a prop, so
    // only the hit mesh fades there. With propMeshes at 12, a parent with 13 meshes also fades
    // just the one hit.
    if (prop && prop->parent() && prop != machine.get()) {
        std::vector<tv::MeshRenderer*> parts;
        prop->getComponentsInChildren<tv::MeshRenderer>(parts);
        if (static_cast<int>(parts.size()) <= propMeshes) {
            out.insert(out.end(), parts.begin(), parts.end());
            return;
        }
    }
    out.push_back(&hit);
}

void SeeThrough::lateUpdate() {
    const glm::vec3 eye = transform().position();
    std::vector<glm::vec3> points;
    for (auto& t : targets)
        if (t) points.push_back(t->transform().position());

    std::vector<tv::MeshRenderer*> inWay;
    const tv::SceneObject* own = machine.get();
    for (tv::MeshRenderer* r : runtime().scene().findObjectsOfType<tv::MeshRenderer>()) {
        if (!r->enabled() || (own && (&r->object() == own || r->object().isDescendantOf(own)))) continue;
        glm::vec3 lo, hi;
        if (!localBox(*r, lo, hi)) continue;
        // Measured along the mesh's own axes, so turning an object does not change its size here.
        // A plane is 10 across before scaling; at scale 3 it is 30 and passes the default limit of
        // 20.
        const glm::vec3 size = (hi - lo) * glm::abs(r->object().transform().lossyScale());
        if (std::max({size.x, size.y, size.z}) > maxSize) continue;
        for (const glm::vec3& p : points) {
            if (segmentHits(*r, p, p)) continue;  // the target is inside it: a heap being dug
            const glm::vec3 d = p - eye;
            const float len = glm::length(d);
            // Also keeps the division below away from a zero length.
            if (len <= targetMargin) continue;
            // With a target 10 away and a margin of 0.6 the factor is 0.94, so the line stops at
            // 9.4 and the target's own surroundings do not count.
            if (segmentHits(*r, eye, eye + d * ((len - targetMargin) / len))) {
                fadeGroup(*r, inWay);
                break;
            }
        }
    }

    // Out of the way again: its own alpha back.
    std::erase_if(faded_, [&](Faded& f) {
        tv::MeshRenderer* r = f.renderer.get();
        // The renderer no longer exists, so there is no alpha to give back.
        if (!r) return true;
        if (std::find(inWay.begin(), inWay.end(), r) != inWay.end()) return false;
        r->material.color.a = f.ownAlpha;
        return true;
    });
    for (tv::MeshRenderer* r : inWay) {
        // Needed for meshes still faded from earlier frames and for duplicates in inWay, which
        // arise when two parts of one prop are hit. Reading the alpha again would save the lowered
        // value as the mesh's own.
        if (faded(*r)) continue;
        const float own = r->material.color.a;
        Faded f;
        f.renderer.reset(r);
        f.ownAlpha = own;
        faded_.push_back(std::move(f));
        // The minimum keeps a mesh that is already fainter than fadeAlpha from becoming more
        // solid.
        r->material.color.a = std::min(own, fadeAlpha);
    }
}

void SeeThrough::onDisable() { restoreAll(); }

void SeeThrough::restoreAll() {
    for (Faded& f : faded_)
        if (tv::MeshRenderer* r = f.renderer.get()) r->material.color.a = f.ownAlpha;
    faded_.clear();
}
