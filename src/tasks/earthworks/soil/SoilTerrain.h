// tasks/earthworks/soil/SoilTerrain.h — the free-dig site's ground: owns the soil grid, draws
// it as patches of mesh (settled soil and freshly moved soil in two looks), collides it through
// a HeightfieldCollider on its own object, and carries the soil that falls from a bucket until
// it lands and slumps. The object's origin is the grid's centre; the object is not scaled.
//
// Each fixed step, in this order: the buckets signed in cut and pour (in the order they
// signed in), falling soil moves and lands, loose soil slumps, and the collider takes the
// changed heights — so physics in the same step meets the ground as it now is. Drawn patches
// are rebuilt in late update, only those that changed.
//
// Keeps the books: ground + buckets + falling soil is the starting volume, and
// `--dump-state` shows them ("soil": checksum, volumes).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "tasks/earthworks/soil/SoilGrid.h"

namespace tv {
class HeightfieldCollider;
class MeshRenderer;
class ParticleEmitter;
class ReflectionRegistry;
}  // namespace tv

class SoilBucket;

class SoilTerrain : public tv::Component {
public:
    int nodes = 161;                 // per side
    float spacing = 0.25f;           // metres
    float floorDepth = 3.0f;         // metres of soil above the rock
    float reposeAngle = 35.0f;       // degrees, loose soil
    int patchCells = 16;             // cells per drawn patch side
    int slumpPasses = 3;             // slumping passes per fixed step
    std::vector<glm::vec4> mounds;   // the site as found: x, z, radius, height (metres)
    tv::Material settled;            // the surface as found
    tv::Material fresh;              // cut or moved soil: darker
    tv::Material paint;              // a job's outline sprayed on the ground
    tv::Ref<tv::ParticleEmitter> dust;  // moved to where soil lands and burst
    std::string saveFile = "freedig_site.bin";  // in the data folder; "" keeps nothing

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDestroy() override;
    void onApplicationQuit() override;

    soil::SoilGrid& grid() { return *grid_; }
    const soil::SoilGrid& grid() const { return *grid_; }

    // Buckets cut and pour only through the terrain's step, in sign-in order.
    void signIn(SoilBucket& bucket);
    void signOut(SoilBucket& bucket);
    // A load poured at a world point with a world velocity; it falls and lands as loose soil.
    void pour(const glm::vec3& worldPoint, const glm::vec3& worldVelocity, double volume);

    // World ↔ site frame (the object's own; not scaled).
    glm::vec3 toSite(const glm::vec3& world) const;
    glm::vec3 toWorld(const glm::vec3& site) const;

    // The grid's checksum as 16 hex digits, as --dump-state shows it.
    std::string checksumText() const;
    double groundVolume() const { return grid_->volume(); }
    double bucketVolume() const;
    double fallingVolume() const;
    double totalVolume() const { return groundVolume() + bucketVolume() + fallingVolume(); }
    double startVolume() const { return startVolume_; }
    // Soil still on its way down, as a count of clods.
    size_t fallingCount() const { return falling_.size(); }

    // Sprays the cells whose centre (site x, z) `painted` accepts; one owner at a time, and
    // clearPaint only clears its own. The paint lies on the surface as it moves.
    void setPaint(const void* owner, const std::function<bool(glm::vec2)>& painted);
    void clearPaint(const void* owner);
    bool painted(int cellX, int cellZ) const;

    // Fresh ground and empty buckets; what falls is gone.
    void ResetSite();
    // Lands every falling clod where it is and returns the site's bytes (grid, then each
    // bucket's load), for the save.
    std::string snapshot();
    // Restores a snapshot; false (nothing changed) when it does not fit this site.
    bool restore(const std::string& bytes);

    // Writes the site to the data folder now (leaving, quitting); false when it could not.
    bool Save();
    // Removes the saved site, so the next visit starts fresh.
    void ForgetSaved();
    // The file's full path, "" when the run keeps no data.
    std::string savePath() const;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    struct Clod {
        glm::vec3 position;  // site frame
        glm::vec3 velocity;  // m/s
        double volume;       // m³
    };
    struct Patch {
        tv::MeshRenderer* settled = nullptr;
        tv::MeshRenderer* fresh = nullptr;
        tv::MeshRenderer* paint = nullptr;
        int x0 = 0, z0 = 0;  // first node
    };

    void buildPatches();
    void rebuildPatch(Patch& p);
    void stepFalling(float dt);
    void landDust(const glm::vec3& site);
    void loadSaved();
    void freshGround();

    std::unique_ptr<soil::SoilGrid> grid_;
    tv::HeightfieldCollider* collider_ = nullptr;
    std::vector<Patch> patches_;
    std::vector<Clod> falling_;
    // Sign-in slots: a bucket that left keeps its slot and its last load, so a save made
    // after it went (the scene closing) still holds what it carried.
    std::vector<SoilBucket*> buckets_;
    std::vector<double> leftLoads_;
    bool loaded_ = false;
    bool saved_ = false;
    soil::NodeRect drawDirty_;
    std::vector<uint8_t> paint_;  // per cell, row by row; empty: none
    const void* paintOwner_ = nullptr;
    double startVolume_ = 0;
    double lastDustTime_ = -1e9;
};
