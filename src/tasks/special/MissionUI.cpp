/*
 * Slides the briefing panel in and out and keeps `active` in step with the slides. One button does
 * both: a press while `active` is set slides out, any other press loads the level's picture,
 * slides in and may schedule `close`.
 */
#include "tasks/special/MissionUI.h"

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "tasks/common/SiteActions.h"

void MissionUI::start() {
    gm.reset(site::findGameManager(*this));
    active = false;
    autoclose = true;
}

void MissionUI::slideTo(float y) {
    tv::UiRect* rect = panelMission ? panelMission->getComponent<tv::UiRect>() : nullptr;
    if (!rect) return;
    // The tween calls both lambdas later, so they hold a Ref and test it in case the rectangle is
    // gone by then.
    tv::Ref<tv::UiRect> r(rect);
    runtime()
        .tweens()
        .valueFrom(
            rect->object(), [r] { return r ? r->anchoredPosition.y : 0.0f; }, y, kSlideSeconds,
            [r](float v) {
                if (r) r->setAnchoredY(v);
            })
        .setEase(tv::Ease::Linear);
}

void MissionUI::btnOpenBriefing() {
    if (!panelMission) return;
    if (active) {
        slideTo(kHiddenY);
        active = false;
    } else {
        // A close left pending by an earlier opening would otherwise shut this one too soon.
        cancelInvoke("close");
        tv::UiImage* image = panelMission->getComponent<tv::UiImage>();
        const int index = site::currentLevel() - 1;
        // Level 3 reads entry 2. With no picture for the level the press ends here, before the
        // panel or `active` changes.
        if (!gm || !image || index < 0 || static_cast<size_t>(index) >= gm->instruction.size()) return;
        image->picture = gm->instruction[static_cast<size_t>(index)];
        slideTo(kShownY);
        active = true;
        if (autoclose) invoke("close", kAutoCloseSeconds);
        if (gm->HUD)
            gm->HUD->setDrawing(true);
        else
            tv::MarkerLayer::setGlobalDrawing(true);
    }
    // Reached when sliding either way; it also brings back a panel that btnCloseBriefing switched
    // off.
    panelMission->setActive(true);
}

void MissionUI::btnCloseBriefing() {
    if (panelMission) panelMission->setActive(false);
    autoclose = false;
}

void MissionUI::close() {
    // Only moves the panel out; its object stays active.
    slideTo(kHiddenY);
    active = false;
}

void MissionUI::registerType(tv::ReflectionRegistry& reg) {
    reg.component<MissionUI>("MissionUI")
        .field("panelMission", &MissionUI::panelMission)
        .field("gm", &MissionUI::gm)
        .field("active", &MissionUI::active)
        .field("autoclose", &MissionUI::autoclose)
        .op("btnOpenBriefing", &MissionUI::btnOpenBriefing)
        .op("btnCloseBriefing", &MissionUI::btnCloseBriefing)
        .op("close", &MissionUI::close)
        .delayedCalls({"close"});
}
