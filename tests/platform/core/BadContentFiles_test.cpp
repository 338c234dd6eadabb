// Every reader of a file the game ships or keeps, against the files a damaged install or a
// hostile folder holds: a folder, a FIFO nobody writes, a link to an endless device, and a
// file of the right syntax with a field of the wrong type. Each gives one error naming the
// file, quickly, and never throws (an escaped exception ended the game at start).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/audio/WavFile.h"
#include "platform/input/GamepadControls.h"
#include "platform/input/KeyboardMap.h"
#include "platform/input/StickChords.h"
#include "platform/services/ReminderFile.h"
#include "platform/services/ServiceConfig.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Reader {
    const char* name;
    std::function<std::string(const std::string&)> read;  // "" when it read the file, else the error
    const char* wrongType;                                  // valid syntax, one field of the wrong type
};

template <class R>
std::string errorOf(const R& r) {
    return r ? std::string() : r.error().text();
}

const Reader kReaders[] = {
    {"keyboardMap", [](const std::string& p) { return errorOf(tv::KeyboardMap::load(p)); }, R"({"axes": "x"})"},
    {"gamepadMap", [](const std::string& p) { return errorOf(tv::GamepadMap::load(p)); }, R"({"buttons": 7})"},
    {"leverPatterns", [](const std::string& p) { return errorOf(tv::loadStickPatterns(p)); }, R"({"ISO": {"left": 3}})"},
    {"wav", [](const std::string& p) { return errorOf(tv::readWavFile(p)); }, "RIFF"},
    {"reminders", [](const std::string& p) { return errorOf(tv::readReminderFile(p)); }, R"({"pending": [{"title": 5}]})"},
    {"config", [](const std::string& p) { return errorOf(tv::loadServiceConfig(p)); }, R"({"ads": "x"})"},
};

struct Damage {
    const char* name;
    std::function<void(const std::string&, const Reader&)> make;
    const char* says;  // part of the error
};

const Damage kDamages[] = {
    {"folder", [](const std::string& p, const Reader&) { fs::create_directory(p); }, "is a folder"},
    {"fifo", [](const std::string& p, const Reader&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
    {"endlessDevice", [](const std::string& p, const Reader&) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
    {"wrongType", [](const std::string& p, const Reader& r) { std::ofstream(p) << r.wrongType; }, ""},
};

struct BadContentFile : ::testing::TestWithParam<std::tuple<Reader, Damage>> {};

TEST_P(BadContentFile, IsOneErrorAndNeverAThrowOrAHang) {
    const auto& [reader, damage] = GetParam();
    tvtest::TempDir dir{"badcontent"};
    const std::string path = dir.path + "/file.json";
    damage.make(path, reader);
    std::string error;
    ASSERT_NO_THROW(error = reader.read(path));
    ASSERT_FALSE(error.empty()) << "read a damaged file as good";
    EXPECT_NE(error.find(damage.says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Readers, BadContentFile, ::testing::Combine(::testing::ValuesIn(kReaders), ::testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
