#pragma once
// A node's alternatives: a std::variant under its own name whose special
// members are declared here and compiled once (syntax/sums.cpp). Every
// translation unit that moves or copies a node would otherwise instantiate
// the variant's copy, move and destroy tables for all alternatives.
#include <new>
#include <utility>
#include <variant>

#define KL_SUM(Name, ...)                               \
  struct Name : std::variant<__VA_ARGS__> {             \
    using std::variant<__VA_ARGS__>::variant;           \
    Name();                                             \
    Name(const Name&);                                  \
    Name(Name&&) noexcept;                              \
    Name& operator=(const Name&);                       \
    Name& operator=(Name&&) noexcept;                   \
    ~Name();                                            \
  }

// The out-of-line definitions, for syntax/sums.cpp. Assignment is built
// from construction: the variant's own assignments instantiate a table per
// pair of alternatives and cost several times more to compile. Moving a node
// cannot throw, so the destroy-then-construct move leaves no hole.
#define KL_SUM_MEMBERS(Name)                                 \
  Name::Name() = default;                                    \
  Name::Name(const Name&) = default;                         \
  Name::Name(Name&&) noexcept = default;                     \
  Name& Name::operator=(const Name& o) {                     \
    if (this != &o) *this = Name(o);                         \
    return *this;                                            \
  }                                                          \
  Name& Name::operator=(Name&& o) noexcept {                 \
    if (this != &o) {                                        \
      this->~Name();                                         \
      ::new (static_cast<void*>(this)) Name(std::move(o));   \
    }                                                        \
    return *this;                                            \
  }                                                          \
  Name::~Name() = default
