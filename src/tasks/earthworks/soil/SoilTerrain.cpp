/*
 * Runs a diggable height grid from load to save. awake() builds the grid, its collider and the
 * empty patch renderers; the first fixedUpdate() loads the saved site, and each one then moves
 * soil between buckets, falling clods and grid. The grid's changed rectangle goes to the collider
 * at once and gathers in drawDirty_, which lateUpdate() turns into rebuilt patch meshes. Bucket
 * slots are parallel arrays, buckets_ and leftLoads_, and their order is also the order of loads
 * in the saved bytes. snapshot() and restore() must therefore agree on layout and slot count.
 */
#include "tasks/earthworks/soil/SoilTerrain.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/soil/SoilBucket.h"
#include "tasks/earthworks/soil/SoilSiteFile.h"

namespace {

constexpr float kGravity = 9.81f;    // m/s², soil falling from a bucket
constexpr float kTextureMetres = 4;  // one texture repeat per this many metres
constexpr double kDustEvery = 0.12;  // game seconds between landing puffs
constexpr int kDustPuff = 5;         // particles per puff
// Soil landing slower than this (a fall of about 20 cm) raises no dust: a bucket letting a
// few litres slip at the ground is not a dump.
constexpr float kDustSpeed = 2.0f;   // m/s

}  // namespace

void SoilTerrain::awake() {
    // The grid must exist first: the collider setup and buildPatches() below both read its size.
    grid_ = std::make_unique<soil::SoilGrid>(soil::SoilGridDesc{
        .nodes = nodes, .spacing = spacing, .floorDepth = floorDepth, .reposeAngle = reposeAngle});
    freshGround();
    collider_ = &object().addComponent<tv::HeightfieldCollider>();
    collider_->setGrid(grid_->nodes(), grid_->spacing(), std::max(8.0f, floorDepth + 1.0f));
    buildPatches();
}

void SoilTerrain::start() {
    tv::Ref<SoilTerrain> self = this;
    // The entry may be called after this component is gone, so it holds a Ref, tests it and
    // answers null instead of reading a dead terrain.
    runtime().addStateEntry("soil", [self]() -> nlohmann::json {
        if (!self) return nullptr;
        return {{"checksum", self->checksumText()},
                {"ground", self->groundVolume()},
                {"buckets", self->bucketVolume()},
                {"falling", self->fallingVolume()},
                {"total", self->totalVolume()},
                {"start", self->startVolume()}};
    });
}

void SoilTerrain::onDestroy() {
    // Saving comes before the clear because snapshot() reads the slots. It is skipped once
    // ForgetSaved() has removed the file, which would otherwise be written straight back.
    if (!saved_) Save();
    buckets_.clear();
}

void SoilTerrain::onApplicationQuit() { Save(); }

std::string SoilTerrain::checksumText() const {
    // Sixteen zero-padded hex digits plus the terminating null.
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(grid_->checksum()));
    return sum;
}

void SoilTerrain::signIn(SoilBucket& bucket) {
    // A second sign-in of the same bucket is ignored, so it is neither stepped twice per fixed
    // step nor counted twice in the volumes.
    if (std::find(buckets_.begin(), buckets_.end(), &bucket) != buckets_.end()) return;
    // Both arrays grow together. A saved load is matched to its bucket by slot number alone, so
    // buckets have to sign in in the same order from run to run.
    buckets_.push_back(&bucket);
    leftLoads_.push_back(0);
}

void SoilTerrain::signOut(SoilBucket& bucket) {
    for (size_t i = 0; i < buckets_.size(); ++i)
        if (buckets_[i] == &bucket) {
            // Reads the bucket's volume, so it must be called while the bucket is still alive. The
            // slot is nulled, not erased, which keeps later slots at their index.
            leftLoads_[i] = bucket.volume();
            buckets_[i] = nullptr;
        }
}

std::string SoilTerrain::savePath() const {
    // An empty path switches persistence off: Save(), ForgetSaved() and loadSaved() each test for
    // it before touching the disk.
    if (saveFile.empty() || runtime().dataDir().empty()) return {};
    return (std::filesystem::path(runtime().dataDir()) / saveFile).string();
}

bool SoilTerrain::Save() {
    const std::string path = savePath();
    if (path.empty()) return false;
    // Taking the snapshot alters the live site even if the write then fails, since falling soil is
    // landed first.
    auto written = soil::writeSiteFile(path, snapshot());
    if (!written) {
        tv::Log::error("free dig: the site was not saved: " + written.error().text());
        return false;
    }
    saved_ = true;
    return true;
}

void SoilTerrain::ForgetSaved() {
    const std::string path = savePath();
    std::error_code ec;
    // Removing a file that does not exist returns false without setting ec, so only a real failure
    // reaches the log.
    if (!path.empty() && std::filesystem::remove(path, ec)) saved_ = true;
    if (ec) tv::Log::error("free dig: the old site could not be removed: " + ec.message());
}

void SoilTerrain::loadSaved() {
    // Set before anything can fail, so the load is tried once and not on every fixed step.
    loaded_ = true;
    const std::string path = savePath();
    if (path.empty()) return;
    soil::SiteFileResult file = soil::readSiteFile(path);
    if (file.outcome != soil::SiteFileRead::Read) return;
    // Moving the misfit away keeps the next Save() from replacing it. The ground made in awake()
    // stays in use.
    if (!restore(file.payload)) soil::moveSiteFileAside(path, "does not fit this site");
}

glm::vec3 SoilTerrain::toSite(const glm::vec3& world) const {
    // A w of 1 applies the translation too, as a point needs.
    return glm::vec3(object().transform().worldToLocal() * glm::vec4(world, 1));
}

glm::vec3 SoilTerrain::toWorld(const glm::vec3& site) const { return object().transform().transformPoint(site); }

double SoilTerrain::bucketVolume() const {
    double sum = 0;
    // A slot whose bucket has left counts with the load noted at signOut(), so the total does not
    // drop when a bucket goes.
    for (size_t i = 0; i < buckets_.size(); ++i) sum += buckets_[i] ? buckets_[i]->volume() : leftLoads_[i];
    return sum;
}

double SoilTerrain::fallingVolume() const {
    double sum = 0;
    for (const Clod& c : falling_) sum += c.volume;
    return sum;
}

void SoilTerrain::pour(const glm::vec3& worldPoint, const glm::vec3& worldVelocity, double volume) {
    // Written as a negation so that NaN is turned away along with zero and negative volumes.
    if (!(volume > 0)) return;
    // Only the rotation is undone: a velocity has no position, and the object is not scaled.
    const glm::vec3 v = glm::inverse(object().transform().rotation()) * worldVelocity;
    falling_.push_back({toSite(worldPoint), v, volume});
}

void SoilTerrain::fixedUpdate() {
    if (!loaded_) loadSaved();  // after every bucket has signed in at its start
    const float dt = runtime().time().fixedDeltaTime();
    for (SoilBucket* b : buckets_)
        if (b && b->isActiveAndEnabled()) b->step(*this, dt);
    stepFalling(dt);
    // Ends early when a pass returns false; otherwise the slumping left after slumpPasses passes
    // carries on in the next fixed step.
    for (int i = 0; i < slumpPasses && grid_->slumpPass(); ++i) {
    }
    const soil::NodeRect changed = grid_->takeChanged();
    if (!changed.empty()) {
        collider_->updateHeights(grid_->heights(), changed.x0, changed.z0, changed.x1, changed.z1);
        // Added to, not assigned, because several fixed steps can run before one lateUpdate().
        drawDirty_.add(changed);
    }
}

void SoilTerrain::stepFalling(float dt) {
    const float edge = grid_->halfExtent();
    size_t kept = 0;
    for (size_t i = 0; i < falling_.size(); ++i) {
        Clod c = falling_[i];
        // Velocity is updated before position. From rest with dt = 0.02 s, the speed becomes 0.196
        // m/s and the clod drops about 4 mm in that step.
        c.velocity.y -= kGravity * dt;
        c.position += c.velocity * dt;
        // Off the site's edge it slides back onto the last row rather than vanish.
        c.position.x = std::clamp(c.position.x, -edge, edge);
        c.position.z = std::clamp(c.position.z, -edge, edge);
        // Tested against the surface as it is now, so a clod can land on soil deposited earlier in
        // this same loop.
        if (c.position.y <= grid_->surfaceAt(c.position.x, c.position.z)) {
            grid_->deposit(c.position.x, c.position.z, c.volume);
            if (-c.velocity.y >= kDustSpeed) landDust(c.position);
            continue;
        }
        // Packs the clods still in the air to the front, in order. kept never passes i, so no
        // unread clod is overwritten, and resize() then drops the tail.
        falling_[kept++] = c;
    }
    falling_.resize(kept);
}

void SoilTerrain::landDust(const glm::vec3& site) {
    if (!dust) return;
    const double now = runtime().time().time();
    // One emitter serves the whole site, so clods landing together share a puff. lastDustTime_
    // starts far in the past, which lets the first one through.
    if (now - lastDustTime_ < kDustEvery) return;
    lastDustTime_ = now;
    dust->object().transform().setPosition(toWorld(site));
    dust->Burst(kDustPuff);
}

void SoilTerrain::buildPatches() {
    const int cells = grid_->nodes() - 1;
    // At least 1, since a step of 0 would never end the loops below. With 161 nodes and 16 cells
    // per patch, 160 cells give 10 by 10 patches; when the division is uneven, the last patches
    // are smaller.
    const int step = std::max(patchCells, 1);
    for (int z0 = 0; z0 < cells; z0 += step)
        for (int x0 = 0; x0 < cells; x0 += step) {
            Patch p;
            p.x0 = x0;
            p.z0 = z0;
            auto& scene = runtime().scene();
            const std::string name = "Patch" + std::to_string(x0 / step) + "_" + std::to_string(z0 / step);
            tv::SceneObject& o = scene.createObject(name, &object());
            auto part = [&](const char* partName, const tv::Material& look) {
                tv::SceneObject& child = scene.createObject(partName, &o);
                auto& r = child.addComponent<tv::MeshRenderer>();
                r.mesh = "custom";
                r.material = look;
                r.castShadows = false;
                return &r;
            };
            p.settled = part("Settled", settled);
            p.fresh = part("Fresh", fresh);
            p.paint = part("Paint", paint);
            // Nothing is sprayed yet; rebuildPatch() enables this renderer once the patch has a
            // painted cell.
            p.paint->setEnabled(false);
            patches_.push_back(p);
        }
    // Marks the whole grid, so the first lateUpdate() fills every patch.
    drawDirty_ = {0, 0, grid_->nodes() - 1, grid_->nodes() - 1};
}

void SoilTerrain::lateUpdate() {
    if (drawDirty_.empty()) return;
    const int step = std::max(patchCells, 1);
    // A node's normal leans on its neighbours, so a patch beside a change is redrawn too.
    const soil::NodeRect r = drawDirty_.grown(1, grid_->nodes());
    // The comparisons include both ends because neighbouring patches share their border nodes.
    // With 16 cells per patch, a change at node 17 grows to 16..18 and redraws the patch over
    // 0..16 as well as the one over 16..32.
    for (Patch& p : patches_)
        if (p.x0 <= r.x1 && p.x0 + step >= r.x0 && p.z0 <= r.z1 && p.z0 + step >= r.z0) rebuildPatch(p);
    drawDirty_ = {};
}

void SoilTerrain::rebuildPatch(Patch& p) {
    const soil::SoilGrid& g = *grid_;
    const int n = g.nodes();
    // The last node is included, so a full 16-cell patch has 17 nodes per side, 289 vertices in
    // all. The min cuts the last patch off at the grid's edge.
    const int x1 = std::min(p.x0 + std::max(patchCells, 1), n - 1);
    const int z1 = std::min(p.z0 + std::max(patchCells, 1), n - 1);
    const int w = x1 - p.x0 + 1;
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uvs;
    vertices.reserve(static_cast<size_t>(w) * (z1 - p.z0 + 1));
    auto h = [&](int x, int z) { return g.height(std::clamp(x, 0, n - 1), std::clamp(z, 0, n - 1)); };
    for (int z = p.z0; z <= z1; ++z)
        for (int x = p.x0; x <= x1; ++x) {
            const glm::vec2 at = g.nodePosition(x, z);
            vertices.push_back({at.x, g.height(x, z), at.y});
            // The normal comes from the height difference across both neighbours. With 0.25 m
            // spacing, a drop of 0.5 m from x - 1 to x + 1 gives (0.5, 0.5, 0), a 45 degree slope.
            // The clamp in h keeps border lookups on the grid.
            normals.push_back(glm::normalize(glm::vec3(h(x - 1, z) - h(x + 1, z), 2 * g.spacing(),
                                                       h(x, z - 1) - h(x, z + 1))));
            uvs.push_back(at / kTextureMetres);
        }
    std::vector<int> settledIdx, freshIdx, paintIdx;
    for (int z = p.z0; z < z1; ++z)
        for (int x = p.x0; x < x1; ++x) {
            // The cell's corners as vertex indices: a and b on row z, c and d on the next. With w
            // = 17, cell (1, 2) of a patch starting at node 0 has a = 35, b = 36, c = 52, d = 53.
            const int a = (z - p.z0) * w + (x - p.x0), b = a + 1, c = a + w, d = c + 1;
            // One fresh corner is enough to draw the cell as fresh, and paint wins over both soil
            // looks.
            const bool isFresh = g.fresh(x, z) || g.fresh(x + 1, z) || g.fresh(x, z + 1) || g.fresh(x + 1, z + 1);
            auto& out = painted(x, z) ? paintIdx : isFresh ? freshIdx : settledIdx;
            // Split along b–c, as the collider does.
            out.insert(out.end(), {a, c, b, b, c, d});
        }
    // The site's rim: a wall from the edge down to the rock, so a cut at the edge shows
    // soil, not the sky under the surface.
    auto skirt = [&](int ax, int az, int bx, int bz, const glm::vec3& outward) {
        const glm::vec2 pa = g.nodePosition(ax, az), pb = g.nodePosition(bx, bz);
        const glm::vec3 ta(pa.x, g.height(ax, az), pa.y), tb(pb.x, g.height(bx, bz), pb.y);
        const glm::vec3 ba(pa.x, g.floorY(), pa.y), bb(pb.x, g.floorY(), pb.y);
        const int base = static_cast<int>(vertices.size());
        // The wall gets its own vertices because its normals point outward, unlike the surface
        // normals at the same nodes.
        for (const glm::vec3& v : {ta, tb, ba, bb}) {
            vertices.push_back(v);
            normals.push_back(outward);
            // The first coordinate runs along the wall, x on the z edges and z on the x edges, and
            // the second is height, so the texture is not stretched.
            uvs.push_back(glm::vec2(glm::dot(glm::vec2(v.x, v.z), glm::vec2(outward.z, -outward.x)), v.y) /
                          kTextureMetres);
        }
        // The corner order suits some edges and is mirrored on others, so the winding is chosen by
        // testing the triangle's normal against outward. At z = 0 the cross product points to -z
        // and the listed order holds; at the far z edge it is reversed.
        const bool outwardAsListed = glm::dot(glm::cross(tb - ta, ba - ta), outward) > 0;
        if (outwardAsListed)
            settledIdx.insert(settledIdx.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
        else
            settledIdx.insert(settledIdx.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    };
    for (int x = p.x0; x < x1; ++x) {
        if (p.z0 == 0) skirt(x, 0, x + 1, 0, {0, 0, -1});
        if (z1 == n - 1) skirt(x, n - 1, x + 1, n - 1, {0, 0, 1});
    }
    for (int z = p.z0; z < z1; ++z) {
        if (p.x0 == 0) skirt(0, z, 0, z + 1, {-1, 0, 0});
        if (x1 == n - 1) skirt(n - 1, z, n - 1, z + 1, {1, 0, 0});
    }

    auto fill = [&](tv::MeshRenderer* r, std::vector<int>& idx) {
        if (!r) return;
        // A look with no cells in this patch is hidden and keeps its old mesh, which is why a
        // later fill has to enable it again.
        if (idx.empty()) {
            r->setEnabled(false);
            return;
        }
        // All three looks get the full vertex arrays and differ only in indices, so these are
        // copied while the index list can be moved.
        r->vertices = vertices;
        r->normals = normals;
        r->uvs = uvs;
        r->indices = std::move(idx);
        r->meshChanged();
        r->setEnabled(true);
    };
    fill(p.settled, settledIdx);
    fill(p.fresh, freshIdx);
    fill(p.paint, paintIdx);
}

void SoilTerrain::setPaint(const void* owner, const std::function<bool(glm::vec2)>& accepts) {
    const int cells = grid_->nodes() - 1;
    // Replaces any earlier paint whoever owned it, with one byte per cell: 161 nodes give 160 *
    // 160 = 25600.
    paint_.assign(static_cast<size_t>(cells) * cells, 0);
    const float half = 0.5f * grid_->spacing();
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
            paint_[static_cast<size_t>(z) * cells + x] = accepts(grid_->nodePosition(x, z) + glm::vec2(half)) ? 1 : 0;
    paintOwner_ = owner;
    drawDirty_ = {0, 0, grid_->nodes() - 1, grid_->nodes() - 1};
}

void SoilTerrain::clearPaint(const void* owner) {
    // A former owner clearing late cannot wipe the paint of the one that replaced it.
    if (owner != paintOwner_ || paint_.empty()) return;
    paint_.clear();
    paintOwner_ = nullptr;
    drawDirty_ = {0, 0, grid_->nodes() - 1, grid_->nodes() - 1};
}

bool SoilTerrain::painted(int cellX, int cellZ) const {
    // Rows are nodes - 1 long, as setPaint() lays them out. Cell indices must lie in 0..nodes - 2;
    // they are not checked here.
    const int cells = grid_->nodes() - 1;
    return !paint_.empty() && paint_[static_cast<size_t>(cellZ) * cells + cellX] != 0;
}

void SoilTerrain::freshGround() {
    // The reset has to come first, as the mounds are shaped onto the bare ground in list order.
    // startVolume_ is then the reference for the volume books.
    grid_->reset();
    for (const glm::vec4& m : mounds) grid_->shapeMound(m.x, m.y, m.z, m.w);
    startVolume_ = grid_->volume();
}

void SoilTerrain::ResetSite() {
    freshGround();
    falling_.clear();
    for (SoilBucket* b : buckets_)
        if (b) b->setVolume(0);
    // Loads of buckets that have left are zeroed too, or bucketVolume() would still count them.
    std::fill(leftLoads_.begin(), leftLoads_.end(), 0.0);
}

std::string SoilTerrain::snapshot() {
    // The saved layout has no place for clods, so their soil goes into the grid before it is
    // serialized and the total is kept.
    for (const Clod& c : falling_) grid_->deposit(c.position.x, c.position.z, c.volume);
    falling_.clear();
    std::string out = grid_->serialize();
    const uint32_t count = static_cast<uint32_t>(buckets_.size());
    // Count and loads are raw memory bytes in the machine's own byte order. Two buckets add 4 + 2
    // * 8 = 20 bytes after the grid.
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (size_t i = 0; i < buckets_.size(); ++i) {
        const double v = buckets_[i] ? buckets_[i]->volume() : leftLoads_[i];
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return out;
}

bool SoilTerrain::restore(const std::string& bytes) {
    // The live grid's own serialized length is the length expected of the saved one. The exact
    // size check also keeps the copies below inside the buffer.
    const size_t gridBytes = grid_->serialize().size();
    const size_t bucketBytes = sizeof(uint32_t) + buckets_.size() * sizeof(double);
    if (bytes.size() != gridBytes + bucketBytes) return false;
    uint32_t count;
    // Copied out rather than read through a cast pointer, as this offset need not be aligned.
    std::memcpy(&count, bytes.data() + gridBytes, sizeof count);
    if (count != buckets_.size()) return false;
    std::vector<double> loads(count);
    std::memcpy(loads.data(), bytes.data() + gridBytes + sizeof count, count * sizeof(double));
    // The negated range test rejects NaN as well. The 0.1 % margin allows for rounding: a capacity
    // of 2 accepts up to 2.002.
    for (size_t i = 0; i < count; ++i)
        if (!(loads[i] >= 0 && loads[i] <= (buckets_[i] ? buckets_[i]->capacity * 1.001 : 0.0))) return false;
    // Parsed into a separate grid, so a failure leaves the live one untouched. Moving the result
    // into *grid_ keeps that object at its address, and references handed out by grid() stay
    // valid.
    soil::SoilGrid candidate(soil::SoilGridDesc{
        .nodes = nodes, .spacing = spacing, .floorDepth = floorDepth, .reposeAngle = reposeAngle});
    if (!candidate.deserialize(bytes.substr(0, gridBytes))) return false;
    *grid_ = std::move(candidate);
    falling_.clear();
    for (size_t i = 0; i < count; ++i) buckets_[i]->setVolume(loads[i]);
    // The books restart from the restored total, loads included, not from the volume of the
    // untouched site.
    startVolume_ = totalVolume();
    return true;
}

void SoilTerrain::registerType(tv::ReflectionRegistry& reg) {
    using T = SoilTerrain;
    reg.component<T>("SoilTerrain")
        .field("nodes", &T::nodes)
        .field("spacing", &T::spacing)
        .field("floorDepth", &T::floorDepth)
        .field("reposeAngle", &T::reposeAngle)
        .field("patchCells", &T::patchCells)
        .field("slumpPasses", &T::slumpPasses)
        .field("mounds", &T::mounds)
        .field("settled", &T::settled)
        .field("fresh", &T::fresh)
        .field("paint", &T::paint)
        .field("dust", &T::dust)
        .field("saveFile", &T::saveFile)
        .op("ResetSite", &T::ResetSite)
        .op("Save", &T::Save)
        .validate([](T& t) -> tv::Result<void> {
            if (t.nodes < 3 || t.nodes > 1025) return tv::fail("nodes: must be 3..1025");
            // Negated comparisons here and below, so NaN fails them too.
            if (!(t.spacing > 0)) return tv::fail("spacing: must be above 0 m");
            if (!(t.reposeAngle >= 5 && t.reposeAngle <= 80)) return tv::fail("reposeAngle: must be 5..80 degrees");
            if (t.patchCells < 1) return tv::fail("patchCells: must be at least 1");
            return {};
        });
}
