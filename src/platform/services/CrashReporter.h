// services/CrashReporter.h — the crash reporter's breadcrumb log as the game sees it.
#pragma once
#include <string_view>

namespace tv {

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual void log(std::string_view message) = 0;
};

}  // namespace tv
