// The reader of the game's words: the list of lines, gettext catalogues as translators'
// tools write them, and what the game says when a language lacks a line.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "words/catalogue.hpp"

namespace {

using words::Catalogue;
using words::Lack;
using words::Line;
using words::PoEntry;

// The blank line cuts the header off from the first note, and the two comment lines under it are
// joined with a space. The second entry ends in spaces and a carriage return, which must not count
// as text after the closing quote.
TEST(WordsList, ReadsIdsTextsAndTheNoteRightAboveEachLine) {
  std::vector<std::string> errors;
  const auto lines = words::parseLines("# A header, apart from every line.\n"
                                       "\n"
                                       "# Said when the train leaves;\n"
                                       "# keep it short.\n"
                                       "hub.leaving \"All \\\"aboard\\\"! \\\\o/\"\n"
                                       "trainGame/music/011.mp3   \"Type the answer!\"  \r\n",
                                       &errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].id, "hub.leaving");
  EXPECT_EQ(lines[0].english, "All \"aboard\"! \\o/");
  EXPECT_EQ(lines[0].note, "Said when the train leaves; keep it short.");
  // Line numbers start at 1 and count comments and blank lines too.
  EXPECT_EQ(lines[0].at, 5);
  EXPECT_EQ(lines[1].id, "trainGame/music/011.mp3");
  EXPECT_EQ(lines[1].english, "Type the answer!");
  // A note belongs to the next line alone and is not carried on to the one after.
  EXPECT_EQ(lines[1].note, "");
}

// One line the reader must refuse, with a fragment of the message it should give. The name becomes
// part of the test's name, so it may hold only letters, digits and underscores, and must be
// unique.
struct BadLine {
  std::string name;
  std::string text;
  std::string problem;
};

// How the row reads in the test's name.
void PrintTo(const BadLine& row, std::ostream* out) { *out << row.name; }

class WordsListRejects : public testing::TestWithParam<BadLine> {};

TEST_P(WordsListRejects, TheLineAndSaysWhyWithItsNumber) {
  std::vector<std::string> errors;
  const auto lines = words::parseLines("good \"kept\"\n" + GetParam().text + "\n", &errors);
  ASSERT_EQ(lines.size(), 1u) << "the good line stays";
  EXPECT_EQ(lines[0].id, "good");
  // Exactly one error: a refused line must not set off further complaints.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 2: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().problem), std::string::npos) << errors[0];
}

// In "UnknownEscape" the reader sees a backslash and an n. The list of lines takes only an escaped
// quote or backslash, while the catalogues tested below also take \n and \t. The bytes ff and fe
// never occur in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordsListRejects,
    testing::Values(BadLine{"BadId", "bad!id \"x\"", "an ID is"},
                    BadLine{"NoQuotes", "plain words", "double quote"},
                    BadLine{"WordsBeforeTheQuote", "two words \"x\"", "double quote"},
                    BadLine{"Unclosed", "open \"never closed", "not closed"},
                    BadLine{"UnknownEscape", "odd \"a \\n b\"", "not an escape"},
                    BadLine{"Twice", "good \"again\"", "listed twice"},
                    BadLine{"TextAfter", "after \"x\" more", "nothing may follow"},
                    BadLine{"NoWords", "empty \"\"", "has no words"},
                    BadLine{"NotUtf8", "bytes \"\xff\xfe\"", "not UTF-8"}),
    [](const auto& param) { return param.param.name; });

// Six blocks go in and three entries come out. The header with its empty msgid, the obsolete entry
// behind #~ and the plural entry are all passed over without an error.
TEST(PoReader, ReadsEntriesAsTranslatorsToolsWriteThem) {
  std::vector<std::string> errors;
  const auto entries = words::parsePo("# header\n"
                                      "msgid \"\"\n"
                                      "msgstr \"\"\n"
                                      "\"Language: fr\\n\"\n"
                                      "\n"
                                      "#. a note\n"
                                      "#: words/lines.txt:4\n"
                                      "msgctxt \"hub.leaving\"\n"
                                      "msgid \"\"\n"
                                      "\"All aboard! \"\n"
                                      "\"The train is leaving.\"\n"
                                      "msgstr \"En voiture ! \"\n"
                                      "\"Le train part.\"\n"
                                      "msgctxt \"tab\"\n" // no blank line before the next entry
                                      "msgid \"a\\tb \\\"c\\\"\"\n"
                                      "msgstr \"x\\ty \\\"z\\\"\\n\"\n"
                                      "\n"
                                      "#, fuzzy, python-brace-format\n"
                                      "msgctxt \"guess\"\n"
                                      "msgid \"Hello {name}\"\n"
                                      "msgstr \"Bonjour {name}\"\n"
                                      "\n"
                                      "#~ msgctxt \"gone\"\n"
                                      "#~ msgid \"Old\"\n"
                                      "#~ msgstr \"Vieux\"\n"
                                      "\n"
                                      "msgid \"apple\"\n"
                                      "msgid_plural \"apples\"\n"
                                      "msgstr[0] \"pomme\"\n"
                                      "msgstr[1] \"pommes\"\n",
                                      &errors);
  // The message is built only when the check fails, and then there is an error for front() to
  // return.
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].context, "hub.leaving");
  // Continued strings are joined as they stand. The space between the sentences comes from the end
  // of the first string.
  EXPECT_EQ(entries[0].english, "All aboard! The train is leaving.");
  EXPECT_EQ(entries[0].text, "En voiture ! Le train part.");
  EXPECT_FALSE(entries[0].fuzzy);
  EXPECT_EQ(entries[1].english, "a\tb \"c\"");
  EXPECT_EQ(entries[1].text, "x\ty \"z\"\n");
  EXPECT_EQ(entries[2].context, "guess");
  // A fuzzy entry is still returned, with its mark, even when other flags share the line. Refusing
  // its text is left to the catalogue.
  EXPECT_TRUE(entries[2].fuzzy);
}

// A damaged catalogue loses only its damaged entries; the reader never stops at them.
TEST(PoReader, SkipsWhatItCannotReadAndKeepsTheRest) {
  // A damaged piece of catalogue, and a fragment of the first error it should cause.
  struct Case {
    const char* broken;
    const char* problem;
  };
  // The last three rows break UTF-8 in different ways: a two-byte lead followed by a plain "(", a
  // three-byte character cut off after two bytes, and an encoded surrogate, U+D800, which UTF-8
  // forbids.
  const Case cases[] = {
      {"msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"never closed\n", "not closed"},
      {"msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"x\" trailing\n", "nothing may follow"},
      {"msgctxt \"a\"\nmsgid \"A\"\nmsgwhat \"x\"\n", "not a keyword"},
      {"\"a continued line alone\"\n", "follows no keyword"},
      {"msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"\\q\"\n", "not an escape"},
      {"msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"\xc3\x28\"\n", "not UTF-8"},
      {"msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"\xe4\xbd\"\n", "not UTF-8"},
      {"msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"\xed\xa0\x80\"\n", "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.broken);
    std::vector<std::string> errors;
    // A whole entry follows the damage after a blank line, so each case also shows that the reader
    // finds its way back.
    const auto entries = words::parsePo(
        std::string(c.broken) + "\nmsgctxt \"b\"\nmsgid \"B\"\nmsgstr \"kept\"\n", &errors);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].context, "b");
    EXPECT_EQ(entries[0].text, "kept");
    // One piece of damage may cause more than one error, so only the first is compared.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
  }
}

// Writes a template with makePot and reads it back with parsePo, so the two must agree on escapes,
// notes and the header. The third line is there for its tab and its backslash.
TEST(PoReader, TheTemplateReadsBackAsEveryLineUntranslated) {
  const std::vector<Line> lines = {
      {"hub.leaving", "All \"aboard\"!", "Said as the train leaves.", 3},
      {"corner.playing", "Playing: {name}", "", 7},
      {"tab", "a\tb\\c", "", 9},
  };
  const std::string pot = words::makePot(lines, "words/lines.txt");
  EXPECT_NE(pot.find("#. Said as the train leaves.\n#: words/lines.txt:3\n"), std::string::npos);
  // A line with a placeholder gets this flag, which lets gettext tools check that a translation
  // keeps the names in braces.
  EXPECT_NE(pot.find("#, python-brace-format\nmsgctxt \"corner.playing\""), std::string::npos);
  std::vector<std::string> errors;
  const auto entries = words::parsePo(pot, &errors);
  EXPECT_TRUE(errors.empty());
  // The counts agree only if whatever header the template has is not read as an entry.
  ASSERT_EQ(entries.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(entries[i].context, lines[i].id);
    EXPECT_EQ(entries[i].english, lines[i].english);
    // Empty text is how an entry says it is not translated yet.
    EXPECT_EQ(entries[i].text, "");
  }
}

// Six lines of which French can say only the first. The others each lack something in their own
// way, and "bye" has no entry at all.
Catalogue frenchFixture() {
  Catalogue catalogue({{"hello", "Hello", "", 1},
                       {"playing", "Playing: {name}", "", 2},
                       {"bye", "Bye", "", 3},
                       {"sea", "The sea", "", 4},
                       {"sky", "The sky", "", 5},
                       {"sun", "The sun", "", 6}});
  std::vector<PoEntry> french = {
      {"hello", "Hello", "Bonjour", false, 1},
      {"playing", "Playing: {name}", "Joue : {nom}", false, 2}, // a name the game never fills
      {"sea", "The sea!", "La mer !", false, 4},                // the English changed since
      {"sky", "The sky", "Le ciel", true, 5},                   // a tool's guess
      {"sun", "The sun", "", false, 6},                         // not yet translated
  };
  catalogue.addLanguage("fr", french);
  return catalogue;
}

// Every gap must give both its reason and the English text. An entry that is absent and one with
// empty text are both Missing. The sea is Stale because its entry translates "The sea!" while the
// list now says "The sea".
TEST(Catalogue, ALanguageSaysInEnglishWhatItLacksAndListsWhy) {
  const Catalogue catalogue = frenchFixture();
  EXPECT_EQ(catalogue.text("fr", "hello"), "Bonjour");
  struct Expected {
    const char* id;
    Lack why;
    const char* said;
  };
  const Expected lacking[] = {{"playing", Lack::Placeholders, "Playing: {name}"},
                              {"bye", Lack::Missing, "Bye"},
                              {"sea", Lack::Stale, "The sea"},
                              {"sky", Lack::Fuzzy, "The sky"},
                              {"sun", Lack::Missing, "The sun"}};
  const auto gaps = catalogue.gaps("fr");
  // Stops the test on a mismatch, because the loop uses the same index for both lists. The gaps
  // come in the order of the catalogue's lines.
  ASSERT_EQ(gaps.size(), std::size(lacking));
  for (size_t i = 0; i < gaps.size(); ++i) {
    EXPECT_EQ(gaps[i].id, lacking[i].id);
    EXPECT_EQ(gaps[i].why, lacking[i].why) << gaps[i].id;
    EXPECT_EQ(catalogue.text("fr", lacking[i].id), lacking[i].said);
  }
}

// English comes from the lines themselves, so it is listed although the fixture adds only French.
// An unknown language speaks English and lacks all six lines, but an unknown line has no English
// to fall back on and gives empty text.
TEST(Catalogue, EnglishIsWholeAndAnUnknownLanguageOrLineIsHandled) {
  const Catalogue catalogue = frenchFixture();
  EXPECT_EQ(catalogue.languages(), (std::vector<std::string>{"en", "fr"}));
  EXPECT_TRUE(catalogue.gaps("en").empty());
  EXPECT_EQ(catalogue.text("en", "hello"), "Hello");
  EXPECT_FALSE(catalogue.hasLanguage("xx"));
  EXPECT_EQ(catalogue.text("xx", "hello"), "Hello");
  EXPECT_EQ(catalogue.gaps("xx").size(), catalogue.lines().size());
  EXPECT_EQ(catalogue.text("fr", "no.such.line"), "");
}

// The second catalogue replaces the first as a whole and is not merged into it: "hello" had a
// French text before and is English again afterwards.
TEST(Catalogue, ALanguageAddedAgainReplacesTheFirst) {
  Catalogue catalogue = frenchFixture();
  catalogue.addLanguage("fr", {{"bye", "Bye", "Au revoir", false, 1}});
  EXPECT_EQ(catalogue.text("fr", "bye"), "Au revoir");
  EXPECT_EQ(catalogue.text("fr", "hello"), "Hello");
  EXPECT_EQ(catalogue.languages().size(), 2u);
}

// Filling goes over the pattern once. A name that occurs twice is filled both times, as in "1 and
// 2, 1", but braces inside a value are not looked at again. A name without a value stays as
// written.
TEST(FillIn, PutsInEachValueOnceAndLeavesUnknownNames) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> values;
    const char* filled;
  };
  const Case cases[] = {
      {"Playing: {name}", {{"name", "Mia"}}, "Playing: Mia"},
      {"{a} and {b}, {a}", {{"a", "1"}, {"b", "2"}}, "1 and 2, 1"},
      {"Hi {who}", {{"name", "Mia"}}, "Hi {who}"},
      // A child's name with braces in it is put in as typed, never read again.
      {"Remove {name}?", {{"name", "{name}{x"}}, "Remove {name}{x?"},
      {"open { brace", {{"name", "x"}}, "open { brace"},
      {"", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(words::fillIn(c.text, c.values), c.filled) << c.text;
  // Empty braces and braces around words with a space name nothing, so they are not listed.
  EXPECT_EQ(words::placeholdersOf("{a} x {b} {} {no way}"), (std::vector<std::string>{"a", "b"}));
}

// Reading back is the reverse of fillIn. A text can often be split in several ways, so the order
// in which readings are tried matters, and `accept` can turn one down.
TEST(ReadBack, FindsTheValuesALineWasFilledWith) {
  using Values = words::Values;
  // Takes whatever comes first, so the table below shows which reading is tried first.
  const auto anyValues = [](const Values&) { return true; };
  struct Case {
    const char* pattern;
    const char* text;
    std::optional<Values> values;
  };
  // Earlier values are kept as short as possible: "red and green and blue" splits at the first "
  // and ", giving a = red and b = green and blue. In the last row the shortest value is one whole
  // character, which is three bytes in UTF-8, and not a single byte.
  const Case cases[] = {
      {"Playing: {name}", "Playing: Mia", Values{{"name", "Mia"}}},
      {"{a} and {b}", "red and green and blue", Values{{"a", "red"}, {"b", "green and blue"}}},
      {"{sum} came back: slow ({seconds} s) {when}", "7 + 5 came back: slow (19 s) last week",
       Values{{"sum", "7 + 5"}, {"seconds", "19"}, {"when", "last week"}}},
      // A value is never empty, and the words around it must all be there.
      {"Playing: {name}", "Playing: ", std::nullopt},
      {"{a} and {b}", "red or green", std::nullopt},
      {"today", "today", Values{}},
      {"today", "today!", std::nullopt},
      // Braces that name nothing are words like any other.
      {"{} {x}", "{} y", Values{{"x", "y"}}},
      // Values end where a character does.
      {"{a}{b}", "中文", Values{{"a", "中"}, {"b", "文"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(words::readBack(c.pattern, c.text, anyValues), c.values) << c.pattern;

  // The values of the first reading `accept` takes: here the one whose first value is a number.
  const auto numberFirst = [](const Values& values) {
    // True when the value holds nothing but digits. Values stand in the order of the pattern's
    // placeholders, so front() is {a}; it needs a pattern with at least one.
    return values.front().second.find_first_not_of("0123456789") == std::string::npos;
  };
  // The text splits as "a" and "2, c" or as "a, 2" and "c". Neither first value is a number, so
  // there is no reading at all.
  EXPECT_EQ(words::readBack("{a}, {b}", "a, 2, c", numberFirst), std::nullopt);
  EXPECT_EQ(words::readBack("{a}, {b}", "1, 2, c", numberFirst),
            (Values{{"a", "1"}, {"b", "2, c"}}));
  // Looks at the last value, which makes the reader go past its first choice.
  const auto secondNumber = [](const Values& values) {
    return values.back().second.find_first_not_of("0123456789") == std::string::npos;
  };
  // The first reading, "x" and "y, 3", is refused, so the search goes on to the next comma and
  // finds "x, y" and "3".
  EXPECT_EQ(words::readBack("{a}, {b}", "x, y, 3", secondNumber),
            (Values{{"a", "x, y"}, {"b", "3"}}));
}

} // namespace
