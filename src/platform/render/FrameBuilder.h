// render/FrameBuilder.h — the CPU half of a frame: culls draw items against the camera and the
// sun's shadow volume, sorts them into batches (texture, then mesh) and fills the instance
// buffer; particle billboards are culled, sorted far to near and turned to the camera. Keeps its buffers between frames so a steady scene allocates nothing.
// Does not gather items from the scene (RenderSystem does) and never touches GL.
#pragma once
#include <span>
#include <vector>

#include "platform/render/Quality.h"
#include "platform/render/RenderFrame.h"

namespace tv {

struct FrameInput {
    const CameraView* camera = nullptr;  // nullptr: no 3D view this frame
    SunLight sun;
    Environment env;
    int shadowMapSize = 0;  // texels; 0 = the quality level has no shadows
    int quality = kQualityHigh;  // items whose minQuality is above this are left out
    std::span<const DrawItem> items;
    std::span<const Billboard> billboards;
};

class FrameBuilder {
public:
    const RenderFrame& build(const FrameInput& in);
    const RenderFrame& frame() const { return frame_; }

    static glm::mat4 viewMatrix(const CameraView& c);
    static glm::mat4 projectionMatrix(const CameraView& c);
    // An orthographic light volume around the shadowed part of the view, snapped to whole
    // texels so shadows do not shimmer as the camera moves.
    static glm::mat4 shadowMatrix(const CameraView& c, const glm::vec3& sunDirection, float shadowDistance,
                                  int mapSize);

private:
    struct SortEntry {
        uint64_t key;
        uint32_t item;
    };
    void emitBillboards(const CameraView& cam, std::span<const Billboard> billboards, const Frustum& view);
    void emitBatches(std::vector<SortEntry>& entries, std::span<const DrawItem> items,
                     std::vector<DrawBatch>& out, bool byTexture);

    RenderFrame frame_;
    std::vector<SortEntry> opaque_, transparent_, casters_, billboards_;
};

}  // namespace tv
