#pragma once
// A refusal of the user's input: one message with a start and an end span.
// It becomes exactly one `::core::compile_error!{"..."}` invocation.
#include <string>
#include <vector>

#include "tokens/token.hpp"

namespace kl::tok {

struct ErrorMessage {
  std::string text;
  Span start;
  Span end;
};

class Error {
 public:
  explicit Error(ErrorMessage first) { messages_.push_back(std::move(first)); }
  const std::string& text() const { return messages_.front().text; }
  Span start() const { return messages_.front().start; }
  Span end() const { return messages_.front().end; }
  const std::vector<ErrorMessage>& messages() const { return messages_; }
  // `Error("...")` with the text in Rust's debug form.
  std::string debug() const;

 private:
  std::vector<ErrorMessage> messages_;  // never empty
};

Error error_at(Span span, std::string text);

TokenStream compile_error_tokens(const Error& error);

}  // namespace kl::tok
