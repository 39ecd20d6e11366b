// A step that can fail: its value, or why it failed. In the spirit of std::expected (which
// C++20 lacks): Result<T> holds a T or a Failure, Status is the same for a step without a
// value. Both are [[nodiscard]], so a failure is never dropped unseen.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace numbrook {

// Why a step failed: a kind the caller may decide on and a reason for the player.
struct Failure {
    // Missing: what was asked for is not there (a read of a file that does not exist), which
    // callers answer by creating it. Interrupted: the player ended the program (Ctrl-C,
    // SIGTERM, SIGHUP) while the step waited. Failed: anything else, never answered by
    // overwriting.
    enum class Kind { Failed, Missing, Interrupted };
    Kind kind = Kind::Failed;
    std::string reason;  // e.g. "Permission denied"
};

// A failure of kind Failed with this reason.
inline Failure fail(std::string reason) {
    return Failure{Failure::Kind::Failed, std::move(reason)};
}
// A failure of kind Missing with this reason.
inline Failure fail_missing(std::string reason) {
    return Failure{Failure::Kind::Missing, std::move(reason)};
}
// A failure of kind Interrupted with this reason.
inline Failure fail_interrupted(std::string reason) {
    return Failure{Failure::Kind::Interrupted, std::move(reason)};
}

template <class T>
class [[nodiscard]] Result {
  public:
    // A step that gave its value.
    Result(T value) : held_(std::in_place_index<0>, std::move(value)) {}
    // A step that failed.
    Result(Failure why) : held_(std::in_place_index<1>, std::move(why)) {}

    // True when the step gave its value.
    bool ok() const { return held_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& value() & {
        assert(ok());
        return std::get<0>(held_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(held_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(held_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // The value when ok(), else other.
    T value_or(T other) const& { return ok() ? value() : std::move(other); }

    // The failure; only when !ok().
    const Failure& failure() const& {
        assert(!ok());
        return std::get<1>(held_);
    }
    Failure&& failure() && {
        assert(!ok());
        return std::get<1>(std::move(held_));
    }
    // Why the step failed; only when !ok().
    const std::string& reason() const { return failure().reason; }
    // True when the step failed because what it asked for is not there.
    bool missing() const { return !ok() && failure().kind == Failure::Kind::Missing; }
    // True when the step failed because the player ended the program meanwhile.
    bool interrupted() const { return !ok() && failure().kind == Failure::Kind::Interrupted; }

  private:
    std::variant<T, Failure> held_;
};

// A step without a value that can fail: ok, or why not.
template <>
class [[nodiscard]] Result<void> {
  public:
    // A step that succeeded.
    Result() = default;
    // A step that failed.
    Result(Failure why) : failure_(std::move(why)) {}

    // True when the step succeeded.
    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    // The failure; only when !ok().
    const Failure& failure() const& {
        assert(!ok());
        return *failure_;
    }
    Failure&& failure() && {
        assert(!ok());
        return std::move(*failure_);
    }
    // Why the step failed; only when !ok().
    const std::string& reason() const { return failure().reason; }
    // True when the step failed because what it asked for is not there.
    bool missing() const { return !ok() && failure_->kind == Failure::Kind::Missing; }
    // True when the step failed because the player ended the program meanwhile.
    bool interrupted() const { return !ok() && failure_->kind == Failure::Kind::Interrupted; }

  private:
    std::optional<Failure> failure_;
};

using Status = Result<void>;

// A value that always comes, with a line for the player about how it came ("" when there is
// nothing to say): a default used in place of an unreadable file, a file created.
template <class T>
struct [[nodiscard]] Noted {
    T value;
    std::string notice;
};

// The same for a step that gives no value and only may have something to say.
template <>
struct [[nodiscard]] Noted<void> {
    std::string notice;
};

}  // namespace numbrook
