// The rewriting walk over generics, attributes, visibility and the derive
// input.
#include "syntax/fold_walk.hpp"

namespace kl::syn {

// Each line defines one `fold_<snake>` hook whose body calls `walk_ref`, so a kind that the
// rewriter leaves alone still has its children handed to their own hooks, overridden or not. An
// override replaces that step and has to call `walk` on the node if its children are to be
// rewritten too. Repeating a kind in another source breaks the link with a duplicate definition.
KL_FOLD_KIND(BoundLifetimes, bound_lifetimes)
KL_FOLD_KIND(BoundModifier, bound_modifier)
KL_FOLD_KIND(TraitBound, trait_bound)
KL_FOLD_KIND(PreciseCapture, precise_capture)
KL_FOLD_KIND(TypeParamBound, type_param_bound)
KL_FOLD_KIND(LifetimeParam, lifetime_param)
KL_FOLD_KIND(TypeParam, type_param)
KL_FOLD_KIND(ConstParam, const_param)
KL_FOLD_KIND(GenericParam, generic_param)
KL_FOLD_KIND(Generics, generics)
KL_FOLD_KIND(PredicateType, predicate_type)
KL_FOLD_KIND(PredicateLifetime, predicate_lifetime)
KL_FOLD_KIND(WherePredicate, where_predicate)
KL_FOLD_KIND(WhereClause, where_clause)

KL_FOLD_KIND(MetaNameValue, meta_name_value)
KL_FOLD_KIND(Attribute, attribute)
KL_FOLD_KIND(VisRestricted, vis_restricted)
KL_FOLD_KIND(Visibility, visibility)

KL_FOLD_KIND(Field, field)
KL_FOLD_KIND(FieldsNamed, fields_named)
KL_FOLD_KIND(FieldsUnnamed, fields_unnamed)
KL_FOLD_KIND(Fields, fields)
KL_FOLD_KIND(Discriminant, discriminant)
KL_FOLD_KIND(Variant, variant)
KL_FOLD_KIND(StructBody, struct_body)
KL_FOLD_KIND(EnumBody, enum_body)
KL_FOLD_KIND(UnionBody, union_body)
KL_FOLD_KIND(DeriveItem, derive_item)

}  // namespace kl::syn
