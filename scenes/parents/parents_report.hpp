#pragma once
// What a parent reads in the corner and from `train-game --report`: the
// figures worked out from the learning record, then written as plain text
// or drawn by the corner's report page. Every answer can also go out as CSV.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/learning_record.hpp"

namespace parents {

inline constexpr int kChartDays = 14;

struct WeekFigures {
  int questions = 0;     // first tries
  int firstTryRight = 0; // of them, right without a hint: a hint counts as help
  int hinted = 0;        // answers the child gave after asking for a hint
  int notPlayed = 0;     // stops of the game that went by without it
  std::optional<double> medianSeconds;
};

struct GameFigures {
  std::string game; // learning::kEnergy ...
  std::string title;
  WeekFigures thisWeek, lastWeek;
};

// A sum from the energy or the seat game, with how it went.
struct SumFigures {
  std::string game;
  std::string sum;
  std::string detail; // "carry", "borrow" or ""
  int answers = 0;
  int wrong = 0;
  double longestSeconds = 0;
};

// One thing asked and another given in its place.
struct MixUp {
  std::string asked;
  std::string given;
  int times = 0;
};

struct PuzzleFigures {
  std::string picture;
  std::string day;
  double seconds = 0;
  std::string swaps; // "12 swaps"
  bool hintUsed = false;
};

// The energy game's sums drawn from one range: the game's own, or a parent's "up to 10".
struct SumsRangePlayed {
  std::string range; // "as designed", "up to 10", "up to 20"
  int sums = 0;      // questions asked from it
  std::string lastDay;
};

struct Report {
  std::string today;
  // The last kChartDays days, oldest first, with minutes played.
  std::vector<std::pair<std::string, double>> minutesByDay;
  std::vector<GameFigures> games;
  std::vector<SumFigures> hardestSums;     // wrong most, then slowest
  std::vector<SumsRangePlayed> sumsRanges; // the last played first
  std::vector<MixUp> colourMixUps;
  std::vector<MixUp> foodMixUps;
  std::vector<PuzzleFigures> puzzles; // newest first
  int answersKept = 0;
  int answersFolded = 0;
  // With "follow my child": the latest sums it chose and why, oldest first.
  std::string practice;
  std::vector<std::string> practiceChoices;
};

// How many of each list the report shows.
inline constexpr size_t kListLength = 5;

Report buildReport(const std::vector<learning::Answer>& answers,
                   const std::vector<learning::DaySummary>& folded,
                   const std::vector<std::pair<std::string, double>>& playDays,
                   const std::string& today,
                   const std::vector<learning::SkippedStop>& skippedStops = {});
// From the open store, today being the calendar's day now.
Report buildReport();
// The child's practice and what "follow my child" chose lately, from the open store.
void addPractice(Report& report);

// The report's words are in the language given (the parent's), English unless one is given.
std::string gameTitle(const std::string& game, const std::string& language = "en");
// The luggage game's colour as a parent names it: "orange (with dots)".
std::string colourForParents(const std::string& colour);
// A colour or a food the record keeps in English, in the language; anything else as it is.
std::string sayThing(const std::string& english, const std::string& language);
// Why the practice chose a question, kept in English, in the language; a reason the game's
// words do not know (an older build's) is shown as it is.
std::string sayReason(const std::string& why, const std::string& language);
// A kept choice, "2027-01-15 7+5: 7 + 5 came back: ...", with its reason in the language.
std::string sayChoice(const std::string& choice, const std::string& language);
// "as designed" or "follow my child".
std::string sayPractice(const std::string& practice, const std::string& language);
// "as designed", "up to 10" or "up to 20".
std::string describeSumsRange(const std::string& range, const std::string& language);
// What "right first time" and "median" mean, in the words the report uses.
std::string rightFirstTimeMeaning(const std::string& language = "en");
std::string medianMeaning(const std::string& language = "en");
// "7 of 9 right first time, 2 answers with a hint, median 4.0 s", "not played".
std::string describeWeek(const WeekFigures& week, const std::string& language = "en");
// "up to 10 (6 sums, last 2027-01-15)", or "no sums yet".
std::string describeSumsRanges(const std::vector<SumsRangePlayed>& ranges,
                               const std::string& language = "en");
std::string reportText(const Report& report, const std::string& language = "en");

// Every answer with a header row (`hint` is 1 where the child asked for help, `finger`
// where the game showed its first-play finger by itself); texts that a spreadsheet would take for a
// formula are written with a leading apostrophe.
void writeAnswersCsv(std::ostream& out, const std::vector<learning::Answer>& answers,
                     int profile = 1);
// The same in parts, for the answers of several children in one file: `profile` is the
// child's number, the last column.
void writeAnswersCsvHeader(std::ostream& out);
void writeAnswersCsvRows(std::ostream& out, const std::vector<learning::Answer>& answers,
                         int profile);

} // namespace parents
