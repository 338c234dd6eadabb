// level/BlackScreenHandler.h — a fade to black and back inside the gameplay scene, on the level
// outcome controller's cover (GameManager.blackscreen): the cover fades in over 1 s, `Middle`
// fires when it is fully black, it stays `delaytime` s, fades out over 1 s, is hidden, and
// `after` fires. Runs once when it starts if `allowstart`, and whenever blackscrren is called
// (a second call while one runs starts a second fade on the same cover). Only the cover's
// alpha and its object's active flag are touched. A missing cover logs and does nothing.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/Event.h"

namespace tv {
class ReflectionRegistry;
}
class GameManager;

class BlackScreenHandler : public tv::Component {
public:
    tv::Event Middle;             // fired when the screen is fully black
    tv::Event after;              // fired when the screen is clear again
    tv::Ref<GameManager> gm;      // owner of the cover; looked up at start
    float delaytime = 1;          // seconds black before clearing
    bool allowstart = true;       // fade once as soon as the component starts
    bool resetblack = false;      // make the cover transparent before fading in

    static constexpr float kFadeSeconds = 1;

    void start() override;
    void blackscrren();

    static void registerType(tv::ReflectionRegistry& reg);
};
