// The rewriting walk over patterns and statements.
#include "syntax/fold_walk.hpp"

namespace kl::syn {

// Control alternates between `walk_ref` and the virtual hooks: the default hook of a node walks
// its children, and each child is dispatched to its own hook. Overriding `fold_pat_ident` alone
// therefore reaches those patterns at whatever depth, unless an override above them ends the
// descent.
KL_FOLD_KIND(Member, member)
KL_FOLD_KIND(Pat, pat)
KL_FOLD_KIND(PatWild, pat_wild)
KL_FOLD_KIND(PatIdent, pat_ident)
KL_FOLD_KIND(PatLit, pat_lit)
KL_FOLD_KIND(PatRange, pat_range)
KL_FOLD_KIND(PatPath, pat_path)
KL_FOLD_KIND(PatTupleStruct, pat_tuple_struct)
KL_FOLD_KIND(FieldPat, field_pat)
KL_FOLD_KIND(PatStruct, pat_struct)
KL_FOLD_KIND(PatTuple, pat_tuple)
KL_FOLD_KIND(PatSlice, pat_slice)
KL_FOLD_KIND(PatReference, pat_reference)
KL_FOLD_KIND(PatOr, pat_or)
KL_FOLD_KIND(PatRest, pat_rest)
KL_FOLD_KIND(PatMacro, pat_macro)
KL_FOLD_KIND(PatParen, pat_paren)

KL_FOLD_KIND(Block, block)
KL_FOLD_KIND(Local, local)
KL_FOLD_KIND(StmtItem, stmt_item)
KL_FOLD_KIND(StmtMacro, stmt_macro)
KL_FOLD_KIND(StmtExpr, stmt_expr)
KL_FOLD_KIND(StmtEmpty, stmt_empty)
KL_FOLD_KIND(Stmt, stmt)

}  // namespace kl::syn
