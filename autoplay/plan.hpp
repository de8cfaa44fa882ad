#pragma once
// How the simulated child plays: a plan is read from the program's
// --autoplay=PLAN, a comma-separated list such as "mistakes=1,seed=7".

#include <cstdint>
#include <string>

namespace autoplay {

struct Plan {
  int mistakes = 0;   // wrong answers in each game before the right one
  bool hints = false; // touches the hint where a game has one
  uint32_t seed = 1;  // the child's own randomness: pace, aim, which wrong answer
  int child = 1;      // asked who is playing, taps this card (1 the first from the left)
  int speed = 1;      // the game's clock runs this many times as fast: a whole journey quickly
};

// "perfect" (or empty) is the default plan; false with a reason for anything unknown.
bool parsePlan(const std::string& text, Plan& plan, std::string& error);

// The plan written back in the words parsePlan reads, for traces and messages.
std::string describe(const Plan& plan);

} // namespace autoplay
