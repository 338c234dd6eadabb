// scene/Value.h — an argument of a designer-wired call or a delayed op: none, bool, int,
// float or text. Arguments are converted to the operation's types when the scene loads.
#pragma once
#include <string>
#include <variant>

namespace tv {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

template <class T>
T valueAs(const Value& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return *b;
        if (auto* i = std::get_if<int>(&v)) return *i != 0;
        return false;
    } else if constexpr (std::is_same_v<T, int>) {
        if (auto* i = std::get_if<int>(&v)) return *i;
        if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
        if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
        return 0;
    } else if constexpr (std::is_same_v<T, float>) {
        if (auto* f = std::get_if<float>(&v)) return *f;
        if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
        return 0.0f;
    } else {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        return std::string();
    }
}

}  // namespace tv
