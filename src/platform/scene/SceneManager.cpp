/*
 * Decides when a scene replaces the running one. loadScene() only notes a request, and
 * endOfFrame() carries it out, then moves the async loads on by one stage; loadSceneNow() does the
 * whole load at once. All routes build a staged scene first and meet in activate(), so a load that
 * fails leaves the running scene as it was. Names go through checkSceneName() and scenePath(),
 * while requests marked as files use their path as given.
 */
#include "platform/scene/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace tv {

// Collects the names in a local list and replaces build_ only at the end, so a failure keeps the
// previous list.
Result<void> SceneManager::loadBuildList() {
    auto path = runtime_.contentFile("scenes/build.json");
    if (!path) return fail("build.json: " + path.error().text());
    auto doc = SceneLoader::readJson(*path, "build.json");
    if (!doc) return doc.error();
    if (!doc->is_array()) return fail("build.json: expected a list of scene names, got " + jsonKind(*doc));
    std::vector<std::string> names;
    for (size_t i = 0; i < doc->size(); ++i) {
        const auto& n = (*doc)[i];
        if (!n.is_string()) return fail("build.json: [" + std::to_string(i) + "]: expected a scene name, got " + jsonKind(n));
        std::string why = checkSceneName(n.get<std::string>());
        if (!why.empty()) return fail("build.json: [" + std::to_string(i) + "]: " + why);
        names.push_back(n.get<std::string>());
    }
    // Positions matter (the splash is at 1), so one bad entry refuses the list, not itself.
    build_ = std::move(names);
    return {};
}

// Returns -1 for a name that isn't listed, and the first position if it is listed twice.
int SceneManager::buildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return static_cast<int>(i);
    return -1;
}

// Returns the reason for a refusal, or empty text if the name is acceptable, so callers test for a
// non-empty result.
std::string SceneManager::checkSceneName(const std::string& n) {
    const std::string quoted = "scene name \"" + n + "\"";
    if (n.empty()) return "empty scene name";
    if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos || n.ends_with(".json") || n == "." || n == "..")
        return quoted + " is refused: a scene is named by its file in content/scenes, without folder or \".json\"";
    if (n.find('\0') != std::string::npos) return "scene name holds a NUL character";
    return "";
}

Result<std::string> SceneManager::scenePath(const std::string& n) const {
    std::string why = checkSceneName(n);
    if (!why.empty()) return fail(why);
    auto path = runtime_.contentFile("scenes/" + n + ".json");
    if (!path) return fail("scene \"" + n + "\": " + path.error().text());
    return path;
}

// "levels/yard.json" gives "yard": the folder goes first, then the five characters of ".json" if
// they are there.
std::string SceneManager::nameOfFile(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (file.ends_with(".json")) file.resize(file.size() - 5);
    return file;
}

// There is one slot, so the last request made before the end of the frame wins.
void SceneManager::loadScene(const std::string& n) { requested_ = Request{n, false}; }

void SceneManager::loadScene(const SceneFile& file) { requested_ = Request{file.path, true}; }

void SceneManager::loadScene(int index) {
    // A bad index is logged and leaves an earlier request standing.
    if (index < 0 || index >= static_cast<int>(build_.size())) {
        Log::error("scene load: no scene at build position " + std::to_string(index));
        return;
    }
    requested_ = Request{build_[static_cast<size_t>(index)], false};
}

Result<std::unique_ptr<Scene>> SceneManager::build(const std::string& path) {
    SceneLoader loader(runtime_.registry(), runtime_.contentDir(), &runtime_);
    return loader.loadFile(path);
}

// The old objects must be flushed before adopt(), or they would still share the world with the new
// ones. Persistent objects stay. The name and load count are updated before sceneActivated(), so
// what runs there sees the new state.
void SceneManager::activate(std::unique_ptr<Scene> staged, const std::string& name) {
    Scene& world = runtime_.scene();
    world.destroyNonPersistent();
    world.flushDestroyed();
    active_ = name;
    world.setName(active_);
    world.adopt(*staged);
    ++loads_;
    runtime_.sceneActivated();
}

Result<void> SceneManager::loadNow(const Request& req) {
    // Both branches end as a Result, so a refused name and a failed build are reported the same
    // way.
    Result<std::string> path = req.isFile ? Result<std::string>(req.name) : scenePath(req.name);
    if (!path) {
        lastError_ = path.error().text();
        return path.error();
    }
    auto staged = build(*path);
    if (!staged) {
        lastError_ = staged.error().text();
        return staged.error();
    }
    activate(std::move(*staged), req.isFile ? nameOfFile(req.name) : req.name);
    return {};
}

// A slash or a ".json" ending marks the text as a file path; otherwise it is a scene name.
// Non-persistent objects are gone when this returns successfully, so the caller must not hold on
// to them.
Result<void> SceneManager::loadSceneNow(const std::string& n) {
    const bool userFile = n.find('/') != std::string::npos || n.ends_with(".json");
    return loadNow(Request{n, userFile});
}

// Returns a handle even for a bad name. The error is stored in it and takes effect in
// endOfFrame(), so callers have one place to look.
std::shared_ptr<AsyncLoad> SceneManager::startAsync(const Request& req) {
    auto load = std::make_shared<AsyncLoad>();
    load->name_ = req.isFile ? nameOfFile(req.name) : req.name;
    if (req.isFile) {
        load->path_ = req.name;
    } else if (auto path = scenePath(req.name)) {
        load->path_ = *path;
    } else {
        load->error_ = path.error().text();  // logged at the end of the frame, as any failed load
    }
    async_.push_back(load);
    return load;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& n) { return startAsync(Request{n, false}); }

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const SceneFile& file) { return startAsync(Request{file.path, true}); }

void SceneManager::endOfFrame() {
    if (requested_) {
        Request req = std::move(*requested_);
        requested_.reset();
        auto r = loadNow(req);
        if (!r) Log::error("scene load failed, staying in \"" + active_ + "\": " + r.error().text());
    }
    // One step per load per frame, so a large scene spreads over frames.
    for (size_t i = 0; i < async_.size(); ++i) {
        // A copy of the shared pointer and an index loop, because activate() may lead to new loads
        // being added to async_, which can move its elements.
        auto load = async_[i];
        // A stored error selects no stage, so a load refused in startAsync() goes straight to the
        // logging below.
        switch (load->error_.empty() ? load->stage_ : -1) {
            case 0: {
                auto doc = SceneLoader::readJson(load->path_, nameOfFile(load->path_) + ".json");
                if (!doc) {
                    load->error_ = doc.error().text();
                } else {
                    load->doc_ = std::move(*doc);
                    load->stage_ = 1;
                    load->progress_ = 0.3f;
                }
                break;
            }
            case 1: {
                SceneLoader loader(runtime_.registry(), runtime_.contentDir(), &runtime_);
                auto staged = loader.build(load->doc_, nameOfFile(load->path_) + ".json");
                // The parsed document is no longer needed either way, so its memory is released
                // here.
                load->doc_ = nullptr;
                if (!staged) {
                    load->error_ = staged.error().text();
                } else {
                    load->staged_ = std::move(*staged);
                    load->stage_ = 2;
                    load->progress_ = 0.9f;
                }
                break;
            }
            case 2:
                // Until activation is allowed, the load waits here with its scene built and its
                // progress at 0.9. Without a wait, a load activates on its third step.
                if (load->allowSceneActivation) {
                    activate(std::move(load->staged_), load->name_);
                    load->stage_ = 3;
                    load->progress_ = 1.0f;
                    load->done_ = true;
                }
                break;
            default: break;
        }
        if (!load->error_.empty()) {
            Log::error("scene load failed, staying in \"" + active_ + "\": " + load->error_);
            load->done_ = true;
        }
    }
    // Removed after the loop, so no index shifts during it. A caller's shared pointer keeps the
    // finished handle readable.
    std::erase_if(async_, [](auto& l) { return l->done_; });
}

}  // namespace tv
