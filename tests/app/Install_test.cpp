// The game as a package installs it: the man page lists every option the binary takes, the
// version reads the same everywhere, and an installed binary finds the content beside its
// prefix (TARVOLIN_CONTENT still wins; a build-folder run keeps the source tree's content).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const fs::path kSource = fs::path(TARVOLIN_TEST_DIR).parent_path();
const fs::path kBuild = fs::path(TARVOLIN_BINARY).parent_path();

std::set<std::string> optionsIn(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert((*it)[1]);
    return found;
}

// Runs `binary` with `args` and an environment prefix; returns the exit code, stdout in `out`.
int run(const std::string& env, const fs::path& binary, const std::string& args, const fs::path& out) {
    const std::string cmd = env + " " + binary.string() + " " + args + " >" + out.string() + " 2>&1 </dev/null";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(Install, ManPageListsEveryOptionOfHelpAndNoOther) {
    const std::set<std::string> help = optionsIn(usageText(), std::regex(R"(^\s+(--?[a-z][a-z-]*))", std::regex::multiline));
    const std::string page = readFile(kSource / "dist/tarvolin.6.in");
    ASSERT_FALSE(page.empty());
    // Under OPTIONS, each entry opens with .B/.BI/.BR and the option, hyphens escaped.
    const std::string options = page.substr(page.find(".SH OPTIONS"), page.find(".SH KEYS") - page.find(".SH OPTIONS"));
    std::set<std::string> listed;
    for (std::string o : optionsIn(options, std::regex(R"(\.B[IR]? ((?:\\-)+[a-z][a-z\\-]*))"))) {
        for (size_t at; (at = o.find("\\-")) != std::string::npos;) o.replace(at, 2, "-");
        listed.insert(o);
    }
    EXPECT_EQ(listed, help);
    EXPECT_TRUE(help.count("--version"));
}

TEST(Install, VersionIsTheSameInTheBinaryTheMetadataAndTheManual) {
    tvtest::TempDir dir{"version"};
    ASSERT_EQ(run("", TARVOLIN_BINARY, "--version", fs::path(dir.path) / "out"), 0);
    const std::string printed = readFile(fs::path(dir.path) / "out");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(printed, m, std::regex(R"(tarvolin (\d+\.\d+\.\d+)\n)"))) << printed;
    const std::string version = m[1];
    EXPECT_NE(readFile(kBuild / "dist/com.example.tarvolin.metainfo.xml").find("<release version=\"" + version + "\""),
              std::string::npos);
    EXPECT_NE(readFile(kBuild / "dist/tarvolin.6").find("\"tarvolin " + version + "\""), std::string::npos);
    EXPECT_EQ(readFile(kBuild / "dist/changelog").rfind("tarvolin (" + version + ")", 0), 0u);
}

struct ContentCase {
    const char* name;
    bool installed;        // binary in PREFIX/games with content in PREFIX/share/games/tarvolin
    bool overrideContent;  // TARVOLIN_CONTENT names the source tree's content
    const char* scene;     // the scene the run starts in
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

struct InstalledContent : ::testing::TestWithParam<ContentCase> {};

TEST_P(InstalledContent, StartsFromTheContentItFinds) {
    const ContentCase& c = GetParam();
    tvtest::TempDir dir{"install"};
    const fs::path prefix = fs::path(dir.path) / "usr";
    fs::path binary = TARVOLIN_BINARY;
    if (c.installed) {
        fs::create_directories(prefix / "games");
        binary = prefix / "games/tarvolin";
        std::error_code ec;
        fs::create_hard_link(TARVOLIN_BINARY, binary, ec);
        if (ec) fs::copy_file(TARVOLIN_BINARY, binary);
        // The installed content starts elsewhere than the source tree's, so the run shows which it read.
        const fs::path content = prefix / "share/games/tarvolin";
        fs::create_directories(content.parent_path());
        fs::copy(kSource / "content", content, fs::copy_options::recursive);
        std::ofstream(content / "scenes/build.json") << R"(["MainMenu", "Splash", "LoadingScene", "Gameplay"])";
    }
    const std::string env = c.overrideContent ? "env TARVOLIN_CONTENT=" + (kSource / "content").string()
                                              : std::string("env -u TARVOLIN_CONTENT");
    const fs::path dump = fs::path(dir.path) / "state.json";
    const std::string args = "--headless --frames 3 --data-dir " + dir.path + "/data --dump-state " + dump.string();
    ASSERT_EQ(run(env, binary, args, fs::path(dir.path) / "log"), 0) << readFile(fs::path(dir.path) / "log");
    EXPECT_EQ(nlohmann::json::parse(readFile(dump))["scene"], c.scene);
}

INSTANTIATE_TEST_SUITE_P(Layouts, InstalledContent,
                         ::testing::Values(ContentCase{"installed", true, false, "MainMenu"},
                                           ContentCase{"installedButOverridden", true, true, "PrivacyConsent"},
                                           ContentCase{"buildFolder", false, false, "PrivacyConsent"}));

}  // namespace
