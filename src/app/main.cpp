// tarvolin — drive a backhoe loader through thirteen construction-site jobs.
#include <cstdio>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    auto options = parseCommandLine(argc, argv);
    if (!options) {
        std::fprintf(stderr, "tarvolin: %s\n%s", options.error().text().c_str(), usageText());
        return 2;
    }
    // Help wins when both flags are given. Either answer goes to stdout with exit code 0, while a
    // command line that does not parse ends with 2.
    if (options->help || options->version) {
        std::fputs(options->help ? usageText() : versionText(), stdout);
        return 0;
    }
    return runApp(*options);
}
