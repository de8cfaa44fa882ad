#pragma once
// Time as the game sees it. The game clock is the director's: it advances only
// by ticks, in fixed steps when headless. The calendar seconds seed the
// random orders; they are injectable so tests can fix them.

#include <cstdint>
#include <functional>

namespace engine {

// Whole seconds of calendar time (what time(nullptr) gives on a real device).
int64_t calendarSeconds();

// Replaces the source of calendarSeconds; an empty function restores the real clock.
void setCalendarSecondsSource(std::function<int64_t()> source);

// Seconds of game time since the process started ticking (sum of all ticks).
double gameTime();

} // namespace engine
