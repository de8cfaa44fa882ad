// The parents' report in the parent's language: the printed report, the corner's page and
// the practice's reasons, which the store keeps in English, all read in the language chosen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "engine/clock.hpp"
#include "parents/parents_support.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/learning_record.hpp"
#include "store/practice.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

using learning::Answer;
using namespace parents_test;
using testing::HasSubstr;
using testing::Not;

// Follows the same few answers and reasons to each place a parent reads them. Helpers build the
// input, from one answer up to a whole report, and latinWords() then looks for English left in
// scripts that have no Latin letters. Tests that call reportText or sayReason mostly pass the
// language code themselves. The two that run the program or open the corner get it from the device
// language, which outlasts a test, so this struct sets it and puts "en" back at scope end. They
// declare it before the game, so the game is torn down first.
struct InLanguage {
  explicit InLanguage(const std::string& code) { words::setDeviceLanguage(code); }
  ~InLanguage() { words::setDeviceLanguage("en"); }
};

// `expected` is a copy of `asked`, so whether an answer was right comes from `right` alone, never
// from comparing the texts. `when` is left at its default; a test that depends on the time of an
// answer has to set it.
Answer given(const char* game, const std::string& day, const char* asked, const char* answer,
             bool right, double seconds, const char* detail = "") {
  Answer a;
  a.game = game;
  a.day = day;
  a.asked = asked;
  a.expected = asked;
  a.given = answer;
  a.right = right;
  a.firstTry = true;
  a.seconds = seconds;
  a.detail = detail;
  return a;
}

// Answers of every kind the report has words for, on `day`.
std::vector<Answer> answersOfADay(const std::string& day) {
  // The French test counts on these exact figures: two energy answers, one of them right, at 9 and
  // 3 seconds, and six answers in all. Adding or changing one here changes the lines expected
  // there.
  return {given("energy", day, "8+5", "12", false, 9, "carry"),
          given("energy", day, "2+2", "4", true, 3, "sums up to 10"),
          given("seat", day, "9-3", "5", false, 4, "borrow"),
          given("luggage", day, "orange dots", "pink", false, 2),
          given("food", day, "apple", "cake", false, 4, "zh"),
          given("puzzle", day, "rain", "whole", true, 61.5, "9 swaps")};
}

// The tests pick these by position. The first four read back unchanged in English; the last does
// not, because its bag is renamed, so a new reason put in between shifts both checks.
const std::vector<std::string> kReasons = {
    "7 + 5 came back: wrong twice, last yesterday, right once since",
    "14 - 6 came back: slow (19 s) last week",
    "sums up to 20 to begin with, held at 10 by the parents' range",
    "9 of the last 10 right at once: sums up to 50",
    "orange dots asked again: mixed up 3 times, with pink, red and brown, last 2 days ago"};

parents::Report aReport() {
  // A fixed day, not the clock's, so that the expected lines can spell out the date.
  const std::string today = "2027-01-15";
  parents::Report report =
      parents::buildReport(answersOfADay(today), {}, {{today, 450}}, today, {{"food", today}});
  report.practice = "follow my child";
  // The reason sits behind a date and a question, as in "2027-01-15 7+5: 14 - 6 came back...", so
  // the report has to translate the end of the line and leave its start alone.
  for (const std::string& why : kReasons) report.practiceChoices.push_back(today + " 7+5: " + why);
  return report;
}

// Words in Latin letters, three or more, that are not the record's own names (a puzzle's
// picture): in a language of another script, English left over.
std::set<std::string> latinWords(const std::string& text) {
  // Three letters is the least that counts, so a unit such as "s" passes. Chinese, Arabic and
  // Hindi letters are bytes above 0x7F in UTF-8 and cannot match.
  static const std::regex word("[A-Za-z]{3,}");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator();
       ++it)
    if (it->str() != "rain") found.insert(it->str());
  return found;
}

// The line break after each text keeps the last word of one from joining the first word of the
// next.
std::string joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += text + "\n";
  return all;
}

TEST(ReportWords, ThePrintedReportHasNoEnglishLeftInAnotherScript) {
  const parents::Report report = aReport();
  // Shows first that the search does find English in the English report; without this, an empty
  // result below could mean that the search finds nothing at all.
  ASSERT_THAT(latinWords(parents::reportText(report)), testing::Contains("asked"));
  for (const char* code : {"zh", "ar", "hi"}) {
    const std::string text = parents::reportText(report, code);
    EXPECT_EQ(latinWords(text), std::set<std::string>{}) << code << "\n" << text;
  }
}

TEST(ReportWords, ThePrintedReportSaysEachFigureInTheLanguage) {
  const std::string text = parents::reportText(aReport(), "fr");
  // The energy figures come from two answers: 9 s and 3 s have the median 6.0, one of the two is
  // right, and the wrong 8+5 is also the slowest at 9.0 s.
  for (const char* line : {
           "Voyage en train : ce que l'enfant a pratiqué (rapport du 2027-01-15)",
           "Calculs d'énergie : 1 sur 2 justes du premier coup, médiane 6.0 s",
           "8+5 (Calculs d'énergie, avec retenue) : 1 faux sur 1, le plus long 9.0 s",
           "9-3 (Calculs des sièges, avec emprunt)",
           "demandé orange (à pois), donné rose : 1 fois",
           "demandé pomme, donné gâteau : 1 fois",
           "2027-01-15 rain : 61.5 s, 9 échanges",
           "Mots des aliments : 0 sur 1 justes du premier coup, médiane 4.0 s, 1 arrêt passé",
           "jusqu'à 10 (1 calcul, le dernier le 2027-01-15)",
           "Entraînement : suivre mon enfant",
           "6 réponses gardées.",
       })
    EXPECT_THAT(text, HasSubstr(line));
  // The list above only proves that the French lines are there; this catches an English one left
  // among them.
  EXPECT_THAT(text, Not(HasSubstr("right first time")));
}

TEST(ReportWords, AReasonKeptInEnglishIsSaidInTheParentsLanguage) {
  struct Case {
    std::string why;
    const char* language;
    const char* said;
  };
  // The first five cases take one reason and one language each. Word order differs between them:
  // "9 of the last 10" has the 10 before the 9 in Hindi, so a value must go to its own place in
  // the sentence, not simply to the next one.
  const Case cases[] = {
      {kReasons[0], "fr",
       "7 + 5 est revenu : faux deux fois, la dernière fois hier, juste une fois depuis"},
      {kReasons[1], "es", "14 - 6 volvió: lenta (19 s) la semana pasada"},
      {kReasons[2], "zh", "先从 20 以内的算术开始，因家长设的范围停在 10"},
      {kReasons[3], "hi", "पिछले 10 में से 9 तुरंत सही: सवाल 50 तक बढ़े"},
      {kReasons[4], "ar",
       "طُلب برتقالي (منقّط) مرة أخرى: اختلط 3 مرات، مع وردي وأحمر وبني، آخرها قبل 2 أيام"},
      // An older build's reasons, and anything the store holds that the game never wrote,
      // are shown as they are.
      {"sums from 1 to 20 (first week)", "fr", "sums from 1 to 20 (first week)"},
      {"came back: wrong twice, last today", "fr", "came back: wrong twice, last today"},
      {"", "zh", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parents::sayReason(c.why, c.language), c.said) << c.why;
  // In English a reason reads back as it was written, the dotted bag as a parent names it.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(parents::sayReason(kReasons[i], "en"), kReasons[i]);
  // Kept out of the loop because "orange dots" comes back as "orange (with dots)", while the rest
  // of the sentence stays the same.
  EXPECT_EQ(parents::sayReason(kReasons[4], "en"),
            "orange (with dots) asked again: mixed up 3 times, with pink, red and brown, last 2 "
            "days ago");
}

TEST(ReportWords, WhatThePracticeWritesDownIsReadBackInEveryLanguage) {
  // Reasons as the practice itself writes them: a sum that came back, and the range's.
  std::vector<Answer> record;
  // Twelve answers a second apart: the first, 3+4, is wrong and the eleven 2+3 after it are right.
  // The plan is made 259,200 seconds (three days) after the first.
  for (int i = 0; i < 12; ++i) {
    Answer answer = given("energy", "2027-01-10", i == 0 ? "3+4" : "2+3", "1", i != 0, 4);
    answer.when = 1'800'000'000 + i;
    record.push_back(answer);
  }
  const practice::EnergyPlan plan = practice::planEnergy(record, 1'800'000'000 + 3 * 24 * 3600,
                                                         1'800'000'000 + 3 * 24 * 3600, 7, 10);
  // The range's reason is held apart from those of the questions, so it is added by hand.
  std::vector<std::string> reasons = {plan.rangeWhy};
  for (const practice::Choice& choice : plan.questions) reasons.push_back(choice.why);
  // Both kinds of reason must have come up, or the loop below would pass without having tried
  // them.
  ASSERT_THAT(joined(reasons), HasSubstr("came back"));
  ASSERT_THAT(joined(reasons), HasSubstr("by the parents' range"));
  for (const char* code : {"zh", "ar", "hi"})
    for (const std::string& why : reasons)
      EXPECT_EQ(latinWords(parents::sayReason(why, code)), std::set<std::string>{})
          << code << ": " << parents::sayReason(why, code);
}

TEST(ReportWords, TheReportOfTrainGameIsInTheDevicesLanguage) {
  InLanguage language("es");
  harness::Game game;
  for (const Answer& answer : answersOfADay(learning::localDay(engine::calendarSeconds())))
    ASSERT_TRUE(learning::recordAnswer(answer));
  ProgramOptions options;
  std::ostringstream parseErrors, out, errors;
  // "--data" points the program at the folder of the game above, where the answers were just
  // recorded. No language is among the options, so Spanish can only come from the device's
  // setting.
  ASSERT_TRUE(
      parseProgramOptions({"--data", game.dataDir().string(), "--report"}, options, parseErrors));
  ASSERT_EQ(runProgram(options, out, errors), 0) << errors.str();
  EXPECT_THAT(out.str(), HasSubstr("Viaje en tren: lo que practicó el niño"));
  EXPECT_THAT(out.str(), HasSubstr("se pidió manzana, dio pastel: 1 vez"));
  EXPECT_THAT(out.str(), Not(HasSubstr("Energy sums")));
}

TEST(ReportWords, TheCornersReportPageHasNoEnglishLeftInAnotherScript) {
  for (const char* code : {"zh", "ar", "hi"}) {
    SCOPED_TRACE(code);
    InLanguage language(code);
    harness::Game game;
    const int64_t now = engine::calendarSeconds();
    for (const Answer& answer : answersOfADay(learning::localDay(now)))
      ASSERT_TRUE(learning::recordAnswer(answer));
    for (const std::string& why : kReasons) practice::keepChoice("energy", "7+5", why, now);
    openSettings(game);
    tapButton(game, ParentsCorner::kReportTag);
    ASSERT_EQ(corner()->page(), ParentsCorner::Page::Report);
    const std::string shown = joined(corner()->texts());
    // An empty page would also have no English on it, so the title and a food's name must be seen
    // in the language first.
    EXPECT_THAT(shown, HasSubstr(words::textIn("report.page.title", code)));
    EXPECT_THAT(shown, HasSubstr(words::textIn("food.apple", code)));
    EXPECT_EQ(latinWords(shown), std::set<std::string>{}) << shown;
  }
}

} // namespace
