// machine/LoadCue.h — tells the player what the rear bucket holds. When a dig puts a load in
// the bucket it shows "LOADED" by the bucket readout for showSeconds with a short sound; when
// a dump tips it out, "DUMPED 1/3" (the dumps done of those the job needs) with another sound.
// The dig and dump sites report to it (Loaded, Dumped); it keeps whether the bucket carries a
// load for the bucket readout. Anything may watch it: the counts, carrying(), and the events
// onLoaded and onDumped (designer calls or code listeners) that fire after each cue.
// Moves nothing and decides nothing about the job.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/AssetPath.h"
#include "platform/scene/Event.h"

namespace tv {
class AudioSource;
class ReflectionRegistry;
class Runtime;
class UiText;
}  // namespace tv

class LoadCue : public tv::Component {
public:
    tv::Ref<tv::UiText> text;        // the cue's words
    tv::Ref<tv::SceneObject> panel;  // shown for the cue, its backing
    tv::Ref<tv::AudioSource> sound;  // plays the cue clips once
    tv::AssetPath loadedClip{"sounds/loaded.wav"};
    tv::AssetPath dumpedClip{"sounds/dumped.wav"};
    glm::vec4 loadedColor{0.45f, 1.0f, 0.4f, 1.0f};
    glm::vec4 dumpedColor{1.0f, 0.78f, 0.2f, 1.0f};
    float showSeconds = 2.0f;
    tv::Event onLoaded;  // after the LOADED cue
    tv::Event onDumped;  // after the DUMPED cue

    // A load is in the bucket now.
    void Loaded();
    // The bucket was tipped out: `done` dumps of the `of` the job needs.
    void Dumped(int done, int of);

    bool carrying() const { return carrying_; }
    int loads() const { return loads_; }
    int dumps() const { return dumps_; }
    // The words of the cue on screen, empty when none shows.
    const std::string& showing() const { return showing_; }
    // "DUMPED 2/3".
    static std::string dumpedText(int done, int of);

    // The scene's cue, or null where the scene has none.
    static LoadCue* of(tv::Runtime& runtime);

    void start() override;
    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void show(const std::string& words, const glm::vec4& color, const tv::AssetPath& clip);
    void hide();

    bool carrying_ = false;
    int loads_ = 0;
    int dumps_ = 0;
    std::string showing_;
    float shownFor_ = 0;
};
