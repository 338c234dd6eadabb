// services/EventParams.h — the parameters of an analytics event: text keys to text or
// integer values, kept sorted by key so files and tests see one order.
#pragma once
#include <map>
#include <string>
#include <variant>

namespace tv {

using EventValue = std::variant<std::string, int>;
using EventParams = std::map<std::string, EventValue, std::less<>>;

}  // namespace tv
