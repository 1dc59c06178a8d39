#include "model/sculpt.h"

#include <gtest/gtest.h>

namespace tornex {
namespace {

TEST(SculptTest, Placeholder) { EXPECT_EQ(SetAspectRatio(0).GridW, 33); }

}  // namespace
}  // namespace tornex
