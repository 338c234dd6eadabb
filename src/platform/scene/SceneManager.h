// scene/SceneManager.h — which scene runs. Scenes are content/scenes/NAME.json; the build
// list (content/scenes/build.json) numbers them. A load requested during a frame happens at
// its end: the old scene's objects (except those kept across loads) are destroyed, the new
// ones created and enabled; they start on the next frame. A background load parses and
// builds over the next frames, reports progress up to 0.9 and holds activation until
// allowSceneActivation is set. A scene that fails to load is logged with one message and
// the running scene stays.
// Names come from designer fields and the build list, so they name a file in content/scenes
// and nothing else: a name holding "/" or ending in ".json" is refused, and so is one whose
// file links outside content/. Only a file the user gave (--scene FILE) is read from anywhere.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/core/Scene.h"

namespace tv {

class Runtime;

class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& sceneName() const { return name_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string name_;
    std::string path_;
    int stage_ = 0;  // 0 to parse, 1 to build, 2 built and held, 3 activated
    nlohmann::json doc_;
    std::unique_ptr<Scene> staged_;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
};

// A scene file named by the user on the command line (or by a test): read from where it is.
struct SceneFile {
    std::string path;
};

class SceneManager {
public:
    explicit SceneManager(Runtime& runtime) : runtime_(runtime) {}

    // Reads content/scenes/build.json (a list of scene names); a bad name refuses the list.
    Result<void> loadBuildList();
    void setBuildList(std::vector<std::string> names) { build_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return build_; }
    int buildIndexOf(const std::string& name) const;

    const std::string& activeSceneName() const { return active_; }
    int activeBuildIndex() const { return buildIndexOf(active_); }

    // "" when the name is fine, else why it is refused.
    static std::string checkSceneName(const std::string& name);
    // content/scenes/NAME.json, confined to the content folder.
    Result<std::string> scenePath(const std::string& name) const;
    // At the end of this frame.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    void loadScene(const SceneFile& file);
    // Now, outside the frame (start-up, tests): builds, swaps, enables. Start-up takes the
    // command line's --scene as it stands: a scene name, or a path (holding "/" or ending in
    // ".json") to the user's own file.
    Result<void> loadSceneNow(const std::string& nameOrUserFile);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const SceneFile& file);
    bool loading() const { return !async_.empty() || requested_.has_value(); }

    // Called by the runtime at the end of each frame.
    void endOfFrame();
    const std::string& lastError() const { return lastError_; }
    uint64_t loadCount() const { return loads_; }

private:
    struct Request {
        std::string name;  // scene name, or the user's file when isFile
        bool isFile = false;
    };
    Result<std::unique_ptr<Scene>> build(const std::string& path);
    void activate(std::unique_ptr<Scene> staged, const std::string& name);
    Result<void> loadNow(const Request& request);
    std::shared_ptr<AsyncLoad> startAsync(const Request& request);
    static std::string nameOfFile(const std::string& path);

    Runtime& runtime_;
    std::vector<std::string> build_;
    std::string active_;
    std::optional<Request> requested_;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    std::string lastError_;
    uint64_t loads_ = 0;
};

}  // namespace tv
