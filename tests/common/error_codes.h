#pragma once
// Error codes in tests: GoogleTest prints a layer's code by its name
// ("picture.truncated"), and RefusalCode runs a call that must throw.

#include <gtest/gtest.h>

#include <ostream>
#include <system_error>

#include "base/error_code.h"

namespace tornex {

template <typename E>
requires std::is_error_code_enum_v<E>
void PrintTo(const E& code, std::ostream* os) {
  *os << ErrorCodeText(make_error_code(code));
}

namespace testing {

// The code of the exception call() throws (any type with a code()); none,
// and a failure, when it throws nothing.
template <typename Exception, typename Call>
std::error_code RefusalCode(Call call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.code();
  }
  ADD_FAILURE() << "nothing was refused";
  return {};
}

}  // namespace testing
}  // namespace tornex
