// The tree dump of every node kind, for tests and tools. The walk is
// instantiated here once; callers see one plain function per kind.
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "syntax/all.hpp"
#include "syntax/print.hpp"
#include "syntax/traits.hpp"

namespace kl::syn {
namespace {

class Dumper {
 public:
  explicit Dumper(std::string& out) : out_(&out) {}

  template <class T>
  void operator()(const T& x) {
    if constexpr (std::is_same_v<T, Op>) {
      word(x.text);
    } else if constexpr (std::is_same_v<T, Lifetime>) {
      word("'" + x.ident.printed());
    } else if constexpr (std::is_same_v<T, tok::Ident>) {
      word(x.printed());
    } else if constexpr (std::is_same_v<T, tok::Literal>) {
      word(x.text);
    } else if constexpr (std::is_same_v<T, tok::Group>) {
      tok::TokenStream s;
      s.push(x);
      word(s.to_string());
    } else if constexpr (std::is_same_v<T, tok::TokenStream>) {
      word(x.to_string());
    } else if constexpr (std::is_same_v<T, std::monostate>) {
    } else if constexpr (detail::is_optional<T>::value || detail::is_box<T>::value) {
      if (x) (*this)(*x);
    } else if constexpr (detail::is_vector<T>::value) {
      for (const auto& e : x) (*this)(e);
    } else if constexpr (detail::is_punctuated<T>::value) {
      T::each(x, *this);
    } else {
      static_assert(is_node_v<T>, "not dumpable");
      word("(");
      *out_ += node_name_v<T>;
      T::each(x, *this);
      *out_ += ")";
    }
  }

  template <class F>
  void group(const Delim& d, F&& inner) {
    static constexpr const char* open[] = {"(", "{", "[", "<none>"};
    static constexpr const char* close[] = {")", "}", "]", "</none>"};
    word(open[static_cast<int>(d.delimiter)]);
    inner();
    word(close[static_cast<int>(d.delimiter)]);
  }

 private:
  void word(std::string_view w) {
    if (!out_->empty() && out_->back() != '(') *out_ += ' ';
    *out_ += w;
  }
  std::string* out_;
};

}  // namespace

#define KL_NODE(Name, snake)            \
  std::string dump(const Name& node) {  \
    std::string out;                    \
    Dumper d(out);                      \
    d(node);                            \
    return out;                         \
  }
#include "syntax/nodes.def"
#undef KL_NODE

}  // namespace kl::syn
