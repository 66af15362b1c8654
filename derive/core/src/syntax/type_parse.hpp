#pragma once
// Parsing helpers shared by the parsers of paths, types and generics.
#include <optional>

#include "syntax/all.hpp"
#include "syntax/cursor.hpp"
#include "syntax/parse.hpp"
#include "syntax/result.hpp"

namespace kl::syn {

// path.cpp
// A path built in `path`, which is empty.
Status parse_path_into(Cursor& c, PathStyle style, Path& path);
// An identifier that may name a path segment in this style: any identifier
// in mod style, else a non-keyword one or `self`, `Self`, `super`, `crate`.
bool peek_segment_ident(const Cursor& c, PathStyle style);
bool peek_path_start(const Cursor& c, PathStyle style);
// Further `::`-separated segments after those already in `path`.
Status parse_path_rest(Cursor& c, PathStyle style, Path& path);

// ty.cpp
// Tokens that can begin a type.
bool peek_type_start(const Cursor& c);
// After a (possibly qualified) path in type position: a macro invocation
// `path!(...)`, a bare trait object `Path + Bound` (when `+` is allowed), or
// the path type itself.
Result<Type> finish_path_type(Cursor& c, Box<QSelf> qself, Path path, bool allow_plus);
// The same for the type path `out` holds, which it may replace.
Status finish_path_type_in_place(Cursor& c, bool allow_plus, Type& out);
// `parse_type` into a type in place.
Status parse_type_into(Cursor& c, Type& out);

// generics.cpp
// Tokens that can begin a type-parameter bound.
bool peek_bound_start(const Cursor& c);
// `+ Bound` repeated after the bounds already in `bounds`; a trailing `+`
// is kept.
Status parse_more_bounds(Cursor& c, Punctuated<TypeParamBound>& bounds);

}  // namespace kl::syn
