// tests/support/TempDir.h — files for tests: fresh folders under the system's temporary one,
// and the repository's services config. Engine and game tests alike use these.
//   tvtest::TempDir dir{"device"};   // removed with the object
#pragma once
#include <string>

#include "platform/services/ServiceConfig.h"

namespace tvtest {

// A fresh folder under the system's temporary one.
std::string freshDir(const std::string& tag);
// The repository's content/config.json, parsed (tests fail loudly when it is bad).
tv::ServiceConfig repoConfig();

// A fresh folder under the system's temporary one, removed with this object.
struct TempDir {
    explicit TempDir(const std::string& tag) : path(freshDir(tag)) {}
    ~TempDir();
    std::string path;
};

}  // namespace tvtest
