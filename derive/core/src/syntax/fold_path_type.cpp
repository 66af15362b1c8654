// The rewriting walk over paths and types, and the node kinds shared by all
// families.
#include "syntax/fold_walk.hpp"

namespace kl::syn {

namespace {

// Hands each child node to its hook. The traversal reads the node through
// a const view, but every node it reaches is part of the one the walk was
// handed to rewrite.
class FoldChildren final : public ChildSink {
 public:
  explicit FoldChildren(Fold& v) : v_(v) {}

  void node(NodeRef n) override {
    switch (n.kind) {
#define KL_NODE(Name, snake)                         \
  case NodeKind::Name:                               \
    v_.fold_##snake(const_cast<Name&>(n.as<Name>())); \
    return;
#include "syntax/nodes.def"
#undef KL_NODE
    }
  }

 private:
  Fold& v_;
};

}  // namespace

void Fold::walk_ref(NodeRef n) {
  FoldChildren c(*this);
  walk_children(n, c);
}

KL_FOLD_KIND(Lifetime, lifetime)
KL_FOLD_KIND(Macro, macro)

KL_FOLD_KIND(Path, path)
KL_FOLD_KIND(PathSegment, path_segment)
KL_FOLD_KIND(AngleBracketedArgs, angle_bracketed_args)
KL_FOLD_KIND(ParenthesizedArgs, parenthesized_args)
KL_FOLD_KIND(GenericArgument, generic_argument)
KL_FOLD_KIND(AssocType, assoc_type)
KL_FOLD_KIND(AssocConst, assoc_const)
KL_FOLD_KIND(Constraint, constraint)
KL_FOLD_KIND(ConstArg, const_arg)
KL_FOLD_KIND(ReturnType, return_type)
KL_FOLD_KIND(QSelf, qself)

KL_FOLD_KIND(Type, type)
KL_FOLD_KIND(TypePath, type_path)
KL_FOLD_KIND(TypeReference, type_reference)
KL_FOLD_KIND(TypePtr, type_ptr)
KL_FOLD_KIND(TypeSlice, type_slice)
KL_FOLD_KIND(TypeArray, type_array)
KL_FOLD_KIND(TypeTuple, type_tuple)
KL_FOLD_KIND(TypeParen, type_paren)
KL_FOLD_KIND(Abi, abi)
KL_FOLD_KIND(BareFnArg, bare_fn_arg)
KL_FOLD_KIND(BareVariadic, bare_variadic)
KL_FOLD_KIND(TypeBareFn, type_bare_fn)
KL_FOLD_KIND(TypeTraitObject, type_trait_object)
KL_FOLD_KIND(TypeImplTrait, type_impl_trait)
KL_FOLD_KIND(TypeNever, type_never)
KL_FOLD_KIND(TypeInfer, type_infer)
KL_FOLD_KIND(TypeMacro, type_macro)
KL_FOLD_KIND(TypeGroup, type_group)

}  // namespace kl::syn
