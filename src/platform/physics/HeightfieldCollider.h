// physics/HeightfieldCollider.h — ground from a square grid of heights on Bullet's
// btHeightfieldTerrainShape. `nodes` × `nodes` heights `spacing` metres apart, centred on the
// object (x, z); heights are object-space y within ±`heightRange`. Bullet reads the heights
// straight from this component's array, so a change is written in place and only the bodies
// over the changed rectangle are woken: no shape rebuild, no broadphase churn.
//
// Triangles split each quad along the (x+1, z)–(x, z+1) diagonal, Bullet's default; a mesh
// drawn from the same heights must split the same way (see `surfaceHeight`). Always static.
#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace tv {

class HeightfieldCollider : public Collider {
public:
    Kind kind() const override { return Kind::Heightfield; }

    int nodes() const { return nodes_; }
    float spacing() const { return spacing_; }
    float heightRange() const { return heightRange_; }
    // Resizes the grid (all heights 0). Rebuilds the shape.
    void setGrid(int nodes, float spacing, float heightRange);

    const std::vector<float>& heights() const { return heights_; }  // row z, column x
    // Copies a rectangle of heights (inclusive node bounds, row-major `src` of the whole grid)
    // into the shape and wakes what rests on it. Values are clamped to ±heightRange.
    void updateHeights(const std::vector<float>& src, int x0, int z0, int x1, int z1);

    // The collider's surface height at object-space (x, z), on the same triangles Bullet uses.
    float surfaceHeight(float x, float z) const;

    Result<void> check() const override;
    ColliderShape buildShape(const glm::vec3& scale) const override;

    static void registerType(ReflectionRegistry& reg);

private:
    void wakeBodiesOver(int x0, int z0, int x1, int z1);

    int nodes_ = 161;
    float spacing_ = 0.25f;       // metres between nodes
    float heightRange_ = 8.0f;    // metres either side of the object
    std::vector<float> heights_ = std::vector<float>(161 * 161, 0.0f);
};

}  // namespace tv
