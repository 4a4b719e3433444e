/*
 * Encodes a snapshot's figures as a difference from a base snapshot and applies such a difference
 * back onto that base. Each field has a fixed index. A varint mask of the differing fields is
 * followed, in index order, by each one: a text as a varint length and its bytes, a number as the
 * zigzag varint of its wrapping difference. When only the minute goes from "45" to "46", the
 * result is four bytes: mask 1, length 2, then "46". Decoding must start from the same base the
 * encoder used.
 */
#include "history/snapshot_codec.h"

#include <cstdint>

namespace zelko::history {

namespace {

// The fields in the order of the mask, those that change most often first, so that the mask
// of a usual difference stays short.
constexpr int kMinute = 0;
// The indices are 0 to 4 for texts, 5 to 11 for statistics, 12 to 24 for money, 25 to 37 for odds
// and 38 to 50 for percent, 51 fields in all. Changing them changes how stored bytes are read.
constexpr int kStatus = 1;
constexpr int kScore = 2;
constexpr int kBukm = 3;
constexpr int kPeople = 4;
constexpr int kStatisticsFirst = 5;
constexpr int kMoneyFirst = kStatisticsFirst + static_cast<int>(kStatisticCount);
constexpr int kOddsFirst = kMoneyFirst + static_cast<int>(kSelectionCount);
constexpr int kPercentFirst = kOddsFirst + static_cast<int>(kSelectionCount);
constexpr int kFieldCount = kPercentFirst + static_cast<int>(kSelectionCount);
// Every field needs its own bit in one 64-bit mask.
static_assert(kFieldCount <= 64);

// The template serves both const and non-const figures. It returns nullptr for the number fields,
// so callers pass only fields below kMoneyFirst.
template <typename Figures>
auto TextField(Figures& f, int field) -> decltype(&f.minute) {
  switch (field) {
    case kMinute:
      return &f.minute;
    case kStatus:
      return &f.status;
    case kScore:
      return &f.score;
    case kBukm:
      return &f.bukm;
    case kPeople:
      return &f.people;
    default:
      if (field >= kStatisticsFirst && field < kMoneyFirst) {
        return &f.statistics[static_cast<std::size_t>(field - kStatisticsFirst)];
      }
      return nullptr;
  }
}

// Callers pass only fields from kMoneyFirst on; the range of the index picks money, odds or
// percent.
std::int64_t NumberField(const SnapshotFigures& f, int field) {
  if (field < kOddsFirst) return f.money[static_cast<std::size_t>(field - kMoneyFirst)];
  if (field < kPercentFirst) return f.odds[static_cast<std::size_t>(field - kOddsFirst)];
  return f.percent[static_cast<std::size_t>(field - kPercentFirst)];
}

// Odds and percent are int32, so a decoded sum outside that range fails instead of being
// truncated. Money takes any int64.
bool SetNumberField(SnapshotFigures& f, int field, std::int64_t value) {
  if (field < kOddsFirst) {
    f.money[static_cast<std::size_t>(field - kMoneyFirst)] = value;
    return true;
  }
  if (value < INT32_MIN || value > INT32_MAX) return false;
  const auto narrow = static_cast<std::int32_t>(value);
  if (field < kPercentFirst) {
    f.odds[static_cast<std::size_t>(field - kOddsFirst)] = narrow;
  } else {
    f.percent[static_cast<std::size_t>(field - kPercentFirst)] = narrow;
  }
  return true;
}

// Writes seven bits per byte, low bits first, with the high bit set while more bytes follow; 300
// becomes 0xAC 0x02.
void PutVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Reads at most ten bytes. Running out of bytes, or needing an eleventh byte, gives false.
bool GetVarint(std::string_view bytes, std::size_t& at, std::uint64_t& value) {
  value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= bytes.size()) return false;
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// Maps small magnitudes of either sign to small codes: 0→0, -1→1, 1→2, -2→3. Odds moving from 1850
// to 1800 give -50, which becomes 99 and fits in one byte.
std::uint64_t ZigZag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t UnZigZag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

}  // namespace

std::string EncodeFigures(const SnapshotFigures& figures, const SnapshotFigures& base) {
  const SnapshotFigures& now = figures;
  const SnapshotFigures& was = base;
  std::uint64_t mask = 0;
  for (int field = 0; field < kFieldCount; ++field) {
    // Texts are compared as strings and the other fields as numbers.
    const bool differs = field < kMoneyFirst ? *TextField(now, field) != *TextField(was, field)
                                             : NumberField(now, field) != NumberField(was, field);
    if (differs) mask |= std::uint64_t{1} << field;
  }
  std::string out;
  out.reserve(64);
  PutVarint(out, mask);
  for (int field = 0; field < kFieldCount; ++field) {
    if ((mask & (std::uint64_t{1} << field)) == 0) continue;
    if (field < kMoneyFirst) {
      const std::string& text = *TextField(now, field);
      // The mask bit, not the length, marks a change, so a text cleared to empty is stored as a
      // single 0 byte.
      PutVarint(out, text.size());
      out += text;
    } else {
      // Wrapping arithmetic: the difference of any two 64-bit values round-trips.
      const auto difference =
          static_cast<std::int64_t>(static_cast<std::uint64_t>(NumberField(now, field)) -
                                    static_cast<std::uint64_t>(NumberField(was, field)));
      PutVarint(out, ZigZag(difference));
    }
  }
  return out;
}

bool DecodeFigures(std::string_view bytes, SnapshotFigures& base) {
  std::size_t at = 0;
  std::uint64_t mask = 0;
  if (!GetVarint(bytes, at, mask)) return false;
  // Mask bits beyond the last field fail. The kFieldCount < 64 test keeps the shift below 64 bits.
  if (kFieldCount < 64 && (mask >> kFieldCount) != 0) return false;
  for (int field = 0; field < kFieldCount; ++field) {
    if ((mask & (std::uint64_t{1} << field)) == 0) continue;
    std::uint64_t value = 0;
    if (!GetVarint(bytes, at, value)) return false;
    if (field < kMoneyFirst) {
      // The length is checked against the bytes left, by subtraction so that a huge length cannot
      // overflow; `at` never exceeds the size here.
      if (value > bytes.size() - at) return false;
      TextField(base, field)->assign(bytes.substr(at, static_cast<std::size_t>(value)));
      at += static_cast<std::size_t>(value);
    } else {
      const auto sum =
          static_cast<std::int64_t>(static_cast<std::uint64_t>(NumberField(base, field)) +
                                    static_cast<std::uint64_t>(UnZigZag(value)));
      if (!SetNumberField(base, field, sum)) return false;
    }
  }
  // Trailing bytes make the difference invalid, even though `base` has already been changed.
  return at == bytes.size();
}

}  // namespace zelko::history
