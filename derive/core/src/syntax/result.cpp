/*
 * Destroys an error in place, leaving its storage to the result.
 */
#include "syntax/result.hpp"

namespace kl::syn::detail {

void drop_error(tok::Error& error) noexcept { error.~Error(); }

}  // namespace kl::syn::detail
