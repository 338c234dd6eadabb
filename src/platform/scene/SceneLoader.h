// scene/SceneLoader.h — builds scene files and prefabs into a staged Scene through the
// registry. A scene file is {"name": …, "objects": [object…]}; a prefab file is one object.
// An object: name, tag, id, active, transform {position, rotation (Euler degrees), scale},
// components [{"type": T, "enabled": b, field: value…}], children [object…], section keys
// registered by subsystems ("mesh", "collider", …), or "prefab": "name" with "overrides"
// {"relative/path": {active, transform, components: {Type: {field: value}}}}.
// References: "A/B/C" (from the scene root, or from the prefab root inside a prefab) or "#id".
// Any error rejects the whole load with one message naming file, object path and field;
// nothing of a failed load reaches the running scene.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/core/Scene.h"

namespace tv {

class ReflectionRegistry;
class Runtime;

class SceneLoader {
public:
    SceneLoader(ReflectionRegistry& registry, std::string contentDir, Runtime* runtime = nullptr)
        : registry_(registry), contentDir_(std::move(contentDir)), runtime_(runtime) {}

    // Reads and parses JSON; a fault is one message with the object path, the field and the
    // line. `prefabFile`: the file's root is an object, not a scene.
    static Result<nlohmann::json> readJson(const std::string& path, const std::string& label, bool prefabFile = false);
    // Builds a parsed scene document into a new staged scene.
    Result<std::unique_ptr<Scene>> build(const nlohmann::json& doc, const std::string& label);
    Result<std::unique_ptr<Scene>> loadFile(const std::string& path);
    // Instantiates a prefab (content/prefabs/NAME.json, or a path) into a running scene.
    Result<SceneObject*> instantiate(Scene& target, const std::string& prefab, SceneObject* parent = nullptr,
                                     const nlohmann::json& overrides = nlohmann::json());
    std::string prefabPath(const std::string& name) const;

private:
    ReflectionRegistry& registry_;
    std::string contentDir_;
    Runtime* runtime_;
};

}  // namespace tv
