// physics/RendererMeshSource.h — the mesh source the PhysicsSystem uses unless told otherwise:
// a MeshCollider without triangles of its own takes those of the MeshRenderer on its object
// (a built-in shape by name, or the renderer's custom vertices and indices).
#pragma once
#include "platform/physics/PhysicsSystem.h"

namespace tv {

MeshSource rendererMeshSource();

}  // namespace tv
