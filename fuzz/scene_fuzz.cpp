// Scene and prefab files from arbitrary bytes: each input is read as a scene file and, written
// under a scratch content folder, as a prefab a scene instances. Either way the loader must
// answer with a staged scene or one message, never a crash, a throw or a leak.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/RegisterAll.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/JsonReader.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace {

struct World {
    std::string content;
    std::unique_ptr<tv::Runtime> rt;
    World() {
        tv::Log::setEcho(false);
        namespace fs = std::filesystem;
        // The real prefabs, copied: the loader refuses links that leave its content folder.
        content = (fs::temp_directory_path() / ("tarvolin-scene-fuzz-" + std::to_string(getpid()))).string();
        fs::remove_all(content);
        fs::create_directories(content);
        fs::copy(std::string(TARVOLIN_CONTENT_DIR) + "/prefabs", content + "/prefabs", fs::copy_options::recursive);
        tv::RuntimeDesc desc;
        desc.headless = true;
        desc.contentDir = content;
        desc.dataDir = content;
        rt = std::make_unique<tv::Runtime>(desc);
        registerAllTypes(rt->registry());
    }
    ~World() {
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    tv::Log::clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    tv::SceneLoader loader(world.rt->registry(), world.content, world.rt.get());

    auto doc = tv::parseJson(text, "fuzz.json");
    if (doc) {
        auto staged = loader.build(*doc, "fuzz.json");
        if (!staged && staged.error().text().empty()) __builtin_trap();  // an error always says what
    }

    {
        std::ofstream(world.content + "/prefabs/fuzz_input.json", std::ios::binary | std::ios::trunc) << text;
    }
    nlohmann::json scene = {{"objects", nlohmann::json::array({{{"name", "Instance"}, {"prefab", "fuzz_input"}}})}};
    auto staged = loader.build(scene, "fuzz_scene.json");
    if (!staged && staged.error().text().empty()) __builtin_trap();
    return 0;
}
