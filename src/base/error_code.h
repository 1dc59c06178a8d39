#pragma once
// Every refusal carries a code besides its message: one enum per layer, one
// value per reason, made a std::error_code so a reason keeps its code when a
// higher layer adds the file's name. A code's category name says the layer
// ("io", "picture", ...), its message() the reason's short name ("no-such-file").
//
// A layer declares its enum (values from 1: an error_code of value 0 means
// "no error"), a `const char* ErrorCodeName(Enum)`, an
// `const char* ErrorLayerName(Enum)`, and `TORNEX_ERROR_CODE_ENUM(its
// namespace, Enum)` outside every namespace.

#include <string>
#include <system_error>

namespace tornex {

template <typename E>
class LayerErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return ErrorLayerName(E{}); }
  std::string message(int value) const override { return ErrorCodeName(static_cast<E>(value)); }
};

// The one category object of each enum; immutable.
template <typename E>
const std::error_category& LayerErrorCategoryOf() {
  static const LayerErrorCategory<E> category;
  return category;
}

// "layer.reason", e.g. "io.no-such-file"; "" for no error.
inline std::string ErrorCodeText(const std::error_code& code) {
  if (!code) return {};
  return std::string(code.category().name()) + "." + code.message();
}

}  // namespace tornex

// Makes Enum convertible to std::error_code (error_code finds make_error_code
// in the enum's own namespace).
#define TORNEX_ERROR_CODE_ENUM(Namespace, Enum)                           \
  template <>                                                             \
  struct std::is_error_code_enum<Namespace::Enum> : std::true_type {};    \
  namespace Namespace {                                                   \
  inline std::error_code make_error_code(Enum e) {                        \
    return {static_cast<int>(e), ::tornex::LayerErrorCategoryOf<Enum>()}; \
  }                                                                       \
  }
