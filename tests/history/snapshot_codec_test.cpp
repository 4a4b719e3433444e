/*
 * Exercises the snapshot codec, which writes one set of figures as a difference from a base: the
 * bytes begin with a mask of the fields that changed, followed by those fields only. Decoding must
 * start from a copy of the same base to give the figures back, and it refuses bytes that do not
 * parse exactly. OddsThousandths, which turns an odds text into thousandths, is tested alongside.
 */
#include "history/snapshot_codec.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "history_fixture.h"

namespace zelko::history {
namespace {

using testing::SampleFigures;

struct CodecCase {
  const char* name;
  SnapshotFigures base;
  SnapshotFigures figures;
};

// The cases cover the limits of the integer types, a text holding a zero byte and a 0xff byte,
// UTF-8 Cyrillic, no change at all and a return to empty figures.
std::vector<CodecCase> Cases() {
  SnapshotFigures minuteOnly = SampleFigures(3);
  minuteOnly.minute = "58'";
  SnapshotFigures extremes;
  extremes.money = {INT64_MAX, INT64_MIN, 0, -1, 1, 1LL << 40, 0, 0, 0, 0, 0, 0, 0};
  extremes.odds = {INT32_MAX, INT32_MIN, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  extremes.status = std::string("\0\x01\xff", 3);
  SnapshotFigures cyrillic = SampleFigures(4);
  cyrillic.minute = "Перенос";
  return {
      {"from empty figures", SnapshotFigures{}, SampleFigures(1)},
      {"everything changed", SampleFigures(1), SampleFigures(2)},
      {"the minute only", SampleFigures(3), minuteOnly},
      {"nothing changed", SampleFigures(5), SampleFigures(5)},
      {"back to empty", SampleFigures(6), SnapshotFigures{}},
      {"extreme numbers and bytes", SampleFigures(7), extremes},
      {"extremes to empty", extremes, SnapshotFigures{}},
      {"Cyrillic text", SampleFigures(4), cyrillic},
  };
}

TEST(SnapshotCodec, RoundTripsEveryCase) {
  for (const CodecCase& c : Cases()) {
    const std::string bytes = EncodeFigures(c.figures, c.base);
    // The bytes hold only differences, so decoding starts from the base they were made against.
    SnapshotFigures decoded = c.base;
    ASSERT_TRUE(DecodeFigures(bytes, decoded)) << c.name;
    EXPECT_EQ(decoded, c.figures) << c.name;
  }
}

TEST(SnapshotCodec, ADifferenceHoldsOnlyWhatChanged) {
  SnapshotFigures base = SampleFigures(3);
  SnapshotFigures next = base;
  next.minute = "58'";
  // The mask (1 byte), the minute's length and its 3 bytes.
  EXPECT_EQ(EncodeFigures(next, base).size(), 5U);
  // With nothing changed the mask alone is written.
  EXPECT_EQ(EncodeFigures(base, base).size(), 1U);
  next.money[4] += 250;
  // The 250 on top of the minute costs at most 6 more bytes, fewer than a plain 64-bit value
  // would.
  EXPECT_LT(EncodeFigures(next, base).size(), 12U);
}

TEST(SnapshotCodec, RefusesBytesThatAreNotADifference) {
  const std::string good = EncodeFigures(SampleFigures(2), SnapshotFigures{});
  const std::vector<std::string> bad{
      "",                                                           // no mask
      good.substr(0, good.size() - 1),                              // cut short
      good + "x",                                                   // bytes left over
      std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 10),  // bits beyond the fields
      std::string("\x01\x7f", 2),                                   // a text longer than the rest
  };
  for (const std::string& bytes : bad) {
    SnapshotFigures figures;
    // Each input must be refused, whatever figures it decodes into.
    EXPECT_FALSE(DecodeFigures(bytes, figures)) << bytes.size();
  }
}

// A comma reads like a dot, trailing zeros and leading zeros are accepted, and a negative, a zero,
// an empty text or one with stray characters gives 0; 123456.5 still fits in 32 bits as 123456500.
TEST(SnapshotCodec, OddsTextsReadInThousandths) {
  const std::vector<std::pair<const char*, std::int32_t>> cases{{"1.85", 1850},
                                                                {"1,85", 1850},
                                                                {"2", 2000},
                                                                {"12.345", 12345},
                                                                {"", 0},
                                                                {"abc", 0},
                                                                {"-1.5", 0},
                                                                {"0", 0},
                                                                {"1.8500", 1850},
                                                                {"1,2", 1200},
                                                                {"007", 7000},
                                                                {"1.85x", 0},
                                                                {"123456.5", 123456500}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(OddsThousandths(text), expected) << text;
}

}  // namespace
}  // namespace zelko::history
