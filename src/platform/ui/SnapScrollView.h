// ui/SnapScrollView.h — a vertical list that pages: its content (a child rectangle) holds one
// entry per page, the content's active children in order from the top. A drag moves the
// content with the finger; on release it eases to the nearest page, or to the next page in
// the fling's direction when flung, and reports a page change with the new index. Buttons
// on the entries still click on a tap; a drag takes the pointer from them. Clips what lies
// outside its own rectangle. Animates on unscaled time, so it pages while the game is paused.
// Does not create or size the entries: the scene does.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/Event.h"
#include "platform/ui/PointerEvents.h"

namespace tv {

class ReflectionRegistry;
class UiRect;

class SnapScrollView : public Component, public PointerHandler {
public:
    Ref<UiRect> content;       // empty: the first child's rectangle
    int startPage = 0;
    float snapDuration = 0.25f;  // seconds
    float flingSpeed = 600;      // canvas units per second that count as a fling
    bool clip = true;
    Event onPageChanged;         // designer-wired; currentPage() tells the page

    static void registerType(ReflectionRegistry& reg);
    void start() override;
    void update() override;

    int currentPage() const { return page_; }
    int pageCount() const;
    bool snapping() const { return animating_; }
    bool dragging() const { return dragging_; }
    // Code listeners of page changes, given the new page index.
    void addPageListener(std::function<void(int)> fn) { listeners_.push_back(std::move(fn)); }
    void goToPage(int page, bool animate = true);
    void GoToPage(int page) { goToPage(page); }
    void NextPage() { goToPage(page_ + 1); }
    void PreviousPage() { goToPage(page_ - 1); }

    bool handlesDrag() const override { return true; }
    void onBeginDrag(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEndDrag(const PointerEventData& e) override;

private:
    UiRect* contentRect();
    bool laidOut();
    // Content anchored y that centres each page in the view, from the last layout.
    void pageOffsets(std::vector<float>& out);
    void snapTo(int page, bool animate);
    void setPage(int page);

    int page_ = 0;
    int pendingJump_ = -1;  // goToPage before the view was on a canvas
    bool requested_ = false;
    bool dragging_ = false;
    bool animating_ = false;
    float from_ = 0, to_ = 0, t_ = 0;
    float velocity_ = 0;     // canvas units per second, +y up
    float frameDelta_ = 0;   // canvas units dragged since the last update
    std::vector<float> offsets_;
    std::vector<std::function<void(int)>> listeners_;
};

}  // namespace tv
