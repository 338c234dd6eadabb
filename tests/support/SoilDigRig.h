// tests/support/SoilDigRig.h — the free-dig site's soil at full size with a rear bucket whose
// blade is walked by script, for the soil's long runs (a benchmark, a ten-minute test). The
// shipped scene's soil and rear-bucket settings, save off; no machine, so only the soil's own
// work is in a step. The blade goes down and along a serpentine over the site, deeper each
// pass, mouth first, and a full bucket pours beside the cut: every step cuts, and pours land
// and slump.
#pragma once
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "support/HeadlessScene.h"
#include "tasks/earthworks/soil/SoilBucket.h"
#include "tasks/earthworks/soil/SoilTerrain.h"

namespace tvtest {

struct SoilDigRig {
    std::unique_ptr<HeadlessScene> s;
    SoilTerrain* terrain = nullptr;
    SoilBucket* bucket = nullptr;
    tv::SceneObject* blade = nullptr;
    float along = -15, across = -15, depth = -0.3f;
    int way = 1;
    int pours = 0;

    SoilDigRig() {
        std::ifstream in(repoPath("content/scenes/FreeDig.json"));
        nlohmann::json shipped = nlohmann::json::parse(in);
        nlohmann::json soil, rear;
        for (auto& o : shipped["objects"]) {
            if (o["name"] == "Soil") soil = o;
            if (o["name"] == "SoilBuckets") rear = o["children"][0]["components"][0];
        }
        soil["components"][0]["saveFile"] = "";
        rear["blade"] = "Blade";
        rear.erase("load");
        rear.erase("readout");
        nlohmann::json scene = {{"name", "SoilRig"},
                                {"objects", {soil, {{"name", "Blade"}}, {{"name", "Rear"}, {"components", {rear}}}}}};
        s = std::make_unique<HeadlessScene>();
        s->loadJson(scene.dump());
        s->frame(1.0f / 60.0f);  // components start
        terrain = &s->get<SoilTerrain>("Soil");
        bucket = &s->get<SoilBucket>("Rear");
        blade = &s->object("Blade");
    }

    // One fixed step of the soil (the buckets' cut and pour, falling, slumping, collider),
    // then the drawn patches, after the blade's next move.
    void step() {
        along += 0.03f * way;
        if (along > 15 || along < -15) {
            way = -way;
            across += 0.6f;
            if (across > 15) {
                across = -15;
                depth = std::max(depth - 0.3f, -2.7f);
            }
        }
        blade->transform().setPosition(terrain->toWorld({across, depth + 0.7f, along}));
        // The bucket's mouth leads the way it goes: soil goes in only over a scooping edge.
        blade->transform().setRotation(glm::angleAxis(glm::radians(way > 0 ? 0.0f : 180.0f), glm::vec3(0, 1, 0)));
        if (bucket->volume() > 0.9 * bucket->capacity) {
            terrain->pour(terrain->toWorld({across + 1.2f, 1.5f, along}), {0, 0, 0}, bucket->volume());
            bucket->setVolume(0);
            ++pours;
        }
        terrain->fixedUpdate();
        terrain->lateUpdate();
    }
};

}  // namespace tvtest
