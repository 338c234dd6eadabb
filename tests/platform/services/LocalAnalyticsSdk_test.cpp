/*
 * Runs the local analytics and social SDKs and the recorder that keeps their events. Recorded
 * events stay in memory, where count and last find them, and are also written as JSON lines to a
 * file that one test parses and another makes fail. The dependency check answers on another
 * thread, so its tests wait before reading the result. The social SDK instead becomes ready as the
 * test feeds it time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"
#include "platform/core/Log.h"
#include "platform/services/EventRecorder.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/LocalSocialSdk.h"

namespace {

struct CheckCase {
    int forced;
    // With forced at 0 the status depends on the folder: available for a usable one, unavailable
    // in the test after this one. A forced 3 comes back as 3.
    int expected;
};
struct DependencyCheck : ::testing::TestWithParam<CheckCase> {};

TEST_P(DependencyCheck, CompletesOnAWorkerThreadWithItsStatus) {
    tvtest::TempDir dir{"analytics"};
    tv::LocalAnalyticsSdk sdk(dir.path + "/events/analytics.jsonl", GetParam().forced);
    std::atomic<int> status{-100};
    std::thread::id worker;
    sdk.checkDependenciesAsync([&](int s) {
        worker = std::this_thread::get_id();
        status.store(s);
    });
    // The callback writes to locals of this test, and worker is not atomic, so the wait must come
    // before either is read.
    sdk.waitForChecks();
    EXPECT_EQ(status.load(), GetParam().expected);
    EXPECT_NE(worker, std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(Statuses, DependencyCheck,
                         ::testing::Values(CheckCase{0, tv::LocalAnalyticsSdk::kAvailable}, CheckCase{3, 3}));

TEST(DependencyCheck, AFolderThatCannotBeWrittenIsUnavailable) {
    tvtest::TempDir dir{"analytics"};
    // The plain file takes the name of the folder the event file needs, so that folder cannot be
    // made.
    std::ofstream(dir.path + "/events") << "a file where the folder should be";
    tv::LocalAnalyticsSdk sdk(dir.path + "/events/analytics.jsonl", 0);
    std::atomic<int> status{-100};
    sdk.checkDependenciesAsync([&](int s) { status.store(s); });
    sdk.waitForChecks();
    EXPECT_EQ(status.load(), tv::LocalAnalyticsSdk::kUnavailable);
}

TEST(LocalSocialSdk, ReadyItsDelayAfterTheFirstAskHoweverOftenItIsAsked) {
    tvtest::TempDir dir{"social"};
    tv::LocalSocialSdk sdk(dir.path + "/social.jsonl", 1);
    sdk.initialize();
    sdk.advance(0.6f);
    EXPECT_FALSE(sdk.isInitialized());
    sdk.initialize();  // a second caller while it starts: the delay does not begin again
    // 0.6 s and 0.5 s make 1.1 s, past the one-second delay. Had the second ask begun it again,
    // only 0.5 s would count and the SDK would not be ready.
    sdk.advance(0.5f);
    EXPECT_TRUE(sdk.isInitialized());
    sdk.initialize();
    sdk.advance(1);
    EXPECT_EQ(sdk.recorder().count("sdk_initialize"), 1u);
}

TEST(EventRecorder, EachEventIsOneJsonLineWithItsParameters) {
    tvtest::TempDir dir{"analytics"};
    const std::string path = dir.path + "/events/analytics.jsonl";
    {
        tv::LocalAnalyticsSdk sdk(path, 0);
        sdk.logEvent("level_achieved", "level", 4);
        sdk.logEvent("Internet", "placement", "Filled");
        // Left unescaped, the newline would split this event over two lines; the quotes, backslash
        // and control byte would also break the JSON.
        sdk.logEvent("odd", "text", "say \"hi\"\n\\ \x01 é");
        EXPECT_EQ(sdk.recorder().count("level_achieved"), 1u);
        ASSERT_NE(sdk.recorder().last("Internet"), nullptr);
        EXPECT_LT(sdk.recorder().last("level_achieved")->seq, sdk.recorder().last("Internet")->seq);
    }
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    auto first = nlohmann::json::parse(line);
    EXPECT_EQ(first["recipient"], "analytics");
    EXPECT_EQ(first["event"], "level_achieved");
    EXPECT_EQ(first["params"]["level"], 4);
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line)["params"]["placement"], "Filled");
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line)["params"]["text"], "say \"hi\"\n\\ \x01 é");
    EXPECT_FALSE(std::getline(in, line));
}

TEST(EventRecorder, AFullDiskIsSaidOnceAndTheEventsStayInMemory) {
    tv::Log::setEcho(false);
    tv::Log::clear();
    // On Linux /dev/full can be opened, but writes to it fail for lack of space, so the error
    // comes from writing and not from opening.
    tv::EventRecorder recorder("analytics", "/dev/full");
    for (int i = 0; i < 3; ++i) recorder.record("level_start", {{"level", i}});
    EXPECT_EQ(tv::Log::count("analytics: cannot write the event file /dev/full (No space left on device)"), 1u);
    ASSERT_EQ(recorder.events().size(), 3u);
    // The loop records levels 0, 1 and 2, so the last event kept must hold 2 even though no write
    // succeeded.
    EXPECT_EQ(recorder.last("level_start")->params.at("level"), tv::EventValue(2));
}

}  // namespace
