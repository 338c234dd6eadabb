// ui/UiSystem.h — the UI as a part of the frame loop. Each frame:
//   poll: lays out the canvases, hit-tests this frame's pointer and finger events (topmost
//         first) and hands them to the elements (press, move, release, click, drag);
//   preRender: lays out again (after the updates moved things), places the screen markers
//         and builds the Overlay2D — images, texts, markers, the busy spinner — batched by
//         texture, then hands it to the RenderSystem when there is one.
// Screen size: the window's when a RenderSystem with a window exists, else setScreenSize()
// (1280×720 unless set). Headless, textures get made-up ids, so everything but the pixels
// works and tests.
//
// Game code and tests press the UI through the same path as a finger:
//   auto& ui = tv::UiSystem::install(scene.rt());   // once; finds the canvases already there
//   ui.tap(*scene.scene().find("Canvas/Pause"));     // down + up on its centre, now
//   ui.inject({tv::PointerPhase::Down, 0, x, y});     // window pixels; dispatched next frame
//
// Open panels (UiPanel) sign in too: each frame's poll tells the input whether a modal one
// holds the game, and the back key asks which is on top.
// Does not read the keyboard or feed virtual keys (TouchControls does) and draws no 3D.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Subsystem.h"
#include "platform/input/Input.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/MarkerLayout.h"
#include "platform/ui/OverlayBuilder.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiTextures.h"

namespace tv {

class Runtime;
class Canvas;
class Component;
class SceneObject;
class ScreenMarker;
class MarkerLayer;
class Font;
class UiImage;
class UiText;
class UiPanel;
class RenderSystem;

class UiSystem : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Ui;
    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;
    // The runtime's UI, added (and signed up with the canvases and markers already in the
    // scene) on first call. Set-up code only: never during a frame.
    static UiSystem& install(Runtime& runtime);
    static UiSystem* of(Runtime& runtime);

    // --- screen ---
    void setScreenSize(glm::ivec2 pixels);
    glm::ivec2 screenSize() const;
    // Window pixels (top-left origin) ↔ screen pixels (bottom-left origin, +y up).
    glm::vec2 windowToScreen(glm::vec2 w) const { return {w.x, static_cast<float>(screenSize().y) - w.y}; }
    glm::vec2 screenToWindow(glm::vec2 s) const { return windowToScreen(s); }
    // Where a UI element's world position falls on screen (bottom-left origin) as seen by
    // the camera an event reports; overlay canvases report none and their world positions
    // are screen positions already.
    glm::vec2 worldToScreenPoint(const Camera* camera, const glm::vec3& world) const;

    // --- the pointer path ---
    // Queued for the next frame's dispatch, after the devices' events. Window pixels.
    // (Tests only: injected events are not in the recorded device frame.)
    void inject(const PointerEvent& event);
    // This frame's events as dispatched: the devices' then the injected ones.
    const std::vector<PointerEvent>& framePointers() const { return frameEvents_; }
    // Mouse down and up at a window point, dispatched now. Returns the element hit (or null).
    SceneObject* tapAt(glm::vec2 windowPixels);
    // Taps the centre of an element; false when it is not on screen (hidden, no canvas).
    bool tap(SceneObject& element);
    // Window pixels of a point of an element's rectangle (after laying out now).
    glm::vec2 windowPointOf(SceneObject& element, glm::vec2 fraction = {0.5f, 0.5f});
    // Topmost element with a pointer-catching graphic under a window point (lays out now).
    SceneObject* hitTest(glm::vec2 windowPixels);
    // How many pointers are down on the UI.
    size_t activePointers() const { return pointers_.size(); }

    // --- layout and drawing ---
    void layout();
    const Overlay2D& buildOverlay();  // layout, markers, draw list
    const Overlay2D& overlay() const { return overlay_; }
    UiTextures& textures() { return textures_; }
    Font* font(bool bold);
    size_t elementCount() const { return nodes_.size(); }
    // Drag distance before a drag handler other than the pressed element takes the pointer.
    float dragThreshold() const;

    // --- sign-in (components call these from onEnable/onDisable) ---
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    void addMarker(ScreenMarker& m);
    void removeMarker(ScreenMarker& m);
    const std::vector<ScreenMarker*>& markers() const { return markers_; }
    void addPanel(UiPanel& p);
    void removePanel(UiPanel& p);
    const std::vector<UiPanel*>& panels() const { return panels_; }  // signed in; open or not
    // The open panel drawn on top of the others (lays out now); null when none is open.
    UiPanel* topPanel();
    // Whether an open panel holds the game (the play keys then reach nothing).
    bool modalOpen() const;
    // Where an element came in the last layout's draw order (later is on top), from 1; 0 when
    // it was not laid out (hidden, or on no canvas).
    size_t drawnAt(const SceneObject& element) const;

    // Subsystem hooks. poll is the one place this frame's pointer and finger events are
    // dispatched (the devices' events, then the injected ones).
    void poll(Input& input) override;
    void preRender(float unscaledDt) override;
    void sceneActivated() override;

private:
    struct Node {
        SceneObject* object = nullptr;
        SceneObject* canvasObject = nullptr;
        int canvas = 0;  // index in sorted_
        glm::vec2 lo{0}, hi{0};  // local rectangle
        UiImage* image = nullptr;
        UiText* text = nullptr;
        int clip = -1;  // index in clips_
        bool raycast = false;
    };
    struct PointerState {
        Ref<Component> press, drag;
        glm::vec2 pressPos{0}, lastPos{0};  // screen pixels
        bool dragging = false;
        bool eligibleForClick = true;
    };

    void layoutChildren(SceneObject& parent, glm::vec2 lo, glm::vec2 hi, SceneObject* canvasObject, int canvas,
                        int clip, float pixelsPerUnit);
    void placeCanvas(Canvas& c);
    int hitNode(glm::vec2 screen) const;
    Component* findHandler(int node, bool press) const;
    void dispatch(const PointerEvent& e);
    void down(int id, glm::vec2 p);
    void move(int id, glm::vec2 p);
    void up(int id, glm::vec2 p);
    PointerEventData eventData(int id, const PointerState& s, glm::vec2 p) const;
    bool over(int hit, const Component* target, bool press) const;
    void drawCanvas(size_t index);
    void drawMarkers(MarkerLayer& layer);
    // Screen boxes of the controls a finger can use now, which clamped markers keep off.
    std::vector<ScreenRect> controlBoxes() const;
    // Screen boxes of every element that draws something (a picture or colour that shows,
    // words): no marker is drawn over them.
    std::vector<ScreenRect> drawnBoxes() const;
    ScreenRect screenBox(const Node& n) const;
    static constexpr float kDrawnAlpha = 0.02f;  // fainter than this shows nothing
    void drawBusy();
    MarkerLayer* liveLayer() const;
    Camera* markerCamera(MarkerLayer& layer);

    Runtime& runtime_;
    glm::ivec2 screenSize_{1280, 720};
    bool sizeSet_ = false;
    UiTextures textures_;
    std::shared_ptr<Font> fonts_[2];
    bool fontTried_[2] = {false, false};
    std::vector<Canvas*> canvases_;  // enable order
    std::vector<Canvas*> sorted_;    // draw order of the last layout
    std::vector<Node> nodes_;        // draw order; valid until the frame ends
    std::vector<ScreenRect> clips_;
    std::vector<ScreenMarker*> markers_;
    std::vector<UiPanel*> panels_;
    std::map<int, PointerState> pointers_;
    std::vector<PointerEvent> injected_;
    std::vector<PointerEvent> frameEvents_;
    Overlay2D overlay_;
    OverlayBuilder builder_;
    double clock_ = 0;  // unscaled seconds, for the spinner
    Ref<Camera> cameraCache_;
};

}  // namespace tv
