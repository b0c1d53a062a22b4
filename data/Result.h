// A value, or the reason there is none.
//
// This is the one way code fails in this project:
// - The core (app/ data/ render/ script/ sound/ ...) returns Result<T, E> where E is a small value
//   type that names the reason, an enum or a struct with the enum and where it happened (a
//   ReadError carries the offset a read was attempted at). The core writes no texts of its own
//   for failures: whoever tells a person turns the reason into words.
// - The tools return ToolResult<T> (tools/common/ToolResult.h): Result<T, std::string> whose
//   error is the finished message for a person, naming the file and what is wrong.
// No exceptions, no out-parameters for errors, no global "last error". A plain std::optional
// stays where absence is an ordinary answer (a lookup that finds nothing), not a failure.
#pragma once

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace mascot {

// Wraps an error so that Result<T, E> can be built from it even when T and E are alike.
template <typename E>
struct Failure {
    E error;
};
template <typename E>
Failure<std::decay_t<E>> Fail(E&& error) {
    return {std::forward<E>(error)};
}

template <typename T, typename E>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    template <typename F>
    Result(Failure<F> failure) : m_state(std::in_place_index<1>, std::move(failure.error)) {}
    // An error converts on its own when it cannot be mistaken for a value.
    Result(E error) requires(!std::is_convertible_v<E, T>)
        : m_state(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // Only when Ok().
    const T& Value() const& {
        assert(Ok());
        return *std::get_if<0>(&m_state);
    }
    T&& Value() && {
        assert(Ok());
        return std::move(*std::get_if<0>(&m_state));
    }
    T& Value() & {
        assert(Ok());
        return *std::get_if<0>(&m_state);
    }
    const T& operator*() const& { return Value(); }
    T& operator*() & { return Value(); }
    const T* operator->() const { return &Value(); }
    T* operator->() { return &Value(); }
    T ValueOr(T fallback) const { return Ok() ? Value() : fallback; }
    std::optional<T> ToOptional() const { return Ok() ? std::optional<T>(Value()) : std::nullopt; }

    // Only when !Ok().
    const E& Error() const {
        assert(!Ok());
        return *std::get_if<1>(&m_state);
    }

private:
    std::variant<T, E> m_state;
};

// Success without a value.
struct Done {};

}  // namespace mascot
