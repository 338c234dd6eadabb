/*
 * Turns a list of draw items and billboards into one RenderFrame. build() culls items against the
 * camera and, with shadows on, against the light volume, gives each survivor a sort key, and emits
 * runs of equal state as batches. Opaque, transparent, caster and billboard instances all go into
 * the single frame_.instances array in that order, and each batch refers to its slice by first
 * index and count. The returned frame is a member, so the next build() overwrites it.
 */
#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace tv {

namespace {

// Items at or above this alpha go to the opaque list, so a colour a rounding step below 1 is not
// sorted by distance.
constexpr float kOpaqueAlpha = 0.999f;
// Casters up-sun of the shadowed region still throw shadows into it: the light volume
// reaches this far beyond the region toward the sun (metres).
constexpr float kCasterReach = 80.0f;

// Packs the state into one integer: texture in bits 40 to 63, mesh in 16 to 39, mirrored in bit 1,
// double-sided in bit 0. Texture 2 sorts after every mesh of texture 1. Ids are cut to 24 bits
// here, but sameState compares them whole, so a clash can only split batches, not merge different
// meshes.
uint64_t stateKey(const DrawItem& d, bool byTexture) {
    uint64_t tex = byTexture ? (d.texture & 0xFFFFFFu) : 0;
    return (tex << 40) | (uint64_t(d.mesh & 0xFFFFFFu) << 16) | (uint64_t(d.mirrored) << 1) | uint64_t(d.doubleSided);
}

bool sameState(const DrawItem& a, const DrawItem& b, bool byTexture) {
    return a.mesh == b.mesh && (!byTexture || a.texture == b.texture) && a.mirrored == b.mirrored &&
           a.doubleSided == b.doubleSided;
}

// lookAt needs an up vector that is not parallel to the direction, or its cross product vanishes.
// Within about 8 degrees of vertical (|y| of 0.99 or more) Z takes over from Y.
glm::vec3 anyPerpendicularUp(const glm::vec3& dir) {
    return std::fabs(dir.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
}

}  // namespace

glm::mat4 FrameBuilder::viewMatrix(const CameraView& c) {
    // mat4_cast expects a unit quaternion, so the rotation is normalized first. The object's scale
    // is left out, so a scaled camera object does not distort the view.
    glm::mat4 world = glm::translate(glm::mat4(1), c.position) * glm::mat4_cast(glm::normalize(c.rotation));
    return glm::inverse(world);
}

glm::mat4 FrameBuilder::projectionMatrix(const CameraView& c) {
    float nearClip = std::max(c.nearClip, 1e-3f);
    // Near and far must differ or the projection divides by zero. With near 0.3 and far 0.1, far
    // becomes 0.303.
    float farClip = std::max(c.farClip, nearClip * 1.01f);
    float fov = std::clamp(c.fieldOfView, 1.0f, 179.0f);
    // Explicit _NO: GL clip depth is −1..1 whatever the GLM defaults say.
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(c.aspect, 1e-3f), nearClip, farClip);
}

glm::mat4 FrameBuilder::shadowMatrix(const CameraView& c, const glm::vec3& sunDir, float shadowDistance,
                                     int mapSize) {
    glm::vec3 dir = glm::normalize(sunDir);
    float nearClip = std::max(c.nearClip, 1e-3f);
    // The upper bound is itself raised to nearClip * 1.01 because std::clamp needs low <= high.
    // With near 0.3 and far 1000, a shadow distance of 50 stays 50 and 2000 becomes 1000.
    float farClip = std::clamp(shadowDistance, nearClip * 1.01f, std::max(c.farClip, nearClip * 1.01f));
    // Bounding sphere of the view slice [near, shadowDistance]: its radius does not change as
    // the camera turns, so the texel grid stays fixed.
    float tanY = std::tan(glm::radians(std::clamp(c.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    float tanX = tanY * std::max(c.aspect, 1e-3f);
    glm::mat4 camWorld = glm::translate(glm::mat4(1), c.position) * glm::mat4_cast(glm::normalize(c.rotation));
    glm::vec3 corners[8];
    int n = 0;
    for (float z : {nearClip, farClip})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) corners[n++] = glm::vec3(camWorld * glm::vec4(sx * tanX * z, sy * tanY * z, z, 1));
    glm::vec3 centre(0);
    for (auto& p : corners) centre += p / 8.0f;
    float radius = 0;
    for (auto& p : corners) radius = std::max(radius, glm::length(p - centre));
    // Rounding up to whole metres absorbs small float differences in the radius, which would
    // otherwise change the texel size. A radius of 41.3 becomes 42, and a 2048 map then has texels
    // of 84 / 2048, about 0.041 m.
    radius = std::ceil(radius);

    glm::vec3 up = anyPerpendicularUp(dir);
    // A light view with its eye at the world origin, used only for snapping: the grid must not
    // move with the camera. The centre is rounded down to whole texels in x and y, then turned
    // back to world space. Depth needs no snapping.
    glm::mat4 lightRot = glm::lookAtLH(glm::vec3(0), dir, up);
    glm::vec3 lc = glm::vec3(lightRot * glm::vec4(centre, 1));
    float texel = 2 * radius / static_cast<float>(std::max(mapSize, 1));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    centre = glm::vec3(glm::inverse(lightRot) * glm::vec4(lc, 1));

    // The eye stands back from the sphere by the caster reach. With radius 42 it is 122 m from the
    // centre, the depth range is 164 m, and the sphere fills the part from 80 to 164.
    glm::vec3 eye = centre - dir * (radius + kCasterReach);
    glm::mat4 view = glm::lookAtLH(eye, centre, up);
    glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2 * radius + kCasterReach);
    return proj * view;
}

// Appends one instance per entry and opens a new batch whenever the state differs from the current
// batch's first item. Only neighbours merge, so the entries must be sorted already: states A, A, B
// give batches of 2 and 1, but A, B, A gives three. Without byTexture the texture is ignored and
// stored as 0.
void FrameBuilder::emitBatches(std::vector<SortEntry>& entries, std::span<const DrawItem> items,
                               std::vector<DrawBatch>& out, bool byTexture) {
    auto& inst = frame_.instances;
    const DrawItem* prev = nullptr;
    for (const SortEntry& e : entries) {
        const DrawItem& d = items[e.item];
        if (!prev || !sameState(*prev, d, byTexture)) {
            out.push_back({d.mesh, byTexture ? d.texture : 0, static_cast<uint32_t>(inst.size()), 0, d.mirrored,
                           d.doubleSided});
            prev = &d;
        }
        // d.world is dereferenced here, so each item that passed culling needs a valid matrix
        // pointer until build() returns.
        inst.push_back({*d.world, d.color, d.uvTransform});
        ++out.back().instanceCount;
    }
}

void FrameBuilder::emitBillboards(const CameraView& cam, std::span<const Billboard> billboards, const Frustum& view) {
    billboards_.clear();
    for (uint32_t i = 0; i < billboards.size(); ++i) {
        const Billboard& b = billboards[i];
        // 0.71 is just over half the diagonal of a unit square (0.7071), so the sphere covers a
        // square of side b.size at any spin.
        if (!view.intersects({b.position, b.size * 0.71f})) continue;
        glm::vec3 off = b.position - cam.position;
        uint32_t dist = std::bit_cast<uint32_t>(glm::dot(off, off));
        billboards_.push_back({uint64_t(~dist), i});
    }
    // Far to near; ties keep emission order so a frame is the same on every run.
    std::sort(billboards_.begin(), billboards_.end(),
              [](const SortEntry& a, const SortEntry& b) { return a.key < b.key || (a.key == b.key && a.item < b.item); });
    // The columns of the camera's rotation are its right, up and forward axes. Using them as the
    // model's axes keeps every billboard parallel to the screen; spin then turns right and up
    // within that plane, and size scales both.
    glm::mat3 camAxes = glm::mat3_cast(glm::normalize(cam.rotation));
    const glm::vec3 right = camAxes[0], up = camAxes[1], toward = -camAxes[2];
    auto& inst = frame_.instances;
    // The first instance index is taken before the loop below appends, so the batch covers exactly
    // the billboards.
    frame_.particles = {0, 0, static_cast<uint32_t>(inst.size()), static_cast<uint32_t>(billboards_.size()), false, true};
    for (const SortEntry& e : billboards_) {
        const Billboard& b = billboards[e.item];
        float c = std::cos(b.spin) * b.size, s = std::sin(b.spin) * b.size;
        InstanceData d;
        d.model[0] = glm::vec4(right * c + up * s, 0);
        d.model[1] = glm::vec4(up * c - right * s, 0);
        d.model[2] = glm::vec4(toward, 0);
        d.model[3] = glm::vec4(b.position, 1);
        d.color = b.color;
        d.uvTransform = {1, 1, b.seed, 0};
        inst.push_back(d);
    }
    frame_.stats.particles = static_cast<uint32_t>(billboards_.size());
}

const RenderFrame& FrameBuilder::build(const FrameInput& in) {
    RenderFrame& f = frame_;
    f.instances.clear();
    f.opaque.clear();
    f.transparent.clear();
    f.shadowCasters.clear();
    f.particles = {};
    f.stats = {};
    f.stats.items = static_cast<uint32_t>(in.items.size());
    f.env = in.env;
    f.sun = in.sun;
    f.hasCamera = in.camera != nullptr;
    f.shadowPass = false;
    f.shadowMapSize = in.shadowMapSize;
    // Without a camera the lists are empty, but the matrices keep the values of an earlier frame,
    // so hasCamera has to be checked before they are used.
    if (!in.camera) return f;

    const CameraView& cam = *in.camera;
    f.view = viewMatrix(cam);
    f.proj = projectionMatrix(cam);
    f.viewProj = f.proj * f.view;
    f.cameraPosition = cam.position;
    f.background = cam.background;
    f.drawSky = cam.drawSky;

    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    Frustum view(f.viewProj);
    for (uint32_t i = 0; i < in.items.size(); ++i) {
        const DrawItem& d = in.items[i];
        if (d.minQuality > in.quality || !view.intersects(d.bounds)) continue;
        if (d.color.a >= kOpaqueAlpha) {
            opaque_.push_back({stateKey(d, true), i});
        } else {
            // Far to near: a larger distance sorts first.
            glm::vec3 off = d.bounds.centre - cam.position;
            // The bits of non-negative floats sort in the same order as the floats, and inverting
            // them reverses it. Squared distances 4 and 1 are 0x40800000 and 0x3F800000; inverted,
            // 4 has the smaller key and is drawn first. Squared distance orders the same as
            // distance, without a root.
            uint32_t dist = std::bit_cast<uint32_t>(glm::dot(off, off));
            transparent_.push_back({uint64_t(~dist) << 32, i});
        }
    }
    f.stats.visible = static_cast<uint32_t>(opaque_.size() + transparent_.size());

    f.shadowPass = in.sun.present && in.sun.shadows && in.shadowMapSize > 0;
    if (f.shadowPass) {
        f.shadowViewProj = shadowMatrix(cam, in.sun.direction, in.env.shadowDistance, in.shadowMapSize);
        Frustum light(f.shadowViewProj);
        // Goes through all items again, not just the visible ones, since something outside the
        // view can throw a shadow into it. Alpha is not looked at, so transparent items cast too
        // if castShadows is set.
        for (uint32_t i = 0; i < in.items.size(); ++i) {
            const DrawItem& d = in.items[i];
            if (d.castShadows && d.minQuality <= in.quality && light.intersects(d.bounds)) casters_.push_back({stateKey(d, false), i});
        }
        f.stats.casters = static_cast<uint32_t>(casters_.size());
    }

    // std::sort is not stable, so the item index breaks ties and keeps the order the same from run
    // to run.
    auto byKey = [](const SortEntry& a, const SortEntry& b) { return a.key < b.key || (a.key == b.key && a.item < b.item); };
    std::sort(opaque_.begin(), opaque_.end(), byKey);
    std::sort(transparent_.begin(), transparent_.end(), byKey);
    std::sort(casters_.begin(), casters_.end(), byKey);
    // An upper bound, as billboards may still be culled; it saves regrowing the array while the
    // batches are emitted.
    f.instances.reserve(opaque_.size() + transparent_.size() + casters_.size() + in.billboards.size());
    emitBatches(opaque_, in.items, f.opaque, true);
    emitBatches(transparent_, in.items, f.transparent, true);
    emitBatches(casters_, in.items, f.shadowCasters, false);
    if (!in.billboards.empty()) emitBillboards(cam, in.billboards, view);
    f.stats.batches = static_cast<uint32_t>(f.opaque.size() + f.transparent.size() + f.shadowCasters.size() +
                                            (f.particles.instanceCount ? 1 : 0));
    return f;
}

}  // namespace tv
