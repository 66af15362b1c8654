#pragma once
// Every node family.
#include "syntax/attr.hpp"
#include "syntax/expr.hpp"
#include "syntax/generics.hpp"
#include "syntax/item.hpp"
#include "syntax/mac.hpp"
#include "syntax/node.hpp"
#include "syntax/pat.hpp"
#include "syntax/path.hpp"
#include "syntax/stmt.hpp"
#include "syntax/ty.hpp"
#include "syntax/visibility.hpp"
