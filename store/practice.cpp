/*
 * Turns the child's answer record into the next energy sums, a colour or food item to repeat, and
 * a stored reason for each choice. For sums, planEnergy takes a range from rangeFor and at most
 * one due sum from troubles, fills up with new sums from drawSum and shuffles the three. For other
 * games, askAgain finds the commonest mix-up and withAskedAgain puts it among the drawn items.
 * Both read the record as passed in; only the keep and read functions at the end touch the
 * database, where keepRows writes and keptChoices reads. The record must be oldest first, since
 * trouble is counted forwards and the range is judged backwards from its end.
 */
#include "store/practice.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "engine/log.hpp"
#include "store/kv_store.hpp"
#include "store/sqlite_support.hpp"
#include "words/catalogue.hpp"
#include "words/words.hpp"

namespace practice {

namespace {

// Rows get their id from SQLite in the order they are inserted; both the trimming in keepRows and
// the order in keptChoices rest on that id, not on `at`.
constexpr const char* kCreateChoices =
    "create table if not exists practice_choice(id integer primary key,at integer not null,"
    "game text not null,asked text not null,why text not null)";
// The report shows a few; more than this are never needed.
constexpr int kKeptChoices = 200;

// The reasons are kept in English, built from the game's lines, so a report in any language
// can read them back.
std::string english(const std::string& id,
                    const std::vector<std::pair<std::string, std::string>>& values = {}) {
  return words::textIn(id, words::Catalogue::kSourceLanguage, values);
}

std::string timesText(int times) {
  return times == 1   ? english("practice.times.once")
         : times == 2 ? english("practice.times.twice")
                      : english("practice.times.many", {{"count", std::to_string(times)}});
}

// A new sum with that answer, inside the range: a sum never starts below 1, a difference
// never shows a number above the range.
Sum drawSum(int answer, int upTo, std::mt19937& random) {
  // `answer` must lie in 1 to upTo, or a remainder below would be taken by zero or by a wrapped
  // number. With answer 7 and upTo 20, a difference takes second from 0 to 13, so first reaches 20
  // at most; a sum takes second from 0 to 6, so first is at least 1. An answer equal to upTo is
  // always a sum.
  Sum sum;
  sum.difference = answer < upTo && random() % 2 == 1;
  if (sum.difference) {
    sum.second = static_cast<int>(random() % static_cast<unsigned>(upTo + 1 - answer));
    sum.first = answer + sum.second;
  } else {
    sum.second = static_cast<int>(random() % static_cast<unsigned>(answer));
    sum.first = answer - sum.second;
  }
  return sum;
}

} // namespace

// Written without spaces because this is the form parseSum reads back.
std::string Sum::text() const {
  return std::to_string(first) + (difference ? "-" : "+") + std::to_string(second);
}

std::optional<Sum> parseSum(const std::string& text) {
  // The search starts at the second character, so a leading sign is never taken for the operator:
  // "-5" has none and gives no sum.
  const size_t sign = text.find_first_of("+-", 1);
  if (sign == std::string::npos || sign + 1 >= text.size()) return std::nullopt;
  auto number = [](const std::string& digits, int& into) {
    // At most three digits keeps std::stoi from overflowing, and the digit check refuses a second
    // sign, as in "7+5-2". Numbers such as 100 still pass here; fitsThePad turns them away.
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    into = std::stoi(digits);
    return true;
  };
  Sum sum;
  sum.difference = text[sign] == '-';
  if (!number(text.substr(0, sign), sum.first) || !number(text.substr(sign + 1), sum.second))
    return std::nullopt;
  return sum;
}

bool fitsThePad(const Sum& sum) {
  // Operands and answer are checked apart: 60+50 has both operands in bounds but is refused for
  // its answer 110, and 5-5 for its answer 0.
  const int answer = sum.answer();
  return sum.first >= 0 && sum.first <= 99 && sum.second >= 0 && sum.second <= 99 && answer >= 1 &&
         answer <= 99;
}

namespace {

// Calendar seconds as far as the record's arithmetic goes: a hostile `at` (INT64_MIN, a
// date in ten thousand years) is held inside what sums of a few weeks cannot overflow.
constexpr int64_t kLatestSecond = int64_t{1} << 40;
int64_t heldWhen(int64_t when) { return std::clamp<int64_t>(when, 0, kLatestSecond); }

// Seconds to trust, or none.
std::optional<double> knownSeconds(double seconds) {
  // The test is written as a negated "in range" so that NaN, which fails every comparison, ends up
  // as not known.
  if (!(seconds >= 0 && seconds <= kLongestSeconds)) return std::nullopt;
  return seconds;
}

} // namespace

// Walks the record once, gathering per sum text, so "7+5" and "5+7" are separate sums. The first
// tries set the trouble and the count of rights since; every answer, retries too, moves lastSeen
// and can add to wrongs. The sums are then filtered and given their due time.
std::vector<Trouble> troubles(const std::vector<learning::Answer>& record, int64_t journeyStart) {
  // Each question as the child met it: its answers in order.
  std::map<std::string, Trouble> bySum;
  // A flag of its own is needed because bySum also holds sums that never went wrong, and a
  // lastTrouble of 0 can be a real, clamped time.
  std::map<std::string, bool> troubled;
  for (const learning::Answer& answer : record) {
    if (answer.game != "energy") continue;
    const auto sum = parseSum(answer.asked);
    if (!sum || !fitsThePad(*sum)) continue;
    const int64_t when = heldWhen(answer.when);
    Trouble& found = bySum[answer.asked];
    found.sum = *sum;
    found.lastSeen = std::max(found.lastSeen, when);
    if (!answer.right) ++found.wrongs;
    // Only the first answer to a question says whether the child knew it.
    if (!answer.firstTry) continue;
    const std::optional<double> seconds = knownSeconds(answer.seconds);
    const bool slow = answer.right && seconds && *seconds > kSlowSeconds;
    if (!answer.right || slow) {
      troubled[answer.asked] = true;
      // A new trouble starts the spacing over: after three quick rights, one wrong first try puts
      // the sum back to the first gap.
      found.rightsSince = 0;
      found.lastTrouble = when;
      found.slow = slow;
      found.seconds = seconds.value_or(0);
    } else if (answer.right && !answer.hintUsed) {
      // A right first try with a hint reaches neither branch: it brings the sum no nearer to
      // learnt, yet does not reset it.
      ++found.rightsSince;
    }
  }
  std::vector<Trouble> due;
  for (auto& [asked, trouble] : bySum) {
    if (!troubled[asked]) continue;
    if (trouble.rightsSince >= static_cast<int>(std::size(kGaps))) continue; // learnt
    // Never again in the journey it was met in.
    if (trouble.lastSeen >= journeyStart) continue;
    // The wait runs from the last answer, not the last trouble. Wrong on Monday and right on
    // Tuesday gives rightsSince 1, so the sum is due 24 hours after Tuesday's answer. The learnt
    // check above keeps the index inside kGaps.
    trouble.dueAt = trouble.lastSeen + kGaps[trouble.rightsSince];
    due.push_back(trouble);
  }
  // Sums due at the same second go by most wrongs, then stay in the map's text order, so the
  // result is repeatable.
  std::stable_sort(due.begin(), due.end(), [](const Trouble& a, const Trouble& b) {
    if (a.dueAt != b.dueAt) return a.dueAt < b.dueAt;
    return a.wrongs > b.wrongs;
  });
  return due;
}

int rangeFor(const std::vector<learning::Answer>& record, std::string* why) {
  // The newest questions: each one's first answer.
  std::vector<const learning::Answer*> recent;
  for (auto it = record.rbegin(); it != record.rend() && recent.size() < kRecentQuestions; ++it)
    if (it->game == "energy" && it->firstTry) {
      // Only sums that parse and fit get in, which is why the loop below can read parseSum's
      // result without checking it.
      const auto sum = parseSum(it->asked);
      if (sum && fitsThePad(*sum)) recent.push_back(&*it);
    }
  if (recent.size() < kEnoughToJudge) {
    if (why) *why = english("practice.begin", {{"number", std::to_string(kFirstRange)}});
    return kFirstRange;
  }
  int largest = 0, rightAtOnce = 0;
  for (const learning::Answer* answer : recent) {
    largest = std::max(largest, parseSum(answer->asked)->answer());
    if (answer->right && !answer->hintUsed) ++rightAtOnce;
  }
  // The current level is worked out from the answers, not stored: it is the smallest range that
  // holds the largest recent answer. A largest answer of 14 gives 20; the walk stops at the last
  // range.
  size_t level = 0;
  while (level + 1 < std::size(kRanges) && kRanges[level] < largest) ++level;
  // With ten questions, 9 right at once moves up, 7 or 8 stay, and 6 move down. At either end of
  // kRanges the level stays and so does the wording.
  const double share = static_cast<double>(rightAtOnce) / static_cast<double>(recent.size());
  const char* move = "practice.stay";
  if (share >= kTooEasy && level + 1 < std::size(kRanges)) {
    ++level;
    move = "practice.up";
  } else if (share < kTooHard && level > 0) {
    --level;
    move = "practice.down";
  }
  if (why)
    *why = english(move, {{"right", std::to_string(rightAtOnce)},
                          {"count", std::to_string(recent.size())},
                          {"number", std::to_string(kRanges[level])}});
  return kRanges[level];
}

std::string howLongAgo(int64_t then, int64_t now) {
  // Counts whole spans of 24 hours, not midnights passed. A `then` later than `now` gives zero or
  // less and reads as today; 20 days gives 20 / 7 = 2 weeks.
  const int64_t days = (heldWhen(now) - heldWhen(then)) / (24 * 3600);
  if (days <= 0) return english("practice.when.today");
  if (days == 1) return english("practice.when.yesterday");
  if (days < 7) return english("practice.when.days", {{"count", std::to_string(days)}});
  if (days < 14) return english("practice.when.last_week");
  return english("practice.when.weeks", {{"count", std::to_string(days / 7)}});
}

EnergyPlan planEnergy(const std::vector<learning::Answer>& record, int64_t journeyStart,
                      int64_t now, uint32_t seed, int largest) {
  EnergyPlan plan;
  plan.upTo = rangeFor(record, &plan.rangeWhy);
  // A `largest` of 0 means no limit. The reason for the range is wrapped, not replaced, so the
  // report still tells what the record alone suggested.
  if (largest > 0 && plan.upTo > largest) {
    plan.upTo = largest;
    plan.rangeWhy =
        english("practice.held", {{"why", plan.rangeWhy}, {"number", std::to_string(largest)}});
  }
  std::mt19937 random(seed);

  std::vector<int> answersTaken;
  for (const Trouble& trouble : troubles(record, journeyStart)) {
    // The list is sorted by due time, so once one sum is not yet due, none after it is.
    if (trouble.dueAt > now) break;
    // A sum beyond the parents' range waits until the range takes it in.
    if (largest > 0 && std::max(trouble.sum.first, trouble.sum.answer()) > largest) continue;
    Choice back{trouble.sum, true, ""};
    const std::string shown = std::to_string(trouble.sum.first) +
                              (trouble.sum.difference ? " - " : " + ") +
                              std::to_string(trouble.sum.second);
    const std::string when = howLongAgo(trouble.lastTrouble, now);
    if (trouble.slow)
      back.why =
          english("practice.slow", {{"sum", shown},
                                    {"seconds", std::to_string(static_cast<int>(trouble.seconds))},
                                    {"when", when}});
    else
      back.why = english("practice.wrong",
                         {{"sum", shown}, {"times", timesText(trouble.wrongs)}, {"when", when}});
    // The reason built so far becomes a value inside the longer one, so it must be complete before
    // this step.
    if (trouble.rightsSince > 0)
      back.why = english("practice.right_since",
                         {{"why", back.why}, {"times", timesText(trouble.rightsSince)}});
    // Taking the returned sum's answer out of the draw keeps all three answers different.
    answersTaken.push_back(trouble.sum.answer());
    plan.questions.push_back(back);
    break; // one question in three
  }
  // Redraws until three different answers are found, so upTo must be at least 3; the smallest of
  // kRanges is 10.
  while (plan.questions.size() < 3) {
    const int answer = 1 + static_cast<int>(random() % static_cast<unsigned>(plan.upTo));
    if (std::find(answersTaken.begin(), answersTaken.end(), answer) != answersTaken.end()) continue;
    answersTaken.push_back(answer);
    plan.questions.push_back({drawSum(answer, plan.upTo, random), false, plan.rangeWhy});
  }
  // The sum that came back is not always the first.
  std::shuffle(plan.questions.begin(), plan.questions.end(), random);
  return plan;
}

namespace {

// What was chosen and why, one row each, in one transaction; the oldest beyond the few the
// report can use go.
void keepRows(const std::string& game, const std::vector<std::pair<std::string, std::string>>& rows,
              int64_t when) {
  sqlite3* db = dm_database();
  if (!db) return;
  std::string error;
  // The table is made before the transaction opens, so a rollback leaves it in place. "begin
  // immediate" takes the write lock at once instead of at the first insert.
  bool ok = store_sql::run(db, kCreateChoices, {}, &error) &&
            store_sql::run(db, "begin immediate", {}, &error);
  for (const auto& [asked, why] : rows) {
    if (!ok) break;
    ok = store_sql::run(db, "insert into practice_choice(at,game,asked,why) values(?,?,?,?)",
                        {store_sql::Value(when), game, asked, why}, &error);
  }
  // Trims by distance from the newest id: with 250 as the highest, ids up to 50 go and 51 to 250
  // stay. It runs in the same transaction as the inserts.
  if (ok)
    ok = store_sql::run(db,
                        "delete from practice_choice where id<=(select max(id) from "
                        "practice_choice)-?",
                        {store_sql::Value(int64_t{kKeptChoices})}, &error);
  if (ok) ok = store_sql::run(db, "commit", {}, &error);
  if (ok) return;
  // Any failed step leads here, a failed begin or commit too, so a transaction may or may not be
  // open at this point.
  store_sql::rollbackIfOpen(db);
  engine::log("err:%s when keeping what the practice chose", error.c_str());
}

} // namespace

std::optional<AskAgain> askAgain(const std::vector<learning::Answer>& record,
                                 const std::string& game, int64_t journeyStart, int64_t now,
                                 const std::vector<std::string>& candidates) {
  struct MixUp {
    int times = 0;
    int64_t last = 0;
    std::map<std::string, int> given;
  };
  // Every wrong answer counts here, retries included, unlike in rangeFor. Answers left empty are
  // passed over, as they name nothing the item was taken for.
  std::map<std::string, MixUp> byAsked;
  for (const learning::Answer& answer : record) {
    if (answer.game != game || answer.right || answer.given.empty() || answer.when >= journeyStart)
      continue;
    if (std::find(candidates.begin(), candidates.end(), answer.asked) == candidates.end()) continue;
    MixUp& mixUp = byAsked[answer.asked];
    ++mixUp.times;
    mixUp.last = std::max(mixUp.last, answer.when);
    ++mixUp.given[answer.given];
  }
  // Most mix-ups win, then the latest one; a full tie keeps the first in text order. The pointer
  // stays valid because byAsked is not changed after this.
  const std::pair<const std::string, MixUp>* most = nullptr;
  for (const auto& entry : byAsked)
    if (!most || entry.second.times > most->second.times ||
        (entry.second.times == most->second.times && entry.second.last > most->second.last))
      most = &entry;
  if (!most) return std::nullopt;
  // What it was taken for, most often first.
  std::vector<std::pair<std::string, int>> givens(most->second.given.begin(),
                                                  most->second.given.end());
  std::stable_sort(givens.begin(), givens.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  // There is at least one entry, since a MixUp is only made together with a counted given answer.
  // Beyond three, the rest go unnamed.
  std::string with = givens.front().first;
  if (givens.size() == 2)
    with = english("practice.with.two", {{"a", givens[0].first}, {"b", givens[1].first}});
  else if (givens.size() > 2)
    with = english("practice.with.three",
                   {{"a", givens[0].first}, {"b", givens[1].first}, {"c", givens[2].first}});
  return AskAgain{most->first,
                  english("practice.asked_again", {{"asked", most->first},
                                                   {"times", timesText(most->second.times)},
                                                   {"with", with},
                                                   {"when", howLongAgo(most->second.last, now)}})};
}

std::vector<int> withAskedAgain(std::vector<int> drawn, const std::string& asked,
                                const std::vector<int>& all,
                                const std::function<std::string(int)>& nameOf) {
  // An empty draw has no first place to replace, and calling front() on it would be undefined.
  if (drawn.empty()) return drawn;
  for (int item : drawn)
    if (nameOf(item) == asked) return drawn;
  // Replaces an item rather than adding one, so the number drawn stays the same. If no item in
  // `all` has that name, the draw is returned as it came.
  for (int item : all)
    if (nameOf(item) == asked) drawn.front() = item;
  return drawn;
}

void keepChoices(const EnergyPlan& plan, int64_t when) {
  std::vector<std::pair<std::string, std::string>> rows;
  // Rows follow the plan's shuffled order and share one time, so only their ids keep the order in
  // which the sums are asked.
  for (const Choice& choice : plan.questions) rows.emplace_back(choice.sum.text(), choice.why);
  keepRows("energy", rows, when);
}

void keepChoice(const std::string& game, const std::string& asked, const std::string& why,
                int64_t when) {
  keepRows(game, {{asked, why}}, when);
}

std::vector<KeptChoice> keptChoices(size_t newest) {
  std::vector<KeptChoice> kept;
  auto query = store_sql::prepare(dm_database(), "select at,game,asked,why from practice_choice "
                                                 "order by id desc limit ?");
  if (!query) return kept;
  store_sql::bind(query.get(), {store_sql::Value(static_cast<int64_t>(newest))});
  while (sqlite3_step(query.get()) == SQLITE_ROW)
    kept.push_back({sqlite3_column_int64(query.get(), 0), store_sql::columnText(query.get(), 1),
                    store_sql::columnText(query.get(), 2), store_sql::columnText(query.get(), 3)});
  // The query has to read newest first for the limit to keep the newest rows; turning them round
  // gives the promised order, newest last.
  std::reverse(kept.begin(), kept.end());
  return kept;
}

} // namespace practice
