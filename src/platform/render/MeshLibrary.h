// render/MeshLibrary.h — every mesh the renderers may draw, by id: the built-in shapes at
// ids 1..7 (BuiltinMesh values) and designer meshes added at run time. CPU data only; the GL
// renderer uploads an id when it first draws it and again after its version changes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/MeshData.h"

namespace tv {

class MeshLibrary {
public:
    MeshLibrary();

    static uint32_t builtin(BuiltinMesh kind) { return static_cast<uint32_t>(kind); }
    uint32_t add(MeshData mesh);
    void remove(uint32_t id);  // built-ins stay
    const MeshData* get(uint32_t id) const;
    uint32_t version(uint32_t id) const;  // 0 for an unknown id
    // Ids removed since the last call, so the GPU copies can go too.
    std::vector<uint32_t> takeRemoved();

private:
    struct Slot {
        MeshData mesh;
        uint32_t version = 0;
        bool used = false;
    };
    std::vector<Slot> slots_;  // index = id; 0 unused
    std::vector<uint32_t> free_;
    std::vector<uint32_t> removed_;
    uint32_t nextVersion_ = 1;
};

}  // namespace tv
