// The web-link service: only plain https addresses reach the opener, as one argument.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/WebLinks.h"
#include "support/RecordingLauncher.h"

namespace {

struct Refused {
    const char* why;
    // A std::string rather than a const char*, because one case holds a zero byte that would end a
    // C string early.
    std::string address;
};

class WebLinksRefuse : public ::testing::TestWithParam<Refused> {};

TEST_P(WebLinksRefuse, StartsNothingAndLogsWhy) {
    // The log is shared by the whole process, so it is cleared to keep an earlier case's message
    // from satisfying the check below.
    tv::Log::setEcho(false);
    tv::Log::clear();
    tvtest::RecordingLauncher launcher;
    tv::WebLinks links(&launcher);
    EXPECT_FALSE(links.open(GetParam().address));
    // The return value alone would not prove that nothing was launched, so the recorder is asked
    // as well.
    EXPECT_EQ(launcher.count(), 0u);
    EXPECT_TRUE(tv::Log::contains("web link refused (" + std::string(GetParam().why) + ")"));
    // A line break in the address must not reach the log as a line of its own.
    for (const auto& line : tv::Log::lines()) EXPECT_EQ(line.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebLinksRefuse,
    ::testing::Values(Refused{"not an https address", "http://www.example.com/"},
                      Refused{"not an https address", "file:///etc/passwd"},
                      Refused{"not an https address", "HTTPS://www.example.com/"},
                      Refused{"not an https address", "--help"},
                      Refused{"not an https address", "javascript:alert(1)"},
                      Refused{"no host", "https://"},
                      Refused{"holds a space", "https://www.example.com/a b"},
                      Refused{"holds a quote", "https://www.example.com/\"onload"},
                      Refused{"holds a quote", "https://www.example.com/'$(reboot)'"},
                      Refused{"holds a quote", "https://www.example.com/`id`"},
                      Refused{"holds a line break", "https://www.example.com/\nrm -rf ~"},
                      Refused{"holds a line break", "https://www.example.com/\r"},
                      Refused{"holds a control character", "https://www.example.com/\t"},
                      Refused{"holds a control character", std::string("https://www.example.com/\0x", 26)},
                      Refused{"holds a byte outside ASCII", "https://www.exämple.com/"},
                      Refused{"holds a backslash", "https://www.example.com\\@evil.example/"}));

TEST(WebLinks, OpensAnHttpsAddressAsTheOpenersOneArgument) {
    tvtest::RecordingLauncher launcher;
    tv::WebLinks links(&launcher);
    // The query, ampersand and fragment must arrive unchanged; a shell would treat the & as the
    // end of a command.
    const std::string address = "https://www.example.com/tarvolin/privacy?lang=en&v=2#top";
    EXPECT_TRUE(links.open(address));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], (std::vector<std::string>{"xdg-open", address}));
}

TEST(WebLinks, AnOpenerThatCannotStartIsLoggedNotFatal) {
    tv::Log::setEcho(false);
    tv::Log::clear();
    tvtest::RecordingLauncher launcher;
    launcher.startFails = true;
    tv::WebLinks links(&launcher);
    EXPECT_FALSE(links.open("https://www.example.com/"));
    EXPECT_TRUE(tv::Log::contains("web link not opened: xdg-open: cannot start"));
}

TEST(WebLinks, AHeadlessRunOpensNothing) {
    tv::Log::setEcho(false);
    tv::Log::clear();
    tvtest::RecordingLauncher launcher;
    // The second argument turns opening off, so even a valid address with a working launcher is
    // refused.
    tv::WebLinks links(&launcher, false);
    EXPECT_FALSE(links.open("https://www.example.com/"));
    EXPECT_EQ(launcher.count(), 0u);
    tv::Runtime rt{tv::RuntimeDesc{}};  // headless by default
    EXPECT_FALSE(tv::WebLinks::install(rt).open("https://www.example.com/store"));
    EXPECT_EQ(&tv::WebLinks::install(rt), tv::WebLinks::of(rt));  // added once
    // One message from links and one from the runtime's own service. The two install calls that
    // follow the first add no message.
    EXPECT_EQ(tv::Log::count("web link not opened in a run without a window"), 2u);
}

}  // namespace
