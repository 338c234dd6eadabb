// The UI's CPU work in one frame of a busy HUD: lay out a canvas of 300 elements (panels,
// images, buttons with labels, texts, a radial progress dial), hit-test a finger, place 40
// screen markers (ahead of and behind the camera, with distance labels) and build the
// overlay's triangles; then the same over the shipped gameplay HUD. Headless: texture ids are
// made up and the GPU's time is not counted.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiSystem.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"

namespace {

std::string num(float v) { return std::to_string(v); }

// 10 panels of 30 elements each: the panel, 6 images, a dial, 4 texts, 9 buttons with labels.
std::string busyHud() {
    std::string panels;
    for (int p = 0; p < 10; ++p) {
        const float px = -800 + (p % 5) * 400.0f, py = p < 5 ? 250.0f : -250.0f;
        std::string kids;
        auto add = [&](const std::string& o) { kids += (kids.empty() ? "" : ",") + o; };
        for (int i = 0; i < 6; ++i)
            add(R"({"name": "I)" + std::to_string(i) + R"(", "ui": {"anchoredPosition": [)" + num(-150 + i * 60.0f) +
                R"(, 180], "sizeDelta": [50, 50]}, "image": {"color": [0.9, 0.8, 0.2, 1]}})");
        add(R"({"name": "Dial", "ui": {"anchoredPosition": [0, 100], "sizeDelta": [80, 80]},
               "image": {"fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.6}})");
        for (int i = 0; i < 4; ++i)
            add(R"({"name": "T)" + std::to_string(i) + R"(", "ui": {"anchoredPosition": [0, )" + num(40 - i * 40.0f) +
                R"(], "sizeDelta": [340, 36]}, "text": {"text": "Load )" + std::to_string(i) +
                R"( of 3: carry it to the lift", "fontSize": 26}})");
        for (int i = 0; i < 9; ++i)
            add(R"({"name": "B)" + std::to_string(i) + R"(", "ui": {"anchoredPosition": [)" + num(-130 + (i % 3) * 130.0f) + ", " +
                num(-120 - (i / 3) * 40.0f) + R"(], "sizeDelta": [120, 34]}, "image": {}, "button": {},
                "children": [{"name": "L", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                              "text": {"text": "Go )" + std::to_string(i) + R"(", "fontSize": 22, "alignment": "MiddleCenter"}}]})");
        panels += (panels.empty() ? "" : ",") + std::string(R"({"name": "P)") + std::to_string(p) +
                  R"(", "ui": {"anchoredPosition": [)" + num(px) + ", " + num(py) +
                  R"(], "sizeDelta": [380, 460]}, "image": {"color": [0, 0, 0, 0.4]}, "children": [)" + kids + "]}";
    }
    std::string markers;
    for (int m = 0; m < 40; ++m) {
        const float a = m * 0.157f * 2, r = 20.0f + m;  // all round the camera
        markers += R"(,{"name": "M)" + std::to_string(m) + R"(", "transform": {"position": [)" + num(r * std::sin(a)) +
                   ", 2, " + num(r * std::cos(a)) + R"(]}, "components": [{"type": "ScreenMarker"}]})";
    }
    return R"({"objects": [{"name": "Cam", "transform": {"position": [0, 3, 0]}, "components": [{"type": "Camera"}]},
      {"name": "Hud", "canvas": {}, "components": [{"type": "MarkerLayer"}], "children": [)" +
           panels + "]}" + markers + "]}";
}

void BM_UiFrame(benchmark::State& state) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{busyHud()}};
    tv::UiSystem& ui = tv::UiSystem::install(s.rt());
    ui.setScreenSize({1920, 1080});
    s.frame();
    tv::SceneObject& cam = s.object("Cam");
    float yaw = 0;
    for (auto _ : state) {
        // The camera turns a little each frame, so the markers move and relabel.
        yaw += 0.5f;
        cam.transform().setLocalEulerAngles({0, yaw, 0});
        benchmark::DoNotOptimize(ui.hitTest({700, 400}));  // a finger's frame: layout + hit
        benchmark::DoNotOptimize(ui.buildOverlay().vertices.size());  // layout + markers + draw list
    }
    state.counters["elements"] = static_cast<double>(ui.elementCount());
    state.counters["markers"] = static_cast<double>(ui.markers().size());
    state.counters["vertices"] = static_cast<double>(ui.overlay().vertices.size());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same frame's UI work over the shipped gameplay HUD: the touch controls with their
// largest set (DIG) on screen, the HUD buttons, the level's world markers and the closed
// panels, on a 1920×1080 screen.
void BM_UiFrameShippedHud(benchmark::State& state) {
    tvtest::HeadlessScene s;
    tvtest::startGameplay(s, {.screen = {1920, 1080}});
    tv::UiSystem& ui = tv::UiSystem::install(s.rt());
    if (auto* tabs = s.object("Canvas/HUD/GamePlay/Controls").getComponent<tv::TabGroup>()) tabs->Select(1);
    s.frame();
    tv::SceneObject& cam = s.object("CameraRig");
    float yaw = 0;
    for (auto _ : state) {
        yaw += 0.5f;
        cam.transform().setLocalEulerAngles({0, yaw, 0});
        benchmark::DoNotOptimize(ui.hitTest({1700, 900}));  // a thumb on the right cluster
        benchmark::DoNotOptimize(ui.buildOverlay().vertices.size());
    }
    state.counters["elements"] = static_cast<double>(ui.elementCount());
    state.counters["vertices"] = static_cast<double>(ui.overlay().vertices.size());
}
BENCHMARK(BM_UiFrameShippedHud)->Unit(benchmark::kMicrosecond);

}  // namespace
