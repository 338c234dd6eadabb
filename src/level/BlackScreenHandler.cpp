/*
 * Fades the GameManager's cover in and out with two chained tweens: the first one's completion
 * fires Middle and starts the second, whose completion hides the cover and fires after. Nothing is
 * stored between the steps; the callbacks carry references to the handler and the cover and test
 * them.
 */
#include "level/BlackScreenHandler.h"

#include "level/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"

void BlackScreenHandler::registerType(tv::ReflectionRegistry& reg) {
    using B = BlackScreenHandler;
    reg.component<BlackScreenHandler>("BlackScreenHandler")
        .field("Middle", &B::Middle)
        .field("after", &B::after)
        .field("gm", &B::gm)
        .field("delaytime", &B::delaytime)
        .field("allowstart", &B::allowstart)
        .field("resetblack", &B::resetblack)
        .op("blackscrren", &B::blackscrren);
}

void BlackScreenHandler::start() {
    // The lookup replaces whatever the scene file put in gm.
    gm = runtime().scene().findObjectOfType<GameManager>();
    if (allowstart) blackscrren();
}

void BlackScreenHandler::blackscrren() {
    tv::UiImage* cover = gm ? gm->blackscreen.get() : nullptr;
    if (!cover) {
        tv::Log::warning("BlackScreenHandler " + object().path() + ": no GameManager cover to fade");
        return;
    }
    if (resetblack) cover->setAlpha(0);
    // GameManager leaves the cover's object inactive after its own opening fade, so it has to be
    // switched on again.
    cover->object().setActive(true);
    tv::Ref<BlackScreenHandler> self(this);
    tv::Ref<tv::UiImage> coverRef(cover);
    tv::tweenAlpha(runtime().tweens(), *cover, 1, kFadeSeconds).setEase(tv::Ease::Linear).onComplete([self, coverRef] {
        if (!self || !coverRef) return;
        self->Middle.fire();
        // delaytime is read after Middle has fired, so a listener may still change it. With 1 s,
        // the second fade begins 2 s after the call and after fires at 3 s.
        tv::tweenAlpha(self->runtime().tweens(), *coverRef, 0, kFadeSeconds)
            .setDelay(self->delaytime)
            .setEase(tv::Ease::Linear)
            .onComplete([self, coverRef] {
                // Tested apart: the cover is hidden even if the handler has gone meanwhile.
                if (coverRef) coverRef->object().setActive(false);
                if (self) self->after.fire();
            });
    });
}
