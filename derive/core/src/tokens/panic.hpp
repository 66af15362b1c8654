#pragma once
// A state the construction rules out. Thrown inside the core and turned into
// the host's panic result at the C entry; it never crosses that boundary.
#include <string>
#include <utility>

namespace kl {

class Panic {
 public:
  explicit Panic(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

[[noreturn]] inline void panic(std::string message) { throw Panic(std::move(message)); }

}  // namespace kl
