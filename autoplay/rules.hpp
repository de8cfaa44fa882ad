#pragma once
// What the game must give for a plan: the stars and coins of each game's
// result and the journey's bonus, kept apart from the game's own code so the
// child checks the game against the rules, not against itself.

#include <optional>
#include <string>

#include "autoplay/plan.hpp"

namespace autoplay {

// The five games in the order the hub numbers them in its journey order.
enum class Game { Luggage, Seat, Puzzle, Food, Energy };
constexpr int kGames = 5;

// The scene class that plays the game ("KemoFindBagScene").
const char* sceneClassOf(Game game);
// For messages: "the luggage game".
const char* nameOf(Game game);
// The game a scene class plays, or none.
std::optional<Game> gameOfScene(const std::string& sceneClass);

// Stars of the game's result when played by the plan: three unless the plan makes the game
// count something against the child (wrong drops in the find games, the energy game's hint).
int expectedStars(Game game, const Plan& plan);
// Coins the result adds for its stars.
int awardFor(int stars);
// The fixed journey bonus for the number of games finished.
int fixedBonus(int gamesFinished);
// The bonus percentage (1 to 20) that turns `before` into `shown`, or none: when several fit
// (small totals), the lowest.
std::optional<int> bonusPercent(int before, int shown);
// The total a percentage gives.
int withBonus(int before, int percent);

} // namespace autoplay
