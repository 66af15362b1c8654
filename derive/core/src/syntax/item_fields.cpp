/*
 * Answers two questions about a parsed item, its fields and its where clause, by testing which
 * alternative each sum holds.
 */
#include "syntax/item.hpp"

namespace kl::syn {

List<const Field*> Fields::list() const {
  List<const Field*> out;
  if (const auto* n = get_if<FieldsNamed>(&v)) return n->fields.values();
  if (const auto* u = get_if<FieldsUnnamed>(&v)) return u->fields.values();
  return out;
}

const WhereClause* DeriveItem::where_clause() const {
  // If both slots were filled, the clause before the fields would win.
  if (const auto* s = get_if<StructBody>(&body))
    return s->where_before ? &*s->where_before : s->where_after ? &*s->where_after : nullptr;
  if (const auto* e = get_if<EnumBody>(&body)) return e->where_clause ? &*e->where_clause : nullptr;
  // Struct and enum are ruled out above, so a union remains.
  const auto& u = get<UnionBody>(body);
  return u.where_clause ? &*u.where_clause : nullptr;
}

}  // namespace kl::syn
