// core/Result.h — a value or one error message. g++ 12 in C++20 has no std::expected.
// Errors are plain text meant for a log line or a usage message; no error codes.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tv {

struct Error {
    std::string message;
    const std::string& text() const { return message; }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error e) : v_(std::move(e)) {}
    explicit operator bool() const { return v_.index() == 0; }
    bool ok() const { return v_.index() == 0; }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error e) : e_(std::move(e)) {}
    explicit operator bool() const { return !e_; }
    bool ok() const { return !e_; }
    const Error& error() const { return *e_; }

private:
    std::optional<Error> e_;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace tv
