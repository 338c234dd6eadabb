/*
 * Gathers the runtime's state into one JSON object and writes it to a file as indented text.
 * writeStateDump calls buildStateDump first, so the file is opened only once the whole text is
 * ready, and each failed file step comes back as an error with the system's reason.
 */
#include "app/StateDump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/SceneManager.h"

namespace {
nlohmann::json vec(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
constexpr size_t kLogLines = 40;
}  // namespace

nlohmann::json buildStateDump(tv::Runtime& rt, const std::vector<std::string>& watch) {
    nlohmann::json d;
    d["scene"] = rt.scenes().activeSceneName();
    d["frame"] = rt.time().frameCount();
    d["gameTime"] = rt.time().time();
    nlohmann::json entries = rt.stateEntries();
    // "level" and "progressFill" are lifted to the top and are null when nobody registered them;
    // the loop below puts the other entries under "game", a key that is absent when there are
    // none.
    d["level"] = entries.contains("level") ? entries["level"] : nlohmann::json(nullptr);
    d["progressFill"] = entries.contains("progressFill") ? entries["progressFill"] : nlohmann::json(nullptr);
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it.key() != "level" && it.key() != "progressFill") d["game"][it.key()] = it.value();
    d["prefs"] = rt.prefs() ? rt.prefs()->toJson() : nlohmann::json::object();
    d["watch"] = nlohmann::json::object();
    for (auto& path : watch) {
        tv::SceneObject* o = rt.scene().find(path);
        if (!o) {
            // A path that finds nothing is written as null, which tells it from an object that is
            // there but inactive.
            d["watch"][path] = nullptr;
            continue;
        }
        d["watch"][path] = {{"position", vec(o->transform().position())},
                            {"rotation", vec(o->transform().eulerAngles())},
                            {"active", o->activeInHierarchy()}};
    }
    d["log"] = tv::Log::lastLines(kLogLines);
    return d;
}

tv::Result<void> writeStateDump(tv::Runtime& rt, const std::vector<std::string>& watch, const std::string& path) {
    // By default dump() throws on invalid UTF-8; with replace, a bad byte in a log line or a name
    // costs one character and not the dump.
    std::string text = buildStateDump(rt, watch).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Reads errno at the moment it is called, so call it before anything else can change errno.
    auto cannot = [&] { return tv::fail("--dump-state: cannot write " + path + ": " + std::strerror(errno)); };
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return cannot();
    // A full disk shows only at the flush or the close; each step is checked.
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    if (!written) {
        // The error is built before fclose, which may set errno itself.
        auto error = cannot();
        std::fclose(f);
        return error;
    }
    if (std::fclose(f) != 0) return cannot();
    return {};
}
