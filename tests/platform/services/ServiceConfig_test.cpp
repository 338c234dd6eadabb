/*
 * Loads the shipped configuration through tv::loadServiceConfig and then shows that damaged copies
 * are refused. The parameterised suite parses the shipped JSON, lets one case edit it, writes the
 * result to a temporary directory and loads that, so a case differs from a good file in one
 * setting. The error text is the contract: it starts with the path, names the field and leaves out
 * the SDK key.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"
#include "platform/services/ServiceConfig.h"
#include "support/HeadlessScene.h"

namespace {

using nlohmann::json;

json repoJson() {
    // If the file can't be opened the stream yields nothing and json::parse throws, so a wrong
    // path fails the test before any edit.
    std::ifstream in(tvtest::repoPath("content/config.json"));
    return json::parse(in);
}

TEST(ServiceConfig, TheShippedFileLoadsWithEverySetting) {
    auto cfg = tv::loadServiceConfig(tvtest::repoPath("content/config.json"));
    ASSERT_TRUE(cfg) << cfg.error().text();
    EXPECT_EQ(cfg->adSdkKey.size(), tv::kAdSdkKeyLength);
    EXPECT_FALSE(cfg->interstitialAdUnitId.empty());
    EXPECT_NE(cfg->interstitialAdUnitId, cfg->rewardedAdUnitId);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(cfg->privacyPolicyUrl.rfind("https://", 0), 0u);
    EXPECT_FALSE(cfg->editor);
    EXPECT_FALSE(cfg->adNetwork.errorCodes.empty());
}

struct BadCase {
    const char* what;
    std::function<void(json&)> spoil;
    const char* field;  // the error names it
};
struct ServiceConfigBad : ::testing::TestWithParam<BadCase> {};

TEST_P(ServiceConfigBad, OneErrorNamesTheFileAndFieldButNeverTheKey) {
    const BadCase& c = GetParam();
    json doc = repoJson();
    // Copied before spoil runs, because two of the cases overwrite the key in the document.
    const std::string key = doc["ad_sdk_key"];
    c.spoil(doc);
    tvtest::TempDir dir{"config"};
    const std::string path = dir.path + "/config.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the loader opens it.
    std::ofstream(path) << doc.dump();
    auto cfg = tv::loadServiceConfig(path);
    ASSERT_FALSE(cfg) << c.what;
    const std::string& e = cfg.error().text();
    EXPECT_EQ(e.rfind(path + ": ", 0), 0u) << e;
    EXPECT_NE(e.find(c.field), std::string::npos) << e;
    // Twenty characters are enough to find a key that was cut to 85, which a search for the full
    // key would miss.
    EXPECT_EQ(e.find(key.substr(0, 20)), std::string::npos) << "the key leaked into: " << e;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ServiceConfigBad,
    ::testing::Values(
        BadCase{"short key", [](json& d) { d["ad_sdk_key"] = d["ad_sdk_key"].get<std::string>().substr(0, 85); }, "ad_sdk_key"},
        BadCase{"key with a space", [](json& d) { auto k = d["ad_sdk_key"].get<std::string>(); k[3] = ' '; d["ad_sdk_key"] = k; }, "ad_sdk_key"},
        BadCase{"no rewarded unit", [](json& d) { d.erase("rewarded_ad_unit_id"); }, "rewarded_ad_unit_id: missing"},
        BadCase{"plain http", [](json& d) { d["privacy_policy_url"] = "http://www.example.com/p"; }, "privacy_policy_url"},
        BadCase{"editor as text", [](json& d) { d["editor"] = "yes"; }, "editor"},
        BadCase{"fill rate above one", [](json& d) { d["ad_network"]["fill_rate"] = 1.5; }, "ad_network.fill_rate"},
        BadCase{"no error codes", [](json& d) { d["ad_network"]["error_codes"] = json::array(); }, "ad_network.error_codes"},
        BadCase{"consent state 3", [](json& d) { d["ad_network"]["consent_dialog_state"] = 3; }, "ad_network.consent_dialog_state"},
        BadCase{"a typo", [](json& d) { d["ad_network"]["seeed"] = 2; }, "ad_network.seeed: unknown field"}));

TEST(ServiceConfig, AFileThatIsNotJsonOrMissingIsOneClearError) {
    tvtest::TempDir dir{"config"};
    const std::string path = dir.path + "/config.json";
    std::ofstream(path) << "{\"ad_sdk_key\": ";
    auto broken = tv::loadServiceConfig(path);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().text(), path + ": not valid JSON");
    auto missing = tv::loadServiceConfig(dir.path + "/none.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().text().find("cannot open"), std::string::npos);
}

}  // namespace
