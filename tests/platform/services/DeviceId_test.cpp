/*
 * Checks that a device id is kept in the file device_id of the data folder and comes back for
 * later objects on that folder. Each new DeviceId stands for another run, and each test has its
 * own temporary folder, so ids are shared only where the file is.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "support/TempDir.h"
#include "platform/core/Log.h"
#include "platform/services/DeviceId.h"

namespace {

TEST(DeviceId, MadeOnceAndKeptPrivatelyInTheDataFolder) {
    tvtest::TempDir dir{"device"};
    const std::string first = tv::DeviceId(dir.path).value();
    EXPECT_TRUE(tv::DeviceId::wellFormed(first)) << first;
    EXPECT_EQ(tv::DeviceId(dir.path).value(), first);
    struct stat st {};
    ASSERT_EQ(stat((dir.path + "/device_id").c_str(), &st), 0);
    // The mask keeps the nine permission bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    tvtest::TempDir other{"device"};
    EXPECT_NE(tv::DeviceId(other.path).value(), first);
}

TEST(DeviceId, ADamagedFileGetsANewIdThatIsKept) {
    tvtest::TempDir dir{"device"};
    std::ofstream(dir.path + "/device_id") << "not an id\n";
    const std::string id = tv::DeviceId(dir.path).value();
    EXPECT_TRUE(tv::DeviceId::wellFormed(id));
    EXPECT_EQ(tv::DeviceId(dir.path).value(), id);
}

TEST(DeviceId, AFolderThatCannotHoldItGivesAnIdForThisRunAndSaysSo) {
    tvtest::TempDir dir{"device"};
    std::ofstream(dir.path + "/plain") << "a file where the data folder would be\n";
    tv::Log::clear();
    // A folder cannot be made below a plain file, so storing the id has to fail.
    const std::string id = tv::DeviceId(dir.path + "/plain/data").value();
    EXPECT_TRUE(tv::DeviceId::wellFormed(id));
    EXPECT_TRUE(tv::Log::contains("it lasts this run only"));
}

}  // namespace
