/*
 * Stores each mesh in a vector slot whose index is its id, with the built-in shapes first and slot
 * 0 never used, so id 0 finds nothing. A removed id goes on two lists: add takes from one,
 * takeRemoved empties the other.
 */
#include "platform/render/MeshLibrary.h"

#include <utility>

namespace tv {

MeshLibrary::MeshLibrary() {
    slots_.resize(kBuiltinMeshCount + 1);
    for (int i = 1; i <= kBuiltinMeshCount; ++i)
        slots_[i] = {makeBuiltinMesh(static_cast<BuiltinMesh>(i)), nextVersion_++, true};
}

uint32_t MeshLibrary::add(MeshData mesh) {
    uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // A fresh version even for a reused id: the GPU copy of the old mesh is stale.
    slots_[id] = {std::move(mesh), nextVersion_++, true};
    return id;
}

void MeshLibrary::remove(uint32_t id) {
    if (id <= static_cast<uint32_t>(kBuiltinMeshCount) || id >= slots_.size() || !slots_[id].used) return;
    slots_[id] = {};
    free_.push_back(id);
    removed_.push_back(id);
}

// The pointer aims into slots_, so don't keep it across an add, which may move the whole vector.
const MeshData* MeshLibrary::get(uint32_t id) const {
    return id < slots_.size() && slots_[id].used ? &slots_[id].mesh : nullptr;
}

uint32_t MeshLibrary::version(uint32_t id) const {
    return id < slots_.size() && slots_[id].used ? slots_[id].version : 0;
}

std::vector<uint32_t> MeshLibrary::takeRemoved() { return std::exchange(removed_, {}); }

}  // namespace tv
