#pragma once
// `#[cfg_attr(PRED, ATTR, ...)]` whose attributes concern the derive (a
// derive list naming `KelpLend`, a `kelplend(...)` helper, or a `cfg_attr`
// holding one) is replaced by `#[ATTR] ...`, as the compiler does when PRED
// holds. The tool cannot evaluate PRED, so it assumes it; every other
// `cfg_attr` is left as written.
#include <string>
#include <vector>

#include "tokens/span.hpp"
#include "tokens/token.hpp"

namespace kl::expand {

// One `cfg_attr` replaced on that assumption.
struct AssumedCfg {
  tok::Span hash;         // the attribute's `#`
  tok::Span close;        // its closing `]`
  std::string predicate;  // PRED as displayed
};

struct CfgAttrsExpanded {
  tok::TokenStream stream;
  std::vector<AssumedCfg> assumed;  // in source order
};

// Every group of `file` is searched, without recursion.
CfgAttrsExpanded expand_derive_cfg_attrs(const tok::TokenStream& file);

}  // namespace kl::expand
