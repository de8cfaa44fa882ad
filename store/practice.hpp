#pragma once
// "Follow my child": the energy game's sums drawn from the child's own record
// instead of at random. About one question in three is a sum the child got
// wrong, or answered slowly, in an earlier journey: spaced, so it never comes
// back in the journey it went wrong in, and each right answer since puts it
// further off (the next journey, then a day, three days, a week; after that it
// is learnt). The range of the others rises or falls so that the child answers
// about four in five right at once. Every choice comes with a reason in words,
// kept for the parents' report. The rules are pure functions of the record and
// the calendar, so they are tested on records made up for the purpose.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/learning_record.hpp"

namespace practice {

// The largest answers the range may have, smallest first.
inline constexpr int kRanges[] = {10, 20, 50, 99};
inline constexpr int kFirstRange = 20;
// Questions looked at when judging the range, newest first.
inline constexpr size_t kRecentQuestions = 10;
// Fewer than this and the range stays.
inline constexpr size_t kEnoughToJudge = 5;
// Right at once this often or more moves up; less than kTooHard moves down.
inline constexpr double kTooEasy = 0.9;
inline constexpr double kTooHard = 0.7;
// A right answer slower than this still counts as a sum to practise.
inline constexpr double kSlowSeconds = 12;
// Calendar seconds a sum waits after each right answer since it went wrong; a sum
// answered right this many times is learnt.
inline constexpr int64_t kGaps[] = {0, 24 * 3600, 3 * 24 * 3600, 7 * 24 * 3600};

struct Sum {
  int first = 0;
  bool difference = false;
  int second = 0;

  int answer() const { return difference ? first - second : first + second; }
  // As the record keeps it: "7+5", "12-4".
  std::string text() const;
  bool operator==(const Sum&) const = default;
};

// "7+5" or "12-4" back into a sum; none for anything else.
std::optional<Sum> parseSum(const std::string& text);
// The pad types answers 1 to 99 and the game shows numbers 0 to 99; a sum of the record
// outside that (an edited file, an older game) cannot be asked.
bool fitsThePad(const Sum& sum);
// Seconds a recorded answer may have taken; anything else (below 0, not a number, beyond a
// day) is not known.
inline constexpr double kLongestSeconds = 24 * 3600;

struct Choice {
  Sum sum;
  bool cameBack = false; // a sum from the record, not a new one
  std::string why;
};

struct EnergyPlan {
  int upTo = kFirstRange;
  std::string rangeWhy;
  std::vector<Choice> questions; // three, in the order they are asked
};

// A sum of the record the child had trouble with, when it may come back.
struct Trouble {
  Sum sum;
  int wrongs = 0;       // wrong answers given to it, all told
  int rightsSince = 0;  // right at once since the last trouble
  int64_t lastSeen = 0; // calendar seconds of its last answer
  int64_t lastTrouble = 0;
  bool slow = false;  // the last trouble was slowness, not a wrong answer
  double seconds = 0; // how slow
  int64_t dueAt = 0;
};

// Every sum with trouble not yet learnt, the most overdue first. Answers kept at or after
// `journeyStart` are this journey's: none of those sums is due.
std::vector<Trouble> troubles(const std::vector<learning::Answer>& record, int64_t journeyStart);
// The range for the next sums, and why.
int rangeFor(const std::vector<learning::Answer>& record, std::string* why);
// The three questions of the next energy game. `seed` draws the new sums; `largest`, when
// not 0, is the parents' range: no number shown, the answer too, is larger.
EnergyPlan planEnergy(const std::vector<learning::Answer>& record, int64_t journeyStart,
                      int64_t now, uint32_t seed, int largest = 0);

// For the colour and food games: the thing the child mixed up most in earlier journeys
// (asked it, gave something else), with why, so the game asks for it once more; none when
// nothing was mixed up before this journey. `candidates` are what the game can ask for.
struct AskAgain {
  std::string asked;
  std::string why;
};
std::optional<AskAgain> askAgain(const std::vector<learning::Answer>& record,
                                 const std::string& game, int64_t journeyStart, int64_t now,
                                 const std::vector<std::string>& candidates);
// `drawn` (indexes of the game's things) with the one asked again in its first place, unless it
// is drawn already; `nameOf` names an index as the record does.
std::vector<int> withAskedAgain(std::vector<int> drawn, const std::string& asked,
                                const std::vector<int>& all,
                                const std::function<std::string(int)>& nameOf);

// How long ago, in a parent's words: "today", "yesterday", "3 days ago", "last week".
std::string howLongAgo(int64_t then, int64_t now);

// The choices kept for the report, in the child's store: the newest last.
struct KeptChoice {
  int64_t when = 0;
  std::string game;
  std::string asked;
  std::string why;
};
void keepChoices(const EnergyPlan& plan, int64_t when);
void keepChoice(const std::string& game, const std::string& asked, const std::string& why,
                int64_t when);
std::vector<KeptChoice> keptChoices(size_t newest);

} // namespace practice
