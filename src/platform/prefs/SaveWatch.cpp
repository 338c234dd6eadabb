#include "platform/prefs/SaveWatch.h"

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"

namespace tv {

SaveWatch& SaveWatch::install(Runtime& runtime, Tell tell) {
    if (auto* existing = runtime.get<SaveWatch>()) return *existing;
    return runtime.install(std::make_unique<SaveWatch>(runtime, std::move(tell)));
}

void SaveWatch::preRender(float unscaledDt) {
    PrefsStore* store = runtime_.prefs();
    if (!store) return;
    if (store->saveFailing()) {
        sinceTry_ += unscaledDt;
        if (sinceTry_ >= kRetrySeconds) {
            sinceTry_ = 0;
            store->flush();
        }
    } else {
        sinceTry_ = 0;
    }
    // Told on each change only (a save the game asks for may fail or recover it too).
    if (store->saveFailing() != failing_) {
        failing_ = store->saveFailing();
        if (tell_) tell_(failing_, store->saveError());
    }
}

}  // namespace tv
