#pragma once
// A simulated child who plays a whole journey for real: it looks at the
// screen (pictures, their places, the digits of a sum as drawn), waits for the
// game as a child does and answers with its finger through real touches. On
// the way it checks what the game gives back: each stop starts the game the
// journey order says, each result shows the stars the rules give for its
// plan, and the journey's money is shown and saved as the award and bonus
// rules say. At the end it tries to buy a train skin in the shop.

#include <iosfwd>
#include <memory>
#include <string>

#include "autoplay/plan.hpp"

namespace autoplay {

class Autoplayer {
public:
  // `trace`, when given, gets one line per action and per check.
  Autoplayer(Plan plan, std::ostream* trace);
  ~Autoplayer();
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  // Starts watching: call before the game's first frame. It ends the game's main loop when
  // the journey is played and checked, or at the first thing that is not as the rules say.
  void start();

  bool finished() const;       // the whole journey and the shop were played and checked
  std::string failure() const; // what was expected and what was seen; empty when none

  // The program's exit status after the run: 0 when finished, 1 otherwise, with the reason
  // written to `errors`.
  int verdict(std::ostream& errors) const;

private:
  struct Child;
  std::unique_ptr<Child> child_;
};

} // namespace autoplay
