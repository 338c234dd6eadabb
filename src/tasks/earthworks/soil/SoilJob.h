// tasks/earthworks/soil/SoilJob.h — one job of the free-dig site, measured on the soil itself:
// "trench" — dig along the line `from`–`to`, `width` wide, down to `depth` below the original
// surface; the bar shows the m³ moved out of it. "pad" — bring the rectangle `center` ±
// `halfSize` to `level` (within `tolerance`); the bar shows the m² finished. Points are in the
// site's frame (y unused). A job counts only while its object is active, and then its outline
// (`outline` metres wide, just outside the marked ground) is sprayed on the soil; when it is
// done it reports once to the site, which shows the complete panel.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
class UiImage;
class UiText;
}  // namespace tv

class SoilTerrain;
class FreeDigSite;

class SoilJob : public tv::Component {
public:
    std::string kind = "trench";     // "trench" or "pad"
    std::string title = "Trench";    // shown on the bar and the complete panel
    glm::vec3 from{0}, to{0, 0, 8};  // trench line, site frame
    float width = 0.75f;             // metres
    float depth = 1.0f;              // metres below the surface as it started
    glm::vec3 center{0};             // pad, site frame
    glm::vec2 halfSize{3, 3};        // pad, metres either side of the centre
    float level = 0;                 // pad height, site frame
    float tolerance = 0.1f;          // metres: near enough counts
    float doneAt = 0.95f;            // share of the marked nodes that must be finished
    float outline = 0.3f;            // metres: the sprayed line round the marked ground
    tv::Ref<tv::UiImage> bar;        // the job bar's fill
    tv::Ref<tv::UiText> label;       // "2.4 / 6.0 m³ moved"

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

    struct Progress {
        double done = 0;      // m³ moved (trench) or m² finished (pad)
        double needed = 0;    // the same for the whole job
        double share = 0;     // of the marked nodes finished, 0..1
    };
    Progress measure() const;
    bool complete() const { return complete_; }
    // Forget completion: the site was reset.
    void Restart();
    std::string barText(const Progress& p) const;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    bool marked(float x, float z) const;
    // Inside the marked ground grown by `by` metres.
    bool within(float x, float z, float by) const;
    SoilTerrain* terrain();

    tv::Ref<SoilTerrain> terrain_;
    tv::Ref<FreeDigSite> site_;
    bool complete_ = false;
    int sinceMeasure_ = 0;
};
