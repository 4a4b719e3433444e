/*
 * Converts text between a single-byte Cyrillic code page and UTF-8. Decoding maps each byte to a
 * code point (ASCII as is, 0xC0-0xFF by a fixed offset, 0x80-0xBF through the table) and appends
 * it as UTF-8. Encoding reads one UTF-8 sequence at a time, finds the byte for its code point by
 * the reverse of the same rules, and writes '?' wherever a sequence is malformed or its character
 * has no byte.
 */
#include "cp1251.h"

#include <array>
#include <cstdint>

namespace zelko_service {
namespace {

// Code points of the bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order. 0x98 is unassigned
// and reads as U+FFFD.
constexpr std::array<char32_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char32_t DecodeByte(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh[b - 0x80];
}

// DecodeByte only yields code points below 0x10000, so one to three bytes are enough here; U+0410
// is below 0x800 and takes two: 0xC0|0x10 = 0xD0, then 0x80|0x10 = 0x90.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int EncodeChar(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  // Reverses the linear letter range: U+0410 gives 0xC0 and U+044F gives 0xFF.
  if (c >= 0x0410 && c <= 0x044F) return static_cast<int>(0xC0 + (c - 0x0410));
  // A linear scan over the 64 table entries. U+FFFD is skipped so that the unassigned byte is
  // never written back, and a replacement character in the input falls through to -1 and becomes
  // '?'.
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c && c != 0xFFFD) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // Two bytes per input byte covers the Cyrillic letters; the three-byte characters of the table
  // only make the string grow past the reservation.
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) AppendUtf8(out, DecodeByte(static_cast<unsigned char>(ch)));
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      c = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      c = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      c = lead & 0x07u;
    }
    // A continuation byte or a lead byte of 0xF8 and above leaves length at 0, and a sequence cut
    // off at the end of the text is too short; both count as invalid.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
      } else {
        c = (c << 6) | (next & 0x3Fu);
      }
    }
    // Only the lead byte is skipped, so the byte after it is tried as a new lead: "\xD0A" gives
    // "?A". A well-formed four-byte sequence still ends as '?', because EncodeChar has no byte for
    // it.
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    const int encoded = EncodeChar(c);
    out += encoded < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(encoded));
    i += length;
  }
  return out;
}

}  // namespace zelko_service
