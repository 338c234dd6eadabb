/*
 * Holds the site's soil as per-node heights, loose depth and fresh marks, and moves it between
 * nodes. Cuts, pushes and dumps mark nodes through `touched`, which grows two rectangles:
 * `changed_`, handed out and emptied by `takeChanged`, and `unsettled_`, the area the next
 * `slumpPass` works on. Each pass replaces `unsettled_` with the nodes it moved, so repeated calls
 * run until the loose soil rests. `serialize` and `deserialize` carry the three arrays but neither
 * rectangle.
 */
#include "tasks/earthworks/soil/SoilGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace soil {

namespace {

// Slopes within this many metres of the repose slope count as settled: without a slack the
// last millimetres would keep a pile's whole flank awake for hundreds of passes.
constexpr float kSettleSlack = 0.002f;
constexpr char kMagic[8] = {'T', 'V', 'S', 'O', 'I', 'L', '0', '1'};

struct Neighbour {
    int dx, dz;
    float reach;  // distance in node steps
};
constexpr Neighbour kNeighbours[8] = {{1, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1},
                                      {1, 1, 1.41421356f}, {-1, 1, 1.41421356f},
                                      {1, -1, 1.41421356f}, {-1, -1, 1.41421356f}};

// `h` is carried in and out, so successive calls hash several arrays as one stream.
void fnv(uint64_t& h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

template <class T>
void append(std::string& out, const T* data, size_t count) {
    out.append(reinterpret_cast<const char*>(data), count * sizeof(T));
}

}  // namespace

// The first node has to be set outright: taking min and max against the default 1..0 bounds would
// stretch the rectangle to nodes 0 or 1.
void NodeRect::add(int x, int z) {
    if (empty()) {
        x0 = x1 = x;
        z0 = z1 = z;
        return;
    }
    x0 = std::min(x0, x);
    z0 = std::min(z0, z);
    x1 = std::max(x1, x);
    z1 = std::max(z1, z);
}

void NodeRect::add(const NodeRect& r) {
    // An empty rectangle still has corner numbers; adding them would mark nodes (1, 1) and (0, 0).
    if (r.empty()) return;
    add(r.x0, r.z0);
    add(r.x1, r.z1);
}

NodeRect NodeRect::grown(int by, int nodes) const {
    // Growing the default empty bounds by 1 would turn them into 0..1, which is no longer empty.
    if (empty()) return *this;
    return {std::max(0, x0 - by), std::max(0, z0 - by), std::min(nodes - 1, x1 + by), std::min(nodes - 1, z1 + by)};
}

SoilGrid::SoilGrid(const SoilGridDesc& desc)
    : nodes_(std::max(desc.nodes, 2)),
      spacing_(desc.spacing > 0 ? desc.spacing : 0.25f),
      floorDepth_(std::max(desc.floorDepth, 0.0f)) {
    // Needs `spacing_`, which the initialiser list has already set. The list also keeps at least 2
    // nodes a side, so `surfaceAt` has a cell to read.
    setReposeAngle(desc.reposeAngle);
    reset();
}

void SoilGrid::setReposeAngle(float degrees) {
    reposeAngle_ = std::clamp(degrees, 5.0f, 80.0f);
    // At 35 degrees and 0.25 m this is about 0.175 m. The clamp above keeps the tangent positive
    // and finite.
    talus_ = std::tan(glm::radians(reposeAngle_)) * spacing_;
}

void SoilGrid::reset() {
    const size_t n = static_cast<size_t>(nodes_) * nodes_;
    heights_.assign(n, 0.0f);
    loose_.assign(n, 0.0f);
    fresh_.assign(n, 0);
    changed_ = {0, 0, nodes_ - 1, nodes_ - 1};
    // Flat ground without loose soil has nothing to slump, so only `changed_` covers the grid.
    unsettled_ = {};
}

// Adds a raised cosine: the full `height` at the centre, half of it at half the radius and nothing
// at the rim, so no step is left there. `loose_` is not raised and `unsettled_` not grown, so the
// shape itself does not slump.
void SoilGrid::shapeMound(float cx, float cz, float radius, float height) {
    if (!(radius > 0)) return;
    for (int z = 0; z < nodes_; ++z)
        for (int x = 0; x < nodes_; ++x) {
            const float d = glm::length(nodePosition(x, z) - glm::vec2(cx, cz));
            if (d >= radius) continue;
            float& h = heights_[index(x, z)];
            h = std::max(floorY(), h + height * 0.5f * (1 + std::cos(3.14159265f * d / radius)));
            changed_.add(x, z);
        }
}

bool SoilGrid::nodeAt(float x, float z, int& nx, int& nz) const {
    const float gx = (x + halfExtent()) / spacing_, gz = (z + halfExtent()) / spacing_;
    if (!(gx > -0.5f && gz > -0.5f && gx < nodes_ - 0.5f && gz < nodes_ - 0.5f)) return false;
    nx = std::clamp(static_cast<int>(std::lround(gx)), 0, nodes_ - 1);
    nz = std::clamp(static_cast<int>(std::lround(gz)), 0, nodes_ - 1);
    return true;
}

glm::vec2 SoilGrid::nodePosition(int x, int z) const {
    return {x * spacing_ - halfExtent(), z * spacing_ - halfExtent()};
}

float SoilGrid::surfaceAt(float x, float z) const {
    const float last = static_cast<float>(nodes_ - 1);
    const float gx = std::clamp((x + halfExtent()) / spacing_, 0.0f, last);
    const float gz = std::clamp((z + halfExtent()) / spacing_, 0.0f, last);
    // Stopping at `nodes_ - 2` keeps the (1, 1) corner inside the grid; on the last node the
    // fraction becomes 1 instead.
    const int ix = std::min(static_cast<int>(gx), nodes_ - 2), iz = std::min(static_cast<int>(gz), nodes_ - 2);
    const float fx = gx - ix, fz = gz - iz;
    auto h = [&](int a, int b) { return heights_[index(ix + a, iz + b)]; };
    // The same split as the collider: the diagonal joins (1, 0) and (0, 1).
    if (fx + fz <= 1.0f) return h(0, 0) + fx * (h(1, 0) - h(0, 0)) + fz * (h(0, 1) - h(0, 0));
    // The far triangle is measured back from (1, 1). On the diagonal both formulas give the same
    // height, so the surface has no step.
    return h(1, 1) + (1 - fx) * (h(0, 1) - h(1, 1)) + (1 - fz) * (h(1, 0) - h(1, 1));
}

void SoilGrid::touched(int x, int z) {
    changed_.add(x, z);
    unsettled_.add(x, z);
}

// Takes loose soil first and then firm, and all of it arrives loose: moving 0.3 m off a node with
// 0.1 m loose digs 0.2 m of firm ground and adds 0.3 m loose to `j`. Only `j` is marked fresh and
// neither rectangle grows, so callers do that themselves.
void SoilGrid::move(size_t i, size_t j, float dh) {
    heights_[i] -= dh;
    loose_[i] = std::max(0.0f, loose_[i] - dh);
    heights_[j] += dh;
    loose_[j] += dh;
    fresh_[j] = 1;
}

double SoilGrid::lower(int x, int z, float y, double room) {
    const size_t i = index(x, z);
    const float target = std::max(y, floorY());
    const float h = heights_[i];
    if (h <= target || room <= 0) return 0;
    float dh = h - target;
    // Converts the remaining room to height: on a 0.0625 m² cell, 0.5 m of soil is 0.03125 m³, so
    // with 0.0125 m³ of room only 0.2 m comes off.
    if (static_cast<double>(dh) * cellArea() > room) dh = static_cast<float>(room / cellArea());
    heights_[i] = h - dh;
    const float removed = h - heights_[i];  // what the float really lost
    loose_[i] = std::max(0.0f, loose_[i] - removed);
    fresh_[i] = 1;
    touched(x, z);
    return static_cast<double>(removed) * cellArea();
}

// Visits the nodes under the edge from `a` to `b`. At each one `lower` first takes what still
// fits, then any height left above the edge moves one node along the push direction. Room is used
// up in that order, so nodes near `a` fill the bucket first.
double SoilGrid::cutEdge(const glm::vec3& a, const glm::vec3& b, double room, const glm::vec2& push) {
    const float length = glm::length(glm::vec2(b.x - a.x, b.z - a.z));
    // Half-node samples so an edge never steps over a node.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (0.5f * spacing_))));
    int pdx = 0, pdz = 0;
    if (glm::length(push) > 1e-6f) {
        glm::vec2 d = glm::normalize(push);
        // Turns the unit direction into one of eight neighbour steps: (0.8, 0.6) gives (1, 1),
        // while (0.96, 0.28) gives (1, 0).
        pdx = d.x > 0.38f ? 1 : (d.x < -0.38f ? -1 : 0);
        pdz = d.y > 0.38f ? 1 : (d.y < -0.38f ? -1 : 0);
    }
    double cut = 0;
    size_t lastNode = SIZE_MAX;
    for (int s = 0; s <= steps; ++s) {
        const glm::vec3 p = glm::mix(a, b, static_cast<float>(s) / steps);
        int x, z;
        if (!nodeAt(p.x, p.z, x, z)) continue;
        const size_t i = index(x, z);
        // Half-node sampling often hits the same node twice in a row; it is handled once, at the
        // first sample's height.
        if (i == lastNode) continue;
        lastNode = i;
        cut += lower(x, z, p.y, room - cut);
        // Read after `lower`, so it is what the bucket had no room for. At the grid's border there
        // is no node to receive it and the soil stays.
        const float excess = heights_[i] - std::max(p.y, floorY());
        const int tx = x + pdx, tz = z + pdz;
        if (excess > 0 && (pdx || pdz) && tx >= 0 && tz >= 0 && tx < nodes_ && tz < nodes_) {
            move(i, index(tx, tz), excess);
            fresh_[i] = 1;
            touched(x, z);
            touched(tx, tz);
        }
    }
    return cut;
}

void SoilGrid::deposit(float x, float z, double volume) {
    if (!(volume > 0)) return;
    const float h = halfExtent();
    int nx, nz;
    // The clamp brings any finite position onto the grid, so `nodeAt` succeeds and its result is
    // not tested.
    nodeAt(std::clamp(x, -h, h), std::clamp(z, -h, h), nx, nz);
    const size_t i = index(nx, nz);
    // The whole volume lands on one node: 0.05 m³ on 0.0625 m² raises it by 0.8 m, and `slumpPass`
    // then spreads the column.
    const float dh = static_cast<float>(volume / cellArea());
    heights_[i] += dh;
    loose_[i] += dh;
    fresh_[i] = 1;
    touched(nx, nz);
}

// Works in place and in row order, so later nodes see what earlier ones shed in the same pass. The
// fixed order makes equal grids slump equally.
bool SoilGrid::slumpPass() {
    if (unsettled_.empty()) return false;
    // One node wider than the last movement, because lowering a node can leave its untouched
    // neighbour too steep.
    const NodeRect r = unsettled_.grown(1, nodes_);
    NodeRect moved;
    for (int z = r.z0; z <= r.z1; ++z)
        for (int x = r.x0; x <= r.x1; ++x) {
            const size_t i = index(x, z);
            if (loose_[i] <= 0) continue;
            float excess[8] = {};
            float steepest = 0, total = 0;
            for (int k = 0; k < 8; ++k) {
                const int nx = x + kNeighbours[k].dx, nz = z + kNeighbours[k].dz;
                if (nx < 0 || nz < 0 || nx >= nodes_ || nz >= nodes_) continue;
                // Height above the slope allowed towards this neighbour; a diagonal one is farther
                // away and may lie 1.41 times as much lower.
                const float d = heights_[i] - heights_[index(nx, nz)] - talus_ * kNeighbours[k].reach;
                if (d <= 0) continue;
                excess[k] = d;
                total += d;
                steepest = std::max(steepest, d);
            }
            if (steepest <= kSettleSlack) continue;
            // Half the steepest excess levels that pair without overshoot; shared by how
            // much each lower neighbour is over.
            const float amount = std::min(loose_[i], 0.5f * steepest);
            for (int k = 0; k < 8; ++k) {
                if (excess[k] <= 0) continue;
                const int nx = x + kNeighbours[k].dx, nz = z + kNeighbours[k].dz;
                move(i, index(nx, nz), amount * excess[k] / total);
                moved.add(nx, nz);
            }
            moved.add(x, z);
        }
    changed_.add(moved);
    // Nodes that did not move drop out. When none moved this is empty, which is what `settled`
    // reports.
    unsettled_ = moved;
    return !moved.empty();
}

double SoilGrid::volume() const {
    double sum = 0;
    for (float h : heights_) sum += static_cast<double>(h) - floorY();
    return sum * cellArea();
}

// Hashes the raw float bytes, so the smallest difference in a height changes the sum. Spacing,
// floor depth and repose angle are not part of it.
uint64_t SoilGrid::checksum() const {
    uint64_t h = 1469598103934665603ull;
    fnv(h, heights_.data(), heights_.size() * sizeof(float));
    fnv(h, loose_.data(), loose_.size() * sizeof(float));
    fnv(h, fresh_.data(), fresh_.size());
    return h;
}

// Reading clears the bounds, so a second caller would miss what the first one took.
NodeRect SoilGrid::takeChanged() {
    NodeRect r = changed_;
    changed_ = {};
    return r;
}

// Layout: mark, node count, spacing, then the heights, loose and fresh arrays, in the machine's
// own byte order. `deserialize` reads by the same offsets, so both must change together.
std::string SoilGrid::serialize() const {
    std::string out(kMagic, sizeof kMagic);
    const int32_t n = nodes_;
    append(out, &n, 1);
    append(out, &spacing_, 1);
    append(out, heights_.data(), heights_.size());
    append(out, loose_.data(), loose_.size());
    append(out, fresh_.data(), fresh_.size());
    return out;
}

tv::Result<void> SoilGrid::deserialize(const std::string& bytes) {
    const size_t n = static_cast<size_t>(nodes_) * nodes_;
    const size_t header = sizeof kMagic + sizeof(int32_t) + sizeof(float);
    // The exact size is checked first, which keeps every copy below within `bytes`. A 161-node
    // grid needs 16 + 25921 × 9 = 233305 bytes.
    if (bytes.size() != header + n * (2 * sizeof(float) + 1))
        return tv::fail("soil: " + std::to_string(bytes.size()) + " bytes do not fit a " + std::to_string(nodes_) +
                        "-node grid");
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return tv::fail("soil: not a site file");
    int32_t storedNodes;
    float storedSpacing;
    std::memcpy(&storedNodes, bytes.data() + sizeof kMagic, sizeof storedNodes);
    std::memcpy(&storedSpacing, bytes.data() + sizeof kMagic + sizeof storedNodes, sizeof storedSpacing);
    if (storedNodes != nodes_ || storedSpacing != spacing_) return tv::fail("soil: grid size differs");
    std::vector<float> h(n), l(n);
    std::vector<uint8_t> f(n);
    const char* p = bytes.data() + header;
    std::memcpy(h.data(), p, n * sizeof(float));
    std::memcpy(l.data(), p + n * sizeof(float), n * sizeof(float));
    std::memcpy(f.data(), p + 2 * n * sizeof(float), n);
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(h[i]) || !std::isfinite(l[i]) || h[i] < floorY() - 1e-3f || h[i] > 1e3f || l[i] < 0 ||
            f[i] > 1)
            return tv::fail("soil: node " + std::to_string(i) + " holds no possible height");
    // Members are replaced only after every node has passed, so a failed load leaves the grid as
    // it was.
    heights_ = std::move(h);
    loose_ = std::move(l);
    fresh_ = std::move(f);
    changed_ = {0, 0, nodes_ - 1, nodes_ - 1};
    // The bytes do not say where soil was still sliding, so the next pass looks at every node.
    unsettled_ = changed_;
    return {};
}

}  // namespace soil
