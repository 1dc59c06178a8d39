#include "base/io_error.h"

#include <gtest/gtest.h>

#include "error_codes.h"

namespace tornex {
namespace {

// A decoder's reason keeps its code when the file layer names the file, and
// the code reads as "layer.reason" for programs (the tool's JSON, the page).
TEST(IoErrorTest, NamingTheFileKeepsTheDecodersCode) {
  const DecodeError decode(IoErrorCode::TooLarge, "too many pixels");
  const IoError e("a.png", decode);
  EXPECT_EQ(e.code(), IoErrorCode::TooLarge);
  EXPECT_EQ(e.fileName(), "a.png");
  EXPECT_STREQ(e.what(), "a.png: too many pixels");
  EXPECT_EQ(ErrorCodeText(e.code()), "io.too-large");
  EXPECT_EQ(ErrorCodeText(std::error_code()), "");
  // Codes of different layers never compare equal, whatever their values.
  EXPECT_NE(std::error_code(IoErrorCode::NoFileName), std::error_code(1, std::generic_category()));
}

}  // namespace
}  // namespace tornex
