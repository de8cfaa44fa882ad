// What each play draws from the calendar second: three different colours, the
// three characters once each, four different bags with the asked one first,
// the dotted orange bag kept off the rack when orange is asked, and the
// pictures and voices that go with them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/sprite.hpp"
#include "luggage_support.hpp"

namespace {

using namespace luggage_test;

// Bag and colour numbers share one scale: bag n answers colour n for 0 to 10. Bag 11 has no colour
// of its own, so it can stand on the rack but is never the asked one.
constexpr int kOrange = 1;
constexpr int kDotted = 11;

bool has(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A texture's path from "trainGame/" on, as the game names its files.
std::string assetName(const std::string& fullPath) {
  const auto at = fullPath.find("trainGame/");
  return at == std::string::npos ? fullPath : fullPath.substr(at);
}

// A node that is no sprite, or a sprite without a texture, gives an empty string. The comparison
// then fails as an ordinary mismatch instead of dereferencing null.
std::string pictureOf(const engine::Node& node) {
  auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
  if (!sprite || !sprite->texture()) return "";
  return assetName(sprite->texture()->path());
}

// The first question as the draw rules give it for a calendar second: the
// colour, then three more bags, the dotted one left out only when orange is asked.
struct PlainDraw {
  // From 0 to 10, so the dotted bag is never asked.
  int colour;
  // In the order drawn, which the tests compare along with the values.
  std::vector<int> others;
};

// Works out the expected draw independently of the scene, so the tests can compare the two. It
// reseeds the process-wide lrand48 generator on each call, so whatever draws from that generator
// afterwards continues from this state.
PlainDraw plainDraw(int64_t second) {
  srand48(static_cast<long>(second));
  const int colour = static_cast<int>(lrand48() % 11);
  std::vector<int> candidates;
  for (int bag = 0; bag <= kDotted; ++bag)
    if (bag != colour && !(bag == kDotted && colour == kOrange)) candidates.push_back(bag);
  // Seeding again makes the first bag use the same random value as the colour. With a first value
  // of 21 the colour is 21 % 11 = 10, the candidates are 0 to 9 and 11, and index 21 % 11 = 10
  // picks bag 11. So unless orange is asked, the first extra bag is always colour + 1. With orange
  // there are ten candidates: 12 gives colour 1 and index 2, which is bag 3.
  srand48(static_cast<long>(second));
  std::vector<int> others;
  for (int i = 0; i < 3; ++i) {
    const size_t index = static_cast<size_t>(lrand48()) % candidates.size();
    others.push_back(candidates[index]);
    // Erasing keeps the rest in ascending order and shrinks the next modulus, so no bag comes
    // twice. Swapping with the last element instead would change which bags later indices pick.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return {colour, others};
}

// Searches upward from a fixed second, so every run finds the same one. The loop has no upper
// bound: a condition that no draw can meet would hang the program.
template <class Wanted> int64_t firstSecondWhere(Wanted wanted) {
  for (int64_t second = 1'800'000'000;; ++second)
    if (wanted(plainDraw(second))) return second;
}

// These constants are computed during static initialisation, before any test runs, so a search
// that never ends would show up as a program that never starts testing.
const int64_t kAsksOrange =
    firstSecondWhere([](const PlainDraw& d) { return d.colour == kOrange; });
const int64_t kAsksGrey = firstSecondWhere([](const PlainDraw& d) { return d.colour == 10; });
const int64_t kDrawsBothOrangeBags = firstSecondWhere([](const PlainDraw& d) {
  return d.colour != kOrange && has(d.others, kOrange) && has(d.others, kDotted);
});
const int64_t kDrawsTheDottedBag = firstSecondWhere([](const PlainDraw& d) {
  return d.colour != kOrange && !has(d.others, kOrange) && has(d.others, kDotted);
});

// Checks one question on the rack against the rules; returns its asked colour.
int checkQuestion(const harness::Game& game, const KemoFindBagScene& bag) {
  const auto& bags = bag.bagsOfQuestion();
  const int asked = bag.askedColours().front();
  EXPECT_GE(asked, 0);
  EXPECT_LE(asked, 10);
  EXPECT_EQ(bags.size(), 4u);
  EXPECT_EQ(bags.front(), asked);
  // A set drops duplicates, so equal sizes mean that all the bags differ.
  EXPECT_EQ(std::set<int>(bags.begin(), bags.end()).size(), bags.size());
  if (asked == kOrange) {
    EXPECT_FALSE(has(bags, kDotted)) << "bags " << testing::PrintToString(bags);
  }
  for (int each : bags) {
    EXPECT_GE(each, 0);
    EXPECT_LE(each, kDotted);
  }
  // The pictures on the rack are those bags, the asked one tagged 100.
  EXPECT_EQ(pictureOf(*game.child(kRightBagTag)),
            "trainGame/find_bag/find_bag_bag" + std::to_string(asked) + ".png");
  // The wrong bags carry tags 2, 3 and 4 in the order drawn: bags[1] is looked up under tag 2.
  for (size_t i = 1; i < bags.size(); ++i)
    EXPECT_EQ(pictureOf(*game.child(static_cast<int>(i) + 1)),
              "trainGame/find_bag/find_bag_bag" + std::to_string(bags[i]) + ".png");
  EXPECT_EQ(pictureOf(*bag.requestColour()),
            "trainGame/find_bag/find_bag_color" + std::to_string(asked) + ".png");
  EXPECT_THAT(game.effectsPlayed(), testing::Contains(voiceOf(asked)));
  const auto& record = bag.characters()[static_cast<size_t>(bag.charactersToCome().front())];
  // The waiting character shows the first frame of its own sad animation.
  EXPECT_EQ(pictureOf(*bag.standingCharacter()),
            "trainGame/find_bag/" + record.errorPrefix + "1.png");
  return asked;
}

class Draws : public testing::TestWithParam<int64_t> {};

// Plays all three questions through, answering each correctly at once. The colours are gathered in
// a set, so a repeated colour would leave fewer than three.
TEST_P(Draws, ThreeColoursThreeCharactersAndFourBagsEachTime) {
  harness::Game game(startingInScene(GetParam()));
  auto bag = startLuggage(game);
  ASSERT_TRUE(bag);
  EXPECT_THAT(bag->charactersToCome(), testing::UnorderedElementsAre(0, 1, 2));
  std::set<int> asked;
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForRequest(game, *bag) : waitForNextRequest(game, *bag));
    asked.insert(checkQuestion(game, *bag));
    // The character being served still counts, so the sizes are 3, 2 and 1.
    EXPECT_EQ(bag->charactersToCome().size(), 3u - static_cast<size_t>(question));
    dropOnCharacter(game, *rightBag(game));
  }
  EXPECT_EQ(asked.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(CalendarSeconds, Draws,
                         testing::Values(1'800'000'000, 1'800'000'001, 1'800'000'017, 1'800'003'600,
                                         kAsksOrange, kAsksGrey, kDrawsBothOrangeBags,
                                         kDrawsTheDottedBag));

// A plain TEST does not use the parameterised fixture. It is listed under Draws, while the cases
// above run as CalendarSeconds/Draws.
TEST(Draws, CharacterTableNamesTheThreeFriendsInOrder) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  const auto& table = bag->characters();
  ASSERT_EQ(table.size(), 3u);
  const char* names[] = {"lumiro", "quennet", "dobo"};
  for (size_t i = 0; i < 3; ++i) {
    const std::string name = names[i];
    EXPECT_EQ(table[i].errorPrefix, "find_bag_" + name + "/" + name + "_error/" + name + "_error");
    EXPECT_EQ(table[i].rightPrefix, "find_bag_" + name + "/" + name + "_right/" + name + "_right");
    EXPECT_EQ(table[i].errorFrames, 12);
    EXPECT_EQ(table[i].rightFrames, 15);
  }
  // Four points at one height, 256 apart.
  EXPECT_EQ(bag->rackStartPoints(),
            (std::vector<engine::Vec2>{{-896, 515}, {-640, 515}, {-384, 515}, {-128, 515}}));
}

// Compares the whole list in order, which holds only while the scene seeds from the given second
// and draws in the same steps as plainDraw.
TEST(Draws, OrangeAskedKeepsTheDottedBagAway) {
  harness::Game game(startingInScene(kAsksOrange));
  auto bag = startLuggage(game);
  const PlainDraw plain = plainDraw(kAsksOrange);
  EXPECT_EQ(bag->askedColours().front(), kOrange);
  std::vector<int> expected = {kOrange};
  expected.insert(expected.end(), plain.others.begin(), plain.others.end());
  EXPECT_EQ(bag->bagsOfQuestion(), expected);
  EXPECT_FALSE(has(bag->bagsOfQuestion(), kDotted));
}

TEST(Draws, DottedBagStandsWithOtherColoursAsDrawn) {
  harness::Game game(startingInScene(kDrawsTheDottedBag));
  auto bag = startLuggage(game);
  const PlainDraw plain = plainDraw(kDrawsTheDottedBag);
  std::vector<int> expected = {plain.colour};
  expected.insert(expected.end(), plain.others.begin(), plain.others.end());
  EXPECT_EQ(bag->bagsOfQuestion(), expected);
}

// Both orange bags are wrong when another colour is asked, so they may stand
// side by side; the draw keeps them as they came.
TEST(Draws, BothOrangeBagsStayAsDrawnWhenAnotherColourIsAsked) {
  harness::Game game(startingInScene(kDrawsBothOrangeBags));
  auto bag = startLuggage(game);
  const PlainDraw plain = plainDraw(kDrawsBothOrangeBags);
  std::vector<int> expected = {plain.colour};
  expected.insert(expected.end(), plain.others.begin(), plain.others.end());
  EXPECT_EQ(bag->bagsOfQuestion(), expected);
  EXPECT_TRUE(has(bag->bagsOfQuestion(), kOrange));
  EXPECT_TRUE(has(bag->bagsOfQuestion(), kDotted));
  ASSERT_TRUE(waitForRequest(game, *bag));
  int orangeOnTheRack = 0;
  for (const auto& each : bag->bagPictures()) {
    const std::string picture = pictureOf(*each);
    // Whole names are compared, so bag10.png cannot be mistaken for bag1.png.
    orangeOnTheRack += picture == "trainGame/find_bag/find_bag_bag1.png" ||
                               picture == "trainGame/find_bag/find_bag_bag11.png"
                           ? 1
                           : 0;
  }
  EXPECT_EQ(orangeOnTheRack, 2);
}

TEST(Draws, GreyIsAskedWithTheLastVoice) {
  harness::Game game(startingInScene(kAsksGrey));
  auto bag = startLuggage(game);
  ASSERT_TRUE(waitForRequest(game, *bag));
  EXPECT_EQ(bag->askedColours().front(), 10);
  EXPECT_THAT(game.effectsPlayed(), testing::Contains("trainGame/music/024.mp3"));
  EXPECT_EQ(pictureOf(*bag->requestColour()), "trainGame/find_bag/find_bag_color10.png");
}

TEST(Draws, HappyAndSadAnimationsRunAtTheirOwnPace) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  ASSERT_TRUE(waitForRequest(game, *bag));
  // Taken before any drop, while the front entry is the character being served. A wrong bag does
  // not move the queue on, so the same record serves both animations.
  const auto& record = bag->characters()[static_cast<size_t>(bag->charactersToCome().front())];
  auto frameOf = [](const engine::SpritePtr& sprite) {
    return sprite->spriteFrame() ? assetName(sprite->spriteFrame()->texture()->path())
                                 : std::string();
  };

  dropOnCharacter(game, *wrongBag(game));
  const auto shake = bag->sadAnimation();
  ASSERT_TRUE(shake);
  // 0.55 / 0.1 = 5.5 lands in the middle of a frame, so a small timing error cannot tip the check
  // into a neighbouring one.
  game.advance(0.55); // the sixth of twelve frames of 0.1 s
  EXPECT_EQ(frameOf(shake), "trainGame/find_bag/" + record.errorPrefix + "6.png");
  ASSERT_TRUE(waitForRequest(game, *bag, 1));
  game.advance(0.8);
  ASSERT_FALSE(bag->sadAnimation());

  dropOnCharacter(game, *rightBag(game));
  const auto happy = bag->happyAnimation();
  ASSERT_TRUE(happy);
  // 1.0 / 0.15 is about 6.7, so six frames are over and the seventh is showing.
  game.advance(1.0); // the seventh of fifteen frames of 0.15 s
  EXPECT_EQ(frameOf(happy), "trainGame/find_bag/" + record.rightPrefix + "7.png");
  // 2.3 s in total, just past the 15 × 0.15 = 2.25 s the animation lasts. The parent check below
  // shows that the sprite outlives its animation.
  game.advance(1.3); // ended on its last frame, still walking off
  EXPECT_EQ(frameOf(happy), "trainGame/find_bag/" + record.rightPrefix + "15.png");
  EXPECT_EQ(happy->parent(), bag.get());
}

} // namespace
