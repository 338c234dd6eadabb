// tasks/earthworks/soil/SoilGrid.h — the free-dig site's ground as a square grid of heights.
// Node (x, z) stands for one cell of `spacing`² around it; heights are metres in the site's
// own frame, whose origin is the grid's centre. Each node holds firm ground with, on top of
// it, `loose` soil that was cut, pushed or dumped: only loose soil slumps, down to the angle
// of repose, so a trench's cut walls stand while a dumped pile spreads.
//
// Volumes are kept from the stored floats themselves (what leaves one node is what another
// gains), so cutting, dumping and slumping move soil without making or losing any. Knows no
// engine: the terrain component draws it, collides it and feeds it buckets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"

namespace soil {

struct SoilGridDesc {
    int nodes = 161;             // per side; 161 nodes at 0.25 m = 40 m
    float spacing = 0.25f;       // metres between nodes
    float floorDepth = 3.0f;     // metres below 0 where digging stops (rock)
    float reposeAngle = 35.0f;   // degrees: the steepest slope loose soil stands at
};

// Inclusive node bounds; empty when x0 > x1.
struct NodeRect {
    int x0 = 1, z0 = 1, x1 = 0, z1 = 0;
    bool empty() const { return x0 > x1 || z0 > z1; }
    void add(int x, int z);
    void add(const NodeRect& r);
    NodeRect grown(int by, int nodes) const;
};

class SoilGrid {
public:
    explicit SoilGrid(const SoilGridDesc& desc = {});

    int nodes() const { return nodes_; }
    float spacing() const { return spacing_; }
    float cellArea() const { return spacing_ * spacing_; }
    float floorY() const { return -floorDepth_; }
    float reposeAngle() const { return reposeAngle_; }
    void setReposeAngle(float degrees);
    float halfExtent() const { return 0.5f * (nodes_ - 1) * spacing_; }

    float height(int x, int z) const { return heights_[index(x, z)]; }
    float loose(int x, int z) const { return loose_[index(x, z)]; }
    bool fresh(int x, int z) const { return fresh_[index(x, z)] != 0; }
    const std::vector<float>& heights() const { return heights_; }

    // Nearest node to site-frame (x, z); false outside the grid.
    bool nodeAt(float x, float z, int& nx, int& nz) const;
    glm::vec2 nodePosition(int x, int z) const;
    // Surface at (x, z) on the triangles the collider uses, clamped to the grid.
    float surfaceAt(float x, float z) const;

    // Removes the soil above a cutting edge from `a` to `b` (site frame). At most `room` m³
    // goes into the cut; once that is reached, what the edge still meets is pushed one node
    // along `push` (a site-frame direction; zero pushes nothing and leaves it). Returns m³ cut.
    double cutEdge(const glm::vec3& a, const glm::vec3& b, double room, const glm::vec2& push);
    // Adds `volume` m³ of loose soil at the node nearest (x, z), clamped to the grid.
    void deposit(float x, float z, double volume);
    // One slumping pass over what is unsettled; false when nothing moved (settled).
    bool slumpPass();
    bool settled() const { return unsettled_.empty(); }

    // m³ above the rock floor, summed in double.
    double volume() const;
    // FNV-1a over heights, loose soil and fresh marks: equal grids give equal sums.
    uint64_t checksum() const;

    // Nodes changed since the last call (drawn mesh and collider refresh from it).
    NodeRect takeChanged();
    // Back to flat ground at 0, everything marked changed.
    void reset();
    // Adds a smooth firm mound (or, with a negative height, a hollow) of `radius` metres.
    void shapeMound(float x, float z, float radius, float height);

    // Bytes of heights, loose soil and fresh marks, for the site's save.
    std::string serialize() const;
    // Fails on a size that does not fit this grid or a value that is not a height.
    tv::Result<void> deserialize(const std::string& bytes);

private:
    size_t index(int x, int z) const { return static_cast<size_t>(z) * nodes_ + x; }
    // Moves `dh` metres of height from node i to node j as loose soil.
    void move(size_t i, size_t j, float dh);
    void touched(int x, int z);
    // Lowers node (x, z) to `y` at most `room` m³; returns m³ removed.
    double lower(int x, int z, float y, double room);

    int nodes_;
    float spacing_;
    float floorDepth_;
    float reposeAngle_;
    float talus_ = 0;       // metres of height difference allowed between side neighbours
    std::vector<float> heights_;
    std::vector<float> loose_;
    std::vector<uint8_t> fresh_;
    NodeRect changed_;
    NodeRect unsettled_;
};

}  // namespace soil
