// The generated placeholder pack holds every picture the scenes ask for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/scene_names.hpp"
#include "harness/harness.hpp"
#include "named_scene_printer.hpp"
#include "store/game_state.hpp"

namespace {

class EveryScene : public testing::TestWithParam<NamedScene> {};

TEST_P(EveryScene, RunsOnThePackWithoutMissingArt) {
  harness::Game game(harness::withoutLaunch());
  const NamedScene& named = GetParam();
  // The results scene shows the journey result too.
  for (const int result : {1, 20}) {
    sceneNum = result;
    game.start(named.create());
    game.advance(20);
    for (const auto& line : game.log().lines())
      EXPECT_THAT(line, testing::Not(testing::HasSubstr("image not found"))) << named.className;
  }
}

INSTANTIATE_TEST_SUITE_P(Pack, EveryScene, testing::ValuesIn(namedScenes()),
                         [](const testing::TestParamInfo<NamedScene>& param) {
                           return std::string(param.param.shortName);
                         });

} // namespace
