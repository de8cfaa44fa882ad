/*
 * Turns a comma-separated text into a Plan and a Plan back into such text. Items are applied from
 * left to right onto a default plan, so a later one overrides an earlier one, and the first bad
 * item ends the reading with a message. The text written for a parsed plan reads back as the same
 * plan.
 */
#include "autoplay/plan.hpp"

#include <charconv>
#include <sstream>

namespace autoplay {
namespace {

// The whole text must be the number: "3x" stops at the x and fails, as do a leading space or plus,
// a minus for an unsigned type, and a value too big for Number.
template <class Number> bool parseNumber(const std::string& text, Number& into) {
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, into);
  return error == std::errc() && rest == end && !text.empty();
}

constexpr int kMostMistakes = 20; // beyond this a game would take longer than any child
constexpr int kMostChildren = 4;
// Beyond this a frame moves the game on by more than its longest step.
constexpr int kFastestSpeed = 8;

} // namespace

bool parsePlan(const std::string& text, Plan& plan, std::string& error) {
  // Starts from the defaults, so empty text succeeds; after a failure the plan keeps the items
  // read before the bad one.
  plan = Plan{};
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    const auto equals = item.find('=');
    const std::string name = item.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
    // Tells "perfect" from "perfect=", which both leave value empty; the second is refused as
    // unknown.
    const bool hasValue = equals != std::string::npos;
    if (name == "perfect" && !hasValue) {
      // Leaves seed, child and speed as they are: "seed=7,perfect" keeps seed 7.
      plan.mistakes = 0;
      plan.hints = false;
    } else if (name == "hints" && !hasValue) {
      plan.hints = true;
    } else if (name == "mistakes") {
      int mistakes = -1;
      if (!parseNumber(value, mistakes) || mistakes < 0 || mistakes > kMostMistakes) {
        error = "mistakes wants a number of wrong answers from 0 to " +
                std::to_string(kMostMistakes) + ", not \"" + value + "\"";
        return false;
      }
      plan.mistakes = mistakes;
    } else if (name == "seed") {
      uint32_t seed = 0;
      if (!parseNumber(value, seed)) {
        error = "seed wants a whole number, not \"" + value + "\"";
        return false;
      }
      plan.seed = seed;
    } else if (name == "child") {
      int child = 0;
      if (!parseNumber(value, child) || child < 1 || child > kMostChildren) {
        error = "child wants the number of a card, 1 to " + std::to_string(kMostChildren) +
                ", not \"" + value + "\"";
        return false;
      }
      plan.child = child;
    } else if (name == "speed") {
      int speed = 0;
      if (!parseNumber(value, speed) || speed < 1 || speed > kFastestSpeed) {
        error = "speed wants how many times as fast the game's clock runs, 1 to " +
                std::to_string(kFastestSpeed) + ", not \"" + value + "\"";
        return false;
      }
      plan.speed = speed;
    } else {
      error = "unknown plan \"" + item +
              "\" (plans: perfect, mistakes=N, hints, seed=S, child=N, speed=N)";
      return false;
    }
  }
  return true;
}

std::string describe(const Plan& plan) {
  std::string words;
  if (plan.mistakes == 0 && !plan.hints) words = "perfect";
  if (plan.mistakes > 0) words = "mistakes=" + std::to_string(plan.mistakes);
  // Two mistakes with hints give "mistakes=2,hints,seed=1"; hints alone need no comma before them.
  if (plan.hints) words += words.empty() ? "hints" : ",hints";
  words += ",seed=" + std::to_string(plan.seed);
  if (plan.child != 1) words += ",child=" + std::to_string(plan.child);
  if (plan.speed != 1) words += ",speed=" + std::to_string(plan.speed);
  return words;
}

} // namespace autoplay
