/*
 * Keeps two clocks: calendar seconds, read from the system or a replacement source, and game time,
 * which is the sum of the steps it is given.
 */
#include "engine/clock.hpp"

#include <ctime>

#include "clock_internal.hpp"

namespace engine {
namespace {

std::function<int64_t()>& source() {
  static std::function<int64_t()> s;
  return s;
}

double& totalGameTime() {
  static double t = 0;
  return t;
}

} // namespace

int64_t calendarSeconds() {
  // An empty function means the system clock, so setting an empty source brings it back.
  if (source()) return source()();
  return static_cast<int64_t>(std::time(nullptr));
}

void setCalendarSecondsSource(std::function<int64_t()> s) { source() = std::move(s); }

double gameTime() { return totalGameTime(); }

namespace detail {
void advanceGameTime(double seconds) { totalGameTime() += seconds; }
void resetGameTime() { totalGameTime() = 0; }
} // namespace detail

} // namespace engine
