// Any bytes at all come in as typed names and translations; the letters are walked the same
// way everywhere, and a broken sequence never eats its neighbours.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/utf8.hpp"

namespace {

using engine::utf8::kReplacement;

// One text as raw bytes and the code points it must decode to, with `kReplacement` standing for
// each byte that belongs to no letter.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string points;
};

void PrintTo(const DecodeCase& row, std::ostream* out) { *out << row.name; }

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesEachLetterOrOneReplacementPerBadByte) {
  EXPECT_EQ(engine::utf8::decode(GetParam().bytes), GetParam().points);
  // Well-formed is checked as "no replacement came out". This holds only while no row spells
  // `kReplacement` itself in correct bytes, which would be well-formed and still contain it.
  EXPECT_EQ(engine::utf8::isWellFormed(GetParam().bytes),
            GetParam().points.find(kReplacement) == std::u32string::npos);
}

// In the row cut short, E5 opens a three-byte letter but only B0 follows, so both bytes are
// replaced one by one while the "a" before them stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, Decoding,
    testing::Values(
        DecodeCase{"empty", "", U""}, DecodeCase{"ascii", "Ana", U"Ana"},
        DecodeCase{"two bytes", "Zoë", U"Zoë"}, DecodeCase{"three bytes", "小明", U"小明"},
        DecodeCase{"four bytes", "\xF0\x9F\x9A\x82", U"\U0001F682"},
        DecodeCase{"cut short at the end", "a\xE5\xB0", {U'a', kReplacement, kReplacement}},
        DecodeCase{"a lone continuation", "\x80z", {kReplacement, U'z'}},
        DecodeCase{"overlong", "\xC0\xAF", {kReplacement, kReplacement}},
        DecodeCase{"a surrogate", "\xED\xA0\x80", {kReplacement, kReplacement, kReplacement}},
        DecodeCase{"beyond U+10FFFF",
                   "\xF4\x90\x80\x80",
                   {kReplacement, kReplacement, kReplacement, kReplacement}},
        DecodeCase{"a lead byte no letter has", "\xFFok", {kReplacement, U'o', U'k'}}),
    [](const testing::TestParamInfo<DecodeCase>& row) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores in these names, so "beyond U+10FFFF"
      // becomes "beyond_U_10FFFF". A row named with other punctuation needs it replaced here too.
      for (const char* c = row.param.name; *c; ++c) name += *c == ' ' || *c == '+' ? '_' : *c;
      return name;
    });

TEST(Utf8, EveryCodePointComesBackAsItWent) {
  // The points stand on both sides of each change in length: 7F and 80, 7FF and 800, FFFF and
  // 10000, up to the last one, 10FFFF. Zero must come back as a letter and not end the text.
  for (const char32_t point : {U'\0', U'a', U'\x7F', U'\x80', U'é', U'\x7FF', U'\x800', U'小',
                               U'\xFFFF', U'\U00010000', U'\U0001F682', U'\U0010FFFF'}) {
    std::string bytes;
    engine::utf8::append(point, bytes);
    EXPECT_EQ(engine::utf8::decode(bytes), std::u32string(1, point))
        << std::hex << static_cast<uint32_t>(point);
  }
}

// `at` and `start` are byte offsets, not letter counts.
struct CutCase {
  std::string text;
  size_t at, start;
};

void PrintTo(const CutCase& row, std::ostream* out) {
  *out << "byte " << row.at << " of " << row.text.size();
}

class LetterStart : public testing::TestWithParam<CutCase> {};

// The cut only moves back: offset 3 in "a小" gives 1, although 4 is nearer.
TEST_P(LetterStart, IsTheNearestCutThatSplitsNoLetter) {
  EXPECT_EQ(engine::utf8::letterStart(GetParam().text, GetParam().at), GetParam().start);
}

// In "a小" the second letter fills bytes 1 to 3, so cuts at 2 and 3 go back to 1, 4 is the end and
// stays, and 99 is brought down to 4. Continuation bytes with no lead go back to 0.
INSTANTIATE_TEST_SUITE_P(Cuts, LetterStart,
                         testing::Values(CutCase{"ab", 1, 1}, CutCase{"a小", 1, 1},
                                         CutCase{"a小", 2, 1}, CutCase{"a小", 3, 1},
                                         CutCase{"a小", 4, 4}, CutCase{"a小", 99, 4},
                                         CutCase{"\x80\x80", 1, 0}, CutCase{"", 0, 0}));

class LetterEnd : public testing::TestWithParam<CutCase> {};

// `at` is where a letter starts, `start` where it ends.
TEST_P(LetterEnd, IsPastTheLettersLastByte) {
  EXPECT_EQ(engine::utf8::letterEnd(GetParam().text, GetParam().at), GetParam().start);
}

// A letter cut short ends where the text ends, 3 and not 4, and an offset already at the end comes
// back unchanged, so the result never passes the text's size.
INSTANTIATE_TEST_SUITE_P(Ends, LetterEnd,
                         testing::Values(CutCase{"ab", 0, 1}, CutCase{"a小", 1, 4},
                                         CutCase{"小a", 0, 3}, CutCase{"a\xF0\x9F\x9A\x82", 1, 5},
                                         // cut short at the end, and past it
                                         CutCase{"a\xE5\xB0", 1, 3}, CutCase{"a", 1, 1},
                                         CutCase{"", 0, 0}));

TEST(Utf8, DroppingTheLastLetterTakesAllItsBytes) {
  const struct {
    std::string before, after;
  } rows[] = {{"Zoë", "Zo"}, {"小明", "小"}, {"a\xF0\x9F\x9A\x82", "a"}, {"a", ""}, {"", ""}};
  for (const auto& row : rows) {
    // The letter is dropped in place, so each row works on a copy.
    std::string text = row.before;
    engine::utf8::dropLastLetter(text);
    EXPECT_EQ(text, row.after) << row.before;
  }
}

} // namespace
