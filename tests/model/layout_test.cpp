// The state's byte layout is what plug-ins see: values written at fixed
// offsets of a raw buffer must read back through the record, and the reverse.
// The offsets and sizes themselves are static_asserts in tornex/plugin.h,
// checked by the C compiler too wherever a plug-in includes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tornex/plugin.h"

namespace {

template <typename T>
void Put(std::vector<uint8_t>& buf, size_t offset, T v) {
  std::memcpy(buf.data() + offset, &v, sizeof v);
}
template <typename T>
T Get(const std::vector<uint8_t>& buf, size_t offset) {
  T v;
  std::memcpy(&v, buf.data() + offset, sizeof v);
  return v;
}

TEST(StateLayoutTest, RawOffsetsMatchTheRecord) {
  ASSERT_EQ(sizeof(TSPCtrlState), 1651248u);
  std::vector<uint8_t> raw(sizeof(TSPCtrlState), 0);
  Put<int32_t>(raw, 0, 5);
  Put<int32_t>(raw, 4, -7);
  Put<float>(raw, 8 + 4, 0.25f);                            // GP.Y
  Put<float>(raw, 20 + (3 * 257 + 4) * 12 + 8, -0.5f);      // CP[3][4].Z
  Put<float>(raw, 792608 + (256 * 257 + 256) * 12, 0.75f);  // DP[256][256].X
  raw[1585196 + 2 * 257 + 9] = 1;                           // SP[2][9]

  auto s = std::make_unique<TSPCtrlState>();
  std::memcpy(s.get(), raw.data(), raw.size());
  EXPECT_EQ(s->AR, 5);
  EXPECT_EQ(s->Count, -7);
  EXPECT_EQ(s->GP.Y, 0.25f);
  EXPECT_EQ(s->CP[3][4].Z, -0.5f);
  EXPECT_EQ(s->DP[256][256].X, 0.75f);
  EXPECT_EQ(s->SP[2][9], 1);
  EXPECT_EQ(s->SP[9][2], 0);

  // And the reverse: fields set through the record land at their offsets.
  auto t = std::make_unique<TSPCtrlState>();
  t->AR = 3;
  t->GP.Z = -1.0f;
  t->CP[256][0].Y = 0.125f;
  t->DP[0][1].X = 0.5f;
  t->SP[256][256] = 1;
  std::vector<uint8_t> out(sizeof(TSPCtrlState));
  std::memcpy(out.data(), t.get(), out.size());
  EXPECT_EQ(Get<int32_t>(out, 0), 3);
  EXPECT_EQ(Get<float>(out, 16), -1.0f);
  EXPECT_EQ(Get<float>(out, 20 + (256 * 257) * 12 + 4), 0.125f);
  EXPECT_EQ(Get<float>(out, 792608 + 12), 0.5f);
  EXPECT_EQ(out[1585196 + 256 * 257 + 256], 1);  // the last flag, right before the fill
}

}  // namespace
