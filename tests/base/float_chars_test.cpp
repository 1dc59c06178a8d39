// The printf-based conversions that the web build uses must give the very
// characters and values of the standard library's, which the desktop uses.

#include "base/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tornex {
namespace {

// The reference text: the shortest digits from std::to_chars. The result has no terminating zero,
// so the string is cut at the returned end pointer.
template <class T>
std::string Library(T v) {
  char buf[512];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
template <class T>
std::string Ours(T v) {
  char buf[512];
  const auto r = printf_chars::Shortest(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

// Values where the two conversions are likeliest to part: limits, subnormals, ties and plain
// coordinates. NaNs are left out, since the tests compare values with == and a NaN equals nothing.
template <class T>
std::vector<T> Samples() {
  constexpr auto lim = std::numeric_limits<T>();
  std::vector<T> v{T(0),
                   -T(0),
                   T(1),
                   T(-1),
                   T(0.1),
                   T(1e-5),
                   T(1e7),
                   T(123456789),
                   T(1e20),
                   T(0.5),
                   T(100),
                   T(1.5e-7),
                   lim.max(),
                   lim.lowest(),
                   lim.min(),
                   lim.denorm_min(),
                   lim.epsilon(),
                   lim.infinity(),
                   -lim.infinity(),
                   T(0.6),
                   T(0.70000005),
                   T(64),
                   T(9.5367431640625e-07)};
  // Powers of two, where the step below a value is half the step above.
  for (int e = -140; e < 120; e += 7) v.push_back(std::ldexp(T(1), e));
  std::mt19937_64 rng(20261216);
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  // Random bit patterns spread over the exponents, where a uniform draw would give almost only
  // large numbers. For a float the cast keeps the low 32 of the 64 bits. Infinities are dropped
  // here but stand in the list above.
  for (int i = 0; i < 20000; ++i) {
    const T x = std::bit_cast<T>(static_cast<Bits>(rng()));
    if (std::isfinite(x)) v.push_back(x);
  }
  // Decimals halfway between two of five places, and their neighbours.
  for (const double d : {0.000005, 1.234565, -2.500005, 0.125, 1e-6, -1e-9, 123456.000005, 0.999995})
    for (const T x : {T(d), std::nextafter(T(d), T(0)), std::nextafter(T(d), T(1e30))}) v.push_back(x);
  std::uniform_real_distribution<double> coord(-64, 64);
  for (int i = 0; i < 20000; ++i) v.push_back(T(coord(rng)));
  return v;
}

TEST(FloatChars, ShortestMatchesTheLibrary) {
  for (const float f : Samples<float>()) ASSERT_EQ(Ours(f), Library(f)) << "float " << Library(f);
  for (const double d : Samples<double>()) ASSERT_EQ(Ours(d), Library(d)) << "double " << Library(d);
}

TEST(FloatChars, FixedAndScientificMatchTheLibrary) {
  for (const double d : Samples<double>()) {
    for (const auto& [format, precision] :
         {std::pair{std::chars_format::fixed, 5}, std::pair{std::chars_format::fixed, 8},
          std::pair{std::chars_format::fixed, 0}, std::pair{std::chars_format::scientific, 14}}) {
      // The longest text is lowest() in fixed form with 8 places: a sign, 309 digits, a point and
      // 8 decimals, 319 characters, so 512 hold it.
      char a[512], b[512];
      const auto ra = std::to_chars(a, a + sizeof a, d, format, precision);
      const auto rb = printf_chars::Fixed(b, b + sizeof b, d, format, precision);
      ASSERT_EQ(std::string(b, rb.ptr), std::string(a, ra.ptr)) << precision;
    }
  }
  // 123.50000 needs 9 characters and there are 4, so the call must report the lack of room.
  char small[4];
  EXPECT_EQ(printf_chars::Fixed(small, small + sizeof small, 123.5, std::chars_format::fixed, 5).ec,
            std::errc::value_too_large);
}

TEST(FloatChars, ParseMatchesTheLibrary) {
  const std::vector<std::string> texts{
      "0",      "-0",     "1.5", ".5",    "5.",  "1e5",     "1e+5x",        "1e",       "1e-",
      "-.e1",   "+1",     " 1",  "0x1p3", "inf", "-INF",    "nan",          "nan(1)",   "1e400",
      "-1e400", "1e-400", "abc", "",      "-",   "12.34.5", "3.4028236e38", "0.000001", "7e-46"};
  for (const std::string& t : texts) {
    // Both start at 42 because from_chars leaves its target alone when nothing parses: after "abc"
    // the comparison below shows whether Parse does so too.
    double a = 42, b = 42;
    const auto ra = std::from_chars(t.data(), t.data() + t.size(), a);
    const auto rb = printf_chars::Parse(t.data(), t.data() + t.size(), b);
    EXPECT_EQ(rb.ec, ra.ec) << t;
    // How much was read counts as well: "1e+5x" stops before the x, and "0x1p3" stops after the 0.
    EXPECT_EQ(rb.ptr - t.data(), ra.ptr - t.data()) << t;
    if (!std::isnan(a)) {
      EXPECT_EQ(b, a) << t;
    }
    // 3.4028236e38 and 7e-46 are ordinary doubles but lie outside what rounds to a finite, nonzero
    // float, so a parse by way of double with a plain cast would show here.
    float fa = 42, fb = 42;
    const auto fra = std::from_chars(t.data(), t.data() + t.size(), fa);
    const auto frb = printf_chars::Parse(t.data(), t.data() + t.size(), fb);
    EXPECT_EQ(frb.ec, fra.ec) << "float " << t;
    if (!std::isnan(fa)) {
      EXPECT_EQ(fb, fa) << "float " << t;
    }
  }
  for (const double d : Samples<double>()) {
    const std::string t = Library(d);
    double back = 0;
    printf_chars::Parse(t.data(), t.data() + t.size(), back);
    ASSERT_EQ(back, d) << t;
  }
}

}  // namespace
}  // namespace tornex
