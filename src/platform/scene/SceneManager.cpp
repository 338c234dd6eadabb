#include "platform/scene/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/SceneLoader.h"

namespace tv {

Result<void> SceneManager::loadBuildList() {
    std::string path = runtime_.contentPath("scenes/build.json");
    auto doc = SceneLoader::readJson(path, "build.json");
    if (!doc) return doc.error();
    if (!doc->is_array()) return fail("build.json: expected a list of scene names");
    build_.clear();
    for (auto& n : *doc) {
        if (!n.is_string()) return fail("build.json: expected a list of scene names");
        build_.push_back(n.get<std::string>());
    }
    return {};
}

int SceneManager::buildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::scenePath(const std::string& n) const {
    if (n.find('/') != std::string::npos || n.ends_with(".json")) return n;
    return runtime_.contentPath("scenes/" + n + ".json");
}

std::string SceneManager::nameOf(const std::string& n) const {
    if (n.find('/') == std::string::npos && !n.ends_with(".json")) return n;
    size_t slash = n.find_last_of('/');
    std::string file = slash == std::string::npos ? n : n.substr(slash + 1);
    if (file.ends_with(".json")) file.resize(file.size() - 5);
    return file;
}

void SceneManager::loadScene(const std::string& n) { requested_ = n; }

void SceneManager::loadScene(int index) {
    if (index < 0 || index >= static_cast<int>(build_.size())) {
        Log::error("scene load: no scene at build position " + std::to_string(index));
        return;
    }
    requested_ = build_[static_cast<size_t>(index)];
}

Result<std::unique_ptr<Scene>> SceneManager::build(const std::string& path) {
    SceneLoader loader(runtime_.registry(), runtime_.contentDir(), &runtime_);
    return loader.loadFile(path);
}

void SceneManager::activate(std::unique_ptr<Scene> staged, const std::string& name) {
    Scene& world = runtime_.scene();
    world.destroyNonPersistent();
    world.flushDestroyed();
    const std::string& inFile = staged->name();
    active_ = inFile.empty() ? name : name;
    world.setName(active_);
    world.adopt(*staged);
    ++loads_;
    runtime_.sceneActivated();
}

Result<void> SceneManager::loadSceneNow(const std::string& n) {
    auto staged = build(scenePath(n));
    if (!staged) {
        lastError_ = staged.error().text();
        return staged.error();
    }
    activate(std::move(*staged), nameOf(n));
    return {};
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& n) {
    auto load = std::make_shared<AsyncLoad>();
    load->name_ = nameOf(n);
    load->path_ = scenePath(n);
    async_.push_back(load);
    return load;
}

void SceneManager::endOfFrame() {
    if (!requested_.empty()) {
        std::string n = std::move(requested_);
        requested_.clear();
        auto r = loadSceneNow(n);
        if (!r) Log::error("scene load failed, staying in \"" + active_ + "\": " + r.error().text());
    }
    // One step per load per frame, so a large scene spreads over frames.
    for (size_t i = 0; i < async_.size(); ++i) {
        auto load = async_[i];
        switch (load->stage_) {
            case 0: {
                auto doc = SceneLoader::readJson(load->path_, nameOf(load->path_) + ".json");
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
                auto staged = loader.build(load->doc_, nameOf(load->path_) + ".json");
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
    std::erase_if(async_, [](auto& l) { return l->done_; });
}

}  // namespace tv
