#pragma once
// What the child practised: every answer given in every game, and the seconds
// played each day, for the parents' report. They live in tables of their own
// beside varb in "dataset.dat" (varb and its keys are never touched here), on
// the store's one handle. Each answer is one transaction that waits for the
// disk, so a kill loses at most the answer being written. The newest
// kKeptAnswers answers are kept one by one; older ones are folded into one
// summary row per game and day. Main thread only; failures are logged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace learning {

// The games as the record names them.
inline constexpr const char* kEnergy = "energy";
inline constexpr const char* kLuggage = "luggage";
inline constexpr const char* kSeat = "seat";
inline constexpr const char* kFood = "food";
inline constexpr const char* kPuzzle = "puzzle";

inline constexpr size_t kKeptAnswers = 20000;
// The most answers folded along with one answer kept, so each answer's transaction stays
// short however many wait.
inline constexpr size_t kFoldStep = 1000;
// Days of play time kept for the report's chart (and a little more).
inline constexpr int kKeptPlayDays = 60;

struct Answer {
  int64_t id = 0; // the order answers were given in; set by the record
  std::string game;
  std::string asked;    // "23+5", "red", "apple", the puzzle's picture
  std::string expected; // the right answer
  std::string given;    // what the child gave ("" when nothing was given)
  std::string detail;   // the food's language ("en" / "zh"), the puzzle's swaps
  bool right = false;
  bool firstTry = false;    // the first answer given to its question
  bool hintUsed = false;    // the child asked for help: held the hint, opened the picture
  bool fingerShown = false; // the first-play finger the game showed by itself
  double seconds = 0;       // from the question to this answer, game time
  int64_t when = 0;         // calendar seconds
  std::string day;          // the local day of `when`, "2027-01-15"
};

// Older answers of one game and day, folded together.
struct DaySummary {
  std::string game;
  std::string day;
  int answers = 0;
  int right = 0;
  int firstTries = 0;    // the questions: an answer that was the first to its question
  int firstTryRight = 0; // right at the first try without a hint
  int hinted = 0;        // answers given with a hint
  double seconds = 0;    // summed
};

// A stop whose game the child did not play: the leg ran out first (the child
// looked elsewhere, or the shop was open).
struct SkippedStop {
  std::string game;
  std::string day;
};

// One question as a game puts it to the child: when it came up (game time),
// whether the child asked for the hint or the game showed its first-play
// finger, and whether it has been answered before. Every
// answer to it is kept at once; a right one ends the question.
class Question {
public:
  void ask(const char* game, std::string asked, std::string expected, std::string detail = {});
  void useHint() { hintUsed_ = true; }
  void showFinger() { fingerShown_ = true; }
  // Keeps one answer; nothing when no question is being asked.
  void answer(const std::string& given, bool right);
  bool isAsked() const { return asked_; }
  // Extra words for the record ("en", the puzzle's swaps), up to the answer.
  void setDetail(std::string detail) { detail_ = std::move(detail); }

private:
  bool asked_ = false;
  std::string game_, askedText_, expected_, detail_;
  double askedAt_ = 0;
  bool hintUsed_ = false;
  bool fingerShown_ = false;
  int answers_ = 0;
};

// Makes the record's tables in the open store. A table that is damaged or not
// the record's own is rebuilt empty, and logged; varb is never touched.
void openRecord();

// Keeps one answer (its day taken from `when` when empty); false when it could not be kept.
bool recordAnswer(const Answer& answer);
// The newest kKeptAnswers answers, oldest first.
std::vector<Answer> keptAnswers();
// Up to `most` answers given after the answer `afterId` (INT64_MIN: from the first), oldest
// first:
// every answer, a page at a time.
std::vector<Answer> answersAfter(int64_t afterId, size_t most);
// The summaries of the older answers, oldest first, with answers beyond the kept ones that
// have not been folded yet counted in. From `since` on (a day): days before it and games the
// record does not know come as one row with no game and no day, holding only their number
// of answers, so a record of any length reads in little memory.
std::vector<DaySummary> foldedDays(const std::string& since = {});

// Keeps a stop that went by without its game (the day taken from the calendar now).
void recordSkippedStop(const std::string& game);
// Every kept skipped stop from `since` on (a day), oldest first.
std::vector<SkippedStop> skippedStops(const std::string& since = {});

// Play time, in game seconds, by local day.
void addPlaySeconds(const std::string& day, double seconds);
double playSeconds(const std::string& day);
// Every kept day from `since` on, oldest first; a time below zero reads as none.
std::vector<std::pair<std::string, double>> playDays(const std::string& since = {});

// Why a reading of the answers, summaries or days above stopped before the end (a damaged
// page), or "" when every one read to its end; asking forgets it.
std::string takeReadError();

// Forgets every answer, summary, skipped stop and day of play (the parents'
// reset), except the play of `keptPlayDay`: today's play stays counted, so a
// reset does not lift the daily limit.
void eraseRecord(const std::string& keptPlayDay = {});

// A sum's detail for the record: whether it goes across ten ("carry", "borrow" or "") and
// the parents' range it was drawn from ("up to 10", or "" for the game's own draw), as
// "carry; sums up to 10". The two calls after it read the parts back.
std::string sumDetail(const std::string& acrossTen, const std::string& range);
std::string acrossTenOf(const std::string& detail);
// "up to 10", "up to 20", or "as designed" when the detail names no range.
std::string sumsRangeOf(const std::string& detail);

// The local calendar day of calendar seconds, "YYYY-MM-DD".
std::string localDay(int64_t calendarSeconds);
// The day `days` before a "YYYY-MM-DD" day (negative: after).
std::string dayBefore(const std::string& day, int days);

} // namespace learning
