#pragma once
// Shared by the parents' corner tests: holding the quiet button, passing the
// gate as a grown-up would (or failing it as a child would), and starting the
// game again on the same saved progress.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_delegate.hpp"
#include "harness/harness.hpp"
#include "scenes/parents/corner_button.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "store/kv_store.hpp"

namespace parents_test {

using parents::ParentsCorner;

inline ParentsCorner* corner() { return ParentsCorner::current(); }

// A finger on the quiet button for that long, then lifted (or not).
inline void holdCornerButton(harness::Game& game, double seconds = 3.1, bool lift = true) {
  game.touchBegan(parents::kCornerButtonPoint.x, parents::kCornerButtonPoint.y);
  game.advance(seconds);
  if (lift) game.touchEnded(parents::kCornerButtonPoint.x, parents::kCornerButtonPoint.y);
}

inline void tapButton(harness::Game& game, int tag) {
  ASSERT_TRUE(corner()) << "no corner is open";
  auto box = corner()->button(tag);
  ASSERT_TRUE(box) << "no button " << tag << " on this page";
  game.tapNode(*box);
}

// The index of a gate choice that is, or is not, the answer.
inline int gateChoice(bool right) {
  const auto& choices = corner()->gateChoices();
  for (size_t i = 0; i < choices.size(); ++i)
    if ((choices[i] == corner()->gateAnswer()) == right) return static_cast<int>(i);
  ADD_FAILURE() << "no such choice";
  return 0;
}

// Holds the button and answers the gate right: the settings page is up.
inline void openSettings(harness::Game& game) {
  holdCornerButton(game);
  ASSERT_TRUE(corner());
  tapButton(game, ParentsCorner::kGateChoiceTag + gateChoice(true));
  ASSERT_TRUE(corner());
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::Settings);
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The saved progress of a game that has ended, to start another on.
inline std::string savedStore(const harness::Game& game) {
  return readFile(game.dataDir() / "dataset.dat");
}

// The game started again on a saved store, `calendarBase` the calendar at its start.
inline std::unique_ptr<harness::Game> restartOn(const std::string& store, int64_t calendarBase) {
  auto game = std::make_unique<harness::Game>(harness::withoutLaunch(calendarBase));
  dm_close();
  {
    std::ofstream out(game->dataDir() / "dataset.dat", std::ios::binary | std::ios::trunc);
    out << store;
  }
  game->runner().launch(game->app());
  game->frame();
  return game;
}

} // namespace parents_test
