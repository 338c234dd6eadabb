// level/ShellLinks.h — the web pages the shell and the level outcome open: the publisher's store page, the game's
// store page and the privacy policy. The addresses are settings of the services' config; they
// open through the web-link service, which refuses anything but a plain https address.
// Without a config or a web-link service in the run, nothing opens and one line is logged.
#pragma once
#include <string>

namespace tv {
class Runtime;
}

enum class ShellLink { PublisherStore, GameStore, PrivacyPolicy };

// "" when the run has no services config.
std::string shellLinkAddress(tv::Runtime& runtime, ShellLink link);
bool openShellLink(tv::Runtime& runtime, ShellLink link);
