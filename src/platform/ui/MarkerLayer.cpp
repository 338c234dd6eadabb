/*
 * Keeps one process-wide reference to the MarkerLayer that woke last, so code holding no reference
 * can flip its switch through setGlobalDrawing().
 */
#include "platform/ui/MarkerLayer.h"


#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

namespace {
Ref<MarkerLayer> gInstance;
}

void MarkerLayer::registerType(ReflectionRegistry& reg) {
    reg.component<MarkerLayer>("MarkerLayer")
        .field("drawing", &MarkerLayer::drawing)
        .field("edgeMargin", &MarkerLayer::edgeMargin)
        .field("textSize", &MarkerLayer::textSize)
        .field("textColor", &MarkerLayer::textColor)
        .field("camera", &MarkerLayer::camera)
        .field("distanceFrom", &MarkerLayer::distanceFrom)
        .field("keepClear", &MarkerLayer::keepClear)
        .field("keepClearRadius", &MarkerLayer::keepClearRadius)
        .op("SetDrawing", &MarkerLayer::SetDrawing);
}

void MarkerLayer::awake() { gInstance.reset(this); }

void MarkerLayer::onDestroy() {
    // Only the current instance clears the reference. If A wakes and then B, destroying A leaves B
    // in place; destroying B empties the reference, and A does not take over again.
    if (gInstance.get() == this) gInstance.reset();
}

MarkerLayer* MarkerLayer::instance() { return gInstance.get(); }

void MarkerLayer::setGlobalDrawing(bool on) {
    if (MarkerLayer* l = instance()) l->setDrawing(on);
}

}  // namespace tv
