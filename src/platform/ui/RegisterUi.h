// ui/RegisterUi.h — registers the UI toolkit and the touch-control layer with the registry:
// components, their enums and structs, and the scene-file sections "canvas", "ui" (UiRect),
// "image", "text" and "button".
#pragma once

namespace tv {

class ReflectionRegistry;

void registerUiTypes(ReflectionRegistry& reg);

}  // namespace tv
