#pragma once
// The day's play, counted in game seconds: time in the background and behind
// the parents' corner does not count, nor time asleep in the depot. The count
// is kept per local day in the store (written every few seconds of play), so
// a restart on the same day goes on from it. Two minutes before the parent's
// daily limit the train yawns in a corner of the screen and says it is nearly
// bedtime. Once the limit is reached, the game being played ends as usual, its
// result is shown and saved, and the next time the hub (or the title) would
// show between two stops, the train goes to sleep in the depot instead, the
// journey's coins saved as it does. At the end of the route the journey's
// result still comes first, with its bonus. A new day wakes it.

#include <cstdint>
#include <string>

#include "engine/scene.hpp"

namespace journey {

// Starts counting; the game's start-up calls it once the store is open.
void installPlayClock();
// Reads the limit and the day's count again (the parent changed a setting, or reset).
void refreshPlayClock();
// Another child plays now: its own count of the day, and asleep or not by it.
void childChanged();
// Today's play so far, in seconds, counted and not yet written included.
double playedTodaySeconds();
// The limit is set and today's play has reached it.
bool playLimitReached();
// Where a child goes once chosen: its journey in the hub, or the depot once its day's play
// is over.
engine::ScenePtr sceneForChild();

// The yawning train shown over the running scene a little before the limit.
inline constexpr const char* kBedtimePicture = "trainGame/parents/bedtime_train.png";
inline constexpr const char* kBedtimeVoice = "trainGame/music/parents_bedtime.mp3";
inline constexpr int kBedtimeTag = 9100;
inline constexpr double kBedtimeWarningSeconds = 120;

} // namespace journey
