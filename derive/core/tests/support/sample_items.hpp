#pragma once
// A fixed set of derive inputs covering what expansions do: copying and
// borrowing implementations, may-borrow parameters named both ways, clone
// markers, where clauses, enums with discriminants, many fields, and each
// kind of refusal (a parse error, an attribute error, too many lifetimes, a
// union's panic). Generated items are made from a fixed seed, so the set is
// the same in every process.
#include <string>
#include <vector>

namespace kl::test {

std::vector<std::string> sample_items();

// One borrowing struct of `fields` fields of assorted types.
std::string wide_item(std::size_t fields);

}  // namespace kl::test
