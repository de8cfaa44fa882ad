// The dress-up shop: its cards and marks, buying at the prices with the
// stored money, the not-enough notice, choosing an owned skin, the sliding
// list, and closing.

#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "hub_support.hpp"

namespace {

using engine::Vec2;
using hub_test::button;
using hub_test::endsWith;
using hub_test::played;
using hub_test::press;
using hub_test::shownFile;
using hub_test::visit;
using hub_test::withoutLaunch;

constexpr int kDressButton = 5;
constexpr int kShopView = 620;
constexpr int kPanel = 621;
constexpr int kShopClose = 622;
constexpr int kNoticeClose = 663;

std::shared_ptr<KemoChooseScene> visitWithShopOpen(harness::Game& game, int money) {
  dm_write("money", money);
  auto hub = visit(game, 1);
  press(game, *button(hub.get(), kDressButton));
  return hub;
}

engine::Node* list(const KemoChooseScene& hub) {
  return hub.shopView ? hub.shopView->container().get() : nullptr;
}

std::string backgroundFile(const KemoChooseScene& hub) {
  auto background = hub.getChildByTag<engine::Sprite>(600);
  return background ? shownFile(*background) : "";
}

// The digits of the money display, left to right, as their picture names end.
std::vector<Vec2> digitPlaces(const KemoChooseScene& hub, int count) {
  std::vector<Vec2> places;
  for (int i = 0; i < count; ++i) {
    auto digit = hub.getChildByTag(500 + i);
    places.push_back(digit ? digit->position() : Vec2(-1, -1));
  }
  return places;
}

TEST(Shop, AFreshInstallShowsTheBasicTrainInUseAndTheOthersForSale) {
  harness::Game game(withoutLaunch());
  auto hub = visitWithShopOpen(game, 0);
  ASSERT_TRUE(hub->dressOpen);
  EXPECT_TRUE(hub->shopListActive);
  EXPECT_EQ(dm_readint("trainBuyed1"), 1);
  EXPECT_EQ(hub->ownedFlags, (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(game.child(kPanel));
  EXPECT_TRUE(button(hub.get(), kShopClose));
  ASSERT_TRUE(hub->shopView);
  EXPECT_EQ(game.child(kShopView), hub->shopView);
  EXPECT_EQ(hub->shopView->viewSize(), engine::Size(1024, 768));
  EXPECT_EQ(hub->shopView->contentSize(), engine::Size(1350, 768));
  EXPECT_EQ(hub->shopView->direction(), engine::ScrollView::Direction::Horizontal);

  auto* cards = list(*hub);
  ASSERT_TRUE(cards);
  const char* const cardFiles[3] = {"du_basic_buyed.png", "du_xingkong.png", "du_senlin.png"};
  const Vec2 frames[3] = {{237, 265}, {686, 265}, {1135, 265}};
  // The train pictures (220 by 110) by their top-left corners (155, 345), (555, 345), (995, 345).
  const Vec2 trains[3] = {{265, 290}, {665, 290}, {1105, 290}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("card " + std::to_string(k));
    const float x = 450.0f * static_cast<float>(k);
    ASSERT_TRUE(cards->getChildByTag(622 + k));
    EXPECT_EQ(cards->getChildByTag(622 + k)->position(), Vec2(x + 224, 376));
    ASSERT_TRUE(hub->shopCards[k]);
    EXPECT_EQ(hub->shopCards[k]->tag(), 625 + k);
    EXPECT_EQ(hub->shopCards[k]->position(), Vec2(x + 230, 449));
    EXPECT_TRUE(endsWith(shownFile(*hub->shopCards[k]), cardFiles[k]));
    EXPECT_EQ(cards->getChildByTag(628 + k)->position(), frames[k]);
    EXPECT_EQ(cards->getChildByTag(631 + k)->position(), trains[k]);
    EXPECT_EQ(hub->inUseMarks[k]->position(), Vec2(x + 226, 186));
    EXPECT_EQ(hub->inUseMarks[k]->isVisible(), k == 0);
    EXPECT_EQ(hub->ownedMarks[k]->tag(), 637);
    EXPECT_EQ(hub->ownedMarks[k]->position(), Vec2(x + 207, 189));
    EXPECT_FALSE(hub->ownedMarks[k]->isVisible());
    if (k == 0) {
      EXPECT_FALSE(cards->getChildByTag(650));
    } else {
      ASSERT_TRUE(button(cards, 650 + k));
      EXPECT_EQ(button(cards, 650 + k)->position(), Vec2(x + 233, 177));
    }
  }
  // The map stays under the shop: its close timer is off.
  game.advance(20);
  EXPECT_TRUE(hub->mapShown);
}

struct PurchaseCase {
  const char* name;
  int skin;
  int money;
  bool bought;

  friend std::ostream& operator<<(std::ostream& out, const PurchaseCase& c) {
    return out << c.name;
  }
};

class Purchase : public testing::TestWithParam<PurchaseCase> {};

TEST_P(Purchase, CostsThePriceOwnsTheSkinAndPutsItInUseOrShowsTheNotice) {
  const PurchaseCase& c = GetParam();
  const int price = c.skin == 1 ? 2000 : 5000;
  harness::Game game(withoutLaunch());
  auto hub = visitWithShopOpen(game, c.money);
  const size_t before = game.audio().size();
  press(game, *button(list(*hub), 650 + c.skin));
  EXPECT_TRUE(played(game, "trainGame/music/button.mp3", before));

  if (c.bought) {
    const int left = c.money - price;
    EXPECT_EQ(dm_readint("money"), left);
    EXPECT_EQ(dm_readint("trainBuyed" + std::to_string(c.skin + 1)), 1);
    EXPECT_EQ(dm_readint("trainKind"), c.skin);
    EXPECT_FALSE(hub->notEnoughShown);
    EXPECT_FALSE(list(*hub)->getChildByTag(650 + c.skin));
    EXPECT_TRUE(endsWith(shownFile(*hub->shopCards[c.skin]),
                         c.skin == 1 ? "du_xingkong_buyed.png" : "du_senlin_buyed.png"));
    EXPECT_EQ(hub->shopCards[c.skin]->tag(), 625 + c.skin);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(hub->inUseMarks[k]->isVisible(), k == c.skin);
    EXPECT_TRUE(hub->ownedMarks[0]->isVisible());
    // The carriage behind the map is redrawn for the new skin, its seats a step lower.
    EXPECT_TRUE(endsWith(backgroundFile(*hub), c.skin == 1 ? "bg2.png" : "bg3.png"));
    EXPECT_EQ(hub->chairZBase, 0);
    for (int s = 0; s < 4; ++s) {
      auto seat = hub->getChildByTag<engine::Sprite>(300 + s);
      EXPECT_TRUE(endsWith(shownFile(*seat), "left_chair" + std::to_string(c.skin) + ".png"));
      EXPECT_EQ(seat->localZOrder(), s);
    }
    // The money display, right-aligned, for the new value.
    const std::string digits = std::to_string(left);
    const int n = static_cast<int>(digits.size());
    EXPECT_EQ(hub->shownMoney, left);
    for (int i = 0; i < n; ++i) {
      auto digit = hub->getChildByTag<engine::Sprite>(500 + i);
      ASSERT_TRUE(digit);
      EXPECT_EQ(digit->position(), Vec2(974.0f - 27.0f * static_cast<float>(n - 1 - i), 710));
      EXPECT_TRUE(endsWith(shownFile(*digit), std::string("map_num") + digits[i] + ".png"));
    }
    EXPECT_FALSE(hub->getChildByTag(500 + n));
    EXPECT_EQ(hub->moneyTimes->position(), Vec2(974.0f - 27.0f * static_cast<float>(n), 714));
    EXPECT_EQ(hub->moneyIcon->position(), Vec2(927.0f - 27.0f * static_cast<float>(n), 714));
  } else {
    EXPECT_EQ(dm_readint("money"), c.money);
    EXPECT_EQ(dm_readint("trainBuyed2"), 0);
    EXPECT_EQ(dm_readint("trainBuyed3"), 0);
    EXPECT_EQ(dm_readint("trainKind"), 0);
    EXPECT_TRUE(hub->notEnoughShown);
    EXPECT_TRUE(played(game, "trainGame/music/noMoney.mp3", before));
    for (int tag : {661, 662, 663}) EXPECT_TRUE(game.child(tag)) << tag;
    EXPECT_FALSE(button(hub.get(), kShopClose)->isEnabled());
    EXPECT_FALSE(button(list(*hub), 651)->isEnabled());
    EXPECT_FALSE(button(list(*hub), 652)->isEnabled());

    // The disabled close button does not close the shop; the notice's own button does.
    press(game, *button(hub.get(), kShopClose));
    EXPECT_TRUE(hub->dressOpen);
    press(game, *button(hub.get(), kNoticeClose));
    EXPECT_FALSE(hub->notEnoughShown);
    for (int tag : {661, 662, 663}) EXPECT_FALSE(game.child(tag)) << tag;
    EXPECT_TRUE(button(hub.get(), kShopClose)->isEnabled());
    EXPECT_TRUE(button(list(*hub), 651)->isEnabled());
    EXPECT_TRUE(button(list(*hub), 652)->isEnabled());
    EXPECT_TRUE(hub->shopListActive);
  }
}

INSTANTIATE_TEST_SUITE_P(Prices, Purchase,
                         testing::Values(PurchaseCase{"starry_1999", 1, 1999, false},
                                         PurchaseCase{"starry_2000", 1, 2000, true},
                                         PurchaseCase{"forest_4999", 2, 4999, false},
                                         PurchaseCase{"forest_5000", 2, 5000, true},
                                         PurchaseCase{"starry_from_10500", 1, 10500, true},
                                         PurchaseCase{"forest_from_10500", 2, 10500, true}),
                         hub_test::ByName());

TEST(Shop, ThePriceIsCheckedAgainstTheStoredMoneyNotTheDisplay) {
  harness::Game game(withoutLaunch());
  auto hub = visitWithShopOpen(game, 100);
  ASSERT_EQ(hub->shownMoney, 100);
  dm_write("money", 2500); // earned elsewhere while the display still says 100
  press(game, *button(list(*hub), 651));
  EXPECT_FALSE(hub->notEnoughShown);
  EXPECT_EQ(dm_readint("money"), 500);
  EXPECT_EQ(hub->shownMoney, 500);
  EXPECT_EQ(dm_readint("trainKind"), 1);
}

TEST(Shop, TappingAnUnownedCardBuysItWithoutTheButtonClick) {
  harness::Game game(withoutLaunch());
  auto hub = visitWithShopOpen(game, 2000);
  const size_t before = game.audio().size();
  hub_test::tapBox(game, *hub->shopCards[1]);
  EXPECT_EQ(dm_readint("money"), 0);
  EXPECT_EQ(dm_readint("trainKind"), 1);
  EXPECT_FALSE(played(game, "trainGame/music/button.mp3", before));
}

TEST(Shop, ChoosingAnOwnedSkinRedrawsTheCarriageAndTheCardInUseDoesNothing) {
  harness::Game game(withoutLaunch());
  dm_write("trainBuyed2", 1);
  dm_write("trainBuyed3", 1);
  auto hub = visitWithShopOpen(game, 0);
  ASSERT_EQ(hub->ownedFlags, (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(hub->inUseMarks[0]->isVisible());
  EXPECT_TRUE(hub->ownedMarks[1]->isVisible());

  hub_test::tapBox(game, *hub->shopCards[2]);
  EXPECT_EQ(dm_readint("trainKind"), 2);
  EXPECT_TRUE(endsWith(backgroundFile(*hub), "game_choose_bg3.png"));
  EXPECT_TRUE(hub->inUseMarks[2]->isVisible());
  EXPECT_FALSE(hub->inUseMarks[0]->isVisible());
  EXPECT_TRUE(hub->ownedMarks[0]->isVisible());
  EXPECT_FALSE(hub->ownedMarks[2]->isVisible());
  for (int s = 0; s < 4; ++s) {
    auto seat = hub->getChildByTag<engine::Sprite>(400 + s);
    EXPECT_TRUE(endsWith(shownFile(*seat), "right_chair2.png"));
    EXPECT_EQ(seat->localZOrder(), s);
  }
  // The passengers keep their places, now over their seats.
  for (const auto& passenger : hub->seatedSprites) EXPECT_TRUE(passenger->parent());

  auto background = hub->getChildByTag(600);
  hub_test::tapBox(game, *hub->shopCards[2]);
  EXPECT_EQ(hub->getChildByTag(600), background);
  EXPECT_EQ(dm_readint("trainKind"), 2);

  hub_test::tapBox(game, *hub->shopCards[0]);
  EXPECT_EQ(dm_readint("trainKind"), 0);
  EXPECT_TRUE(endsWith(backgroundFile(*hub), "game_choose_bg.png"));
}

// Where a tagged child of the hub stands in its drawing order (-1 when it is not there).
int drawnAt(const KemoChooseScene& hub, int tag) {
  const auto& children = hub.children();
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i]->tag() == tag) return static_cast<int>(i);
  return -1;
}

// A new skin's carriage is drawn where the old one was: the progress bar, its "60 s" and its
// little train stay over it, on a journey's visit and on a new journey's START alike.
TEST(Shop, ANewSkinsCarriageStaysUnderTheProgressBar) {
  constexpr int kBackground = 600, kProgressBar = 1, kBarTrain = 2;
  for (const bool newJourney : {false, true}) {
    SCOPED_TRACE(newJourney ? "a new journey, then START" : "a journey's visit");
    harness::Game game(withoutLaunch());
    dm_write("trainBuyed2", 1);
    std::shared_ptr<KemoChooseScene> hub;
    if (newJourney) {
      platform = 0;
      gFirst = 0;
      game.start(KemoChooseScene::createScene(true));
      hub = game.layer<KemoChooseScene>();
      // The new journey's shop takes card taps once it has been closed and opened again.
      press(game, *button(hub.get(), kShopClose));
      press(game, *button(hub.get(), kDressButton));
    } else {
      hub = visitWithShopOpen(game, 0);
    }
    hub_test::tapBox(game, *hub->shopCards[1]);
    ASSERT_EQ(dm_readint("trainKind"), 1);
    press(game, *button(hub.get(), kShopClose));
    if (newJourney) {
      game.tap(108.5f, 376.5f);
      game.frame();
      ASSERT_FALSE(newPersent1) << "START did not start the journey";
    }
    game.advance(0.5);
    ASSERT_TRUE(endsWith(backgroundFile(*hub), "game_choose_bg2.png"));
    const int background = drawnAt(*hub, kBackground);
    ASSERT_GE(background, 0);
    EXPECT_LT(background, drawnAt(*hub, kProgressBar));
    EXPECT_LT(background, drawnAt(*hub, kBarTrain));
    EXPECT_EQ(hub->getChildByTag(kBackground)->localZOrder(), 0);
  }
}

// The pixels of a design rectangle, row by row.
std::vector<uint32_t> pixelsIn(harness::Game& game, const engine::Rect& area) {
  game.runner().renderFrame();
  std::vector<uint32_t> pixels;
  for (float y = area.minY() + 0.5f; y < area.maxY(); y += 1)
    for (float x = area.minX() + 0.5f; x < area.maxX(); x += 1)
      pixels.push_back(game.runner().pixelAt({x, y}));
  return pixels;
}

// What hiding the node changes in the area.
size_t changedByHiding(harness::Game& game, engine::Node& node, const engine::Rect& area) {
  const auto shown = pixelsIn(game, area);
  node.setVisible(false);
  const auto hidden = pixelsIn(game, area);
  node.setVisible(true);
  size_t changed = 0;
  for (size_t i = 0; i < shown.size(); ++i) changed += shown[i] != hidden[i];
  return changed;
}

// The open shop's panel leaves the map's dress-up button whole (it does not cut it in half),
// and where it lies nothing of the map behind it shows through between the cards.
TEST(Shop, ThePanelLeavesTheDressUpButtonWholeAndHidesTheMapBehindTheCards) {
  harness::Game game(withoutLaunch());
  auto hub = visitWithShopOpen(game, 0);
  game.advance(0.5);
  auto panel = hub->getChildByTag(kPanel);
  auto dressUp = button(hub.get(), kDressButton);
  ASSERT_TRUE(panel && dressUp);
  const engine::Rect box = dressUp->boundingBox();
  const bool leftWhole = changedByHiding(game, *panel, box) == 0;
  const bool coveredWhole = changedByHiding(game, *dressUp, box) == 0;
  EXPECT_TRUE(leftWhole || coveredWhole) << "the panel cuts the dress-up button";

  // The map's pictures under the panel: hiding them all changes nothing between the cards.
  const engine::Rect cards{0, 110, 1024, 530};
  const auto withMap = pixelsIn(game, cards);
  std::vector<engine::NodePtr> hidden;
  for (const auto& child : hub->children()) {
    if (child->localZOrder() >= panel->localZOrder() || !child->isVisible()) continue;
    child->setVisible(false);
    hidden.push_back(child);
  }
  const auto withoutMap = pixelsIn(game, cards);
  for (const auto& child : hidden) child->setVisible(true);
  size_t showingThrough = 0;
  for (size_t i = 0; i < withMap.size(); ++i) showingThrough += withMap[i] != withoutMap[i];
  EXPECT_EQ(showingThrough, 0u) << "pixels of the map show through the shop";
}

TEST(Shop, ACardDrawnAsOwnedIsNeverChargedFor) {
  // Any non-zero mark in the store draws the card as owned, without a buy
  // button; tapping it chooses the skin and costs nothing.
  harness::Game game(withoutLaunch());
  dm_write("trainBuyed2", 2);
  auto hub = visitWithShopOpen(game, 5000);
  ASSERT_TRUE(endsWith(shownFile(*hub->shopCards[1]), "du_xingkong_buyed.png"));
  ASSERT_FALSE(list(*hub)->getChildByTag(651));
  hub_test::tapBox(game, *hub->shopCards[1]);
  EXPECT_EQ(dm_readint("money"), 5000);
  EXPECT_EQ(dm_readint("trainKind"), 1);
  EXPECT_TRUE(hub->inUseMarks[1]->isVisible());
  EXPECT_TRUE(endsWith(backgroundFile(*hub), "game_choose_bg2.png"));
}

// Two fingers let go in the same frame, on the buy button and on the buy
// button or the card: the skin is paid for once.
TEST(Shop, TwoFingersAtOnceBuyTheSkinOnce) {
  for (bool secondOnCard : {false, true}) {
    SCOPED_TRACE(secondOnCard ? "button and card" : "button twice");
    harness::Game game(withoutLaunch());
    auto hub = visitWithShopOpen(game, 4500);
    const Vec2 buy = harness::Game::centreOf(*button(list(*hub), 651));
    const engine::Rect card = hub->shopCards[1]->boundingBox();
    const Vec2 second = secondOnCard ? Vec2(card.midX(), card.midY()) : buy;
    game.runner().touchBegan(buy, 0);
    game.runner().touchBegan(second, 1);
    game.runner().touchEnded(buy, 0);
    game.runner().touchEnded(second, 1);
    game.frame();
    EXPECT_EQ(dm_readint("money"), 2500);
    EXPECT_EQ(dm_readint("trainBuyed2"), 1);
    EXPECT_EQ(hub->shownMoney, 2500);
  }
}

TEST(ShopList, ADragSelectsNothingAndLaterTapsAllowForTheSlide) {
  harness::Game game(withoutLaunch());
  dm_write("trainBuyed2", 1);
  dm_write("trainBuyed3", 1);
  auto hub = visitWithShopOpen(game, 0);

  // Lifted on the starry card right after sliding the list to the left.
  game.drag({700, 449}, {400, 449});
  const float offset = hub->shopView->contentOffset().x;
  ASSERT_LT(offset, -250);
  EXPECT_EQ(dm_readint("trainKind"), 0);

  // A still tap afterwards: the forest card, now on the right of the screen.
  game.advance(0.2);
  EXPECT_FALSE(hub->scrolling);
  game.tap(1130 + offset, 449);
  game.frame();
  EXPECT_EQ(dm_readint("trainKind"), 2);
}

// A finger that slid the list is a drag however long it rests before lifting:
// it neither buys nor chooses the card it ends on.
TEST(ShopList, AFingerThatSlidTheListNeverBuysHoweverLongItRests) {
  struct Case {
    const char* name;
    std::vector<Vec2> path; // ends on the starry card, for sale, or on its buy button
  };
  const Case cases[] = {
      {"slid 150 points", {{836, 449}, {760, 449}, {686, 449}}},
      {"slid away and back", {{686, 449}, {500, 449}, {386, 449}, {500, 449}, {686, 449}}},
      {"dragged against the end of the list", {{300, 449}, {500, 449}, {686, 449}}},
      {"slid away and back onto the buy button", {{683, 300}, {500, 300}, {600, 240}, {683, 177}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Game game(withoutLaunch());
    auto hub = visitWithShopOpen(game, 4500);
    game.touchBegan(c.path.front().x, c.path.front().y);
    for (size_t i = 1; i < c.path.size(); ++i) game.touchMoved(c.path[i].x, c.path[i].y);
    game.advance(0.5);
    ASSERT_FALSE(hub->scrolling);
    const engine::Rect starry = hub->shopCards[1]->boundingBox();
    const Vec2 buy = harness::Game::centreOf(*button(list(*hub), 651));
    ASSERT_TRUE(starry.containsPoint(c.path.back() - hub->shopView->contentOffset()) ||
                buy.distance(c.path.back()) < 10);
    game.touchEnded(c.path.back().x, c.path.back().y);
    game.advance(0.2);
    EXPECT_EQ(dm_readint("money"), 4500);
    EXPECT_EQ(dm_readint("trainBuyed2"), 0);
    EXPECT_FALSE(hub->notEnoughShown);
  }
}

// Taps still count when they rest: a finger that only trembled, and a second
// finger lifted at least a tenth of a second after the first one's last slide.
TEST(ShopList, ATapCountsATenthOfASecondAfterTheListLastMoved) {
  struct Case {
    const char* name;
    double restAfterSlide;
    bool chosen;
  };
  const Case cases[] = {{"lifted while the list still slides", 0.05, false},
                        {"lifted a little later", 0.15, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Game game(withoutLaunch());
    dm_write("trainBuyed2", 1);
    auto hub = visitWithShopOpen(game, 0);
    auto& runner = game.runner();
    runner.touchBegan({250, 200}, 0); // the first finger slides the list
    game.frame();
    runner.touchBegan({686, 449}, 1); // the second rests on the starry card
    game.frame();
    for (float x : {230.0f, 210.0f, 200.0f}) {
      runner.touchMoved({x, 200}, 0);
      game.frame();
    }
    EXPECT_TRUE(hub->scrolling);
    ASSERT_LT(hub->shopView->contentOffset().x, -30);
    game.advance(c.restAfterSlide);
    runner.touchEnded({686, 449}, 1);
    game.frame();
    EXPECT_EQ(dm_readint("trainKind"), c.chosen ? 1 : 0);
    runner.touchEnded({200, 200}, 0);
    game.frame();
  }

  // A trembling finger moves the list not at all and taps.
  harness::Game game(withoutLaunch());
  dm_write("trainBuyed2", 1);
  auto hub = visitWithShopOpen(game, 0);
  game.touchBegan(686, 449);
  game.touchMoved(690, 452);
  game.touchMoved(684, 447);
  game.advance(0.5);
  game.touchEnded(688, 449);
  EXPECT_EQ(dm_readint("trainKind"), 1);
}

TEST(Shop, ClosingItStartsTheMapsTenSecondsAgain) {
  harness::Game game(withoutLaunch());
  auto hub = visitWithShopOpen(game, 0);
  game.advance(15);
  ASSERT_TRUE(hub->mapShown);
  press(game, *button(hub.get(), kShopClose));
  const double closed = game.now();
  EXPECT_FALSE(hub->dressOpen);
  EXPECT_FALSE(hub->shopListActive);
  EXPECT_FALSE(hub->shopView);
  for (int tag : {kShopView, kPanel, kShopClose}) EXPECT_FALSE(game.child(tag)) << tag;
  EXPECT_TRUE(hub->narrationDone);
  EXPECT_TRUE(button(hub.get(), kDressButton)->isEnabled());
  game.advance(closed + 9.9 - game.now());
  EXPECT_TRUE(hub->mapShown);
  game.advance(0.2);
  EXPECT_TRUE(hub->inStation);
}

TEST(Shop, ALegTimeOutClosesItWithTheMap) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1);
  const double entry = game.now();
  game.advance(50);
  hub_test::press(game, *button(hub.get(), 4)); // the map again
  press(game, *button(hub.get(), kDressButton));
  ASSERT_TRUE(hub->dressOpen);
  game.advance(entry + 60.5 - game.now());
  EXPECT_EQ(platform, 2);
  EXPECT_FALSE(hub->dressOpen);
  EXPECT_FALSE(game.child(kShopView));
  EXPECT_TRUE(hub->mapShown);
  ASSERT_TRUE(button(hub.get(), kDressButton));
  EXPECT_TRUE(button(hub.get(), kDressButton)->isEnabled());
}

struct MoneyCase {
  const char* name;
  int money;
  std::vector<Vec2> digits;
  Vec2 times;
  Vec2 coin;

  friend std::ostream& operator<<(std::ostream& out, const MoneyCase& c) { return out << c.name; }
};

class MoneyDisplay : public testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyDisplay, IsRightAligned) {
  const MoneyCase& c = GetParam();
  harness::Game game(withoutLaunch());
  dm_write("money", c.money);
  auto hub = visit(game, 0);
  EXPECT_EQ(hub->shownMoney, c.money);
  EXPECT_EQ(digitPlaces(*hub, static_cast<int>(c.digits.size())), c.digits);
  EXPECT_FALSE(hub->getChildByTag(500 + static_cast<int>(c.digits.size())));
  EXPECT_EQ(hub->moneyTimes->position(), c.times);
  EXPECT_EQ(hub->moneyIcon->position(), c.coin);
}

INSTANTIATE_TEST_SUITE_P(
    Values, MoneyDisplay,
    testing::Values(MoneyCase{"nothing", 0, {{974, 710}}, {947, 714}, {900, 714}},
                    MoneyCase{"five_digits",
                              12345,
                              {{866, 710}, {893, 710}, {920, 710}, {947, 710}, {974, 710}},
                              {839, 714},
                              {792, 714}}),
    hub_test::ByName());

// Saved money can only go below nothing by editing the store: the child sees 0 coins, and no
// picture of a minus sign is asked for.
TEST(MoneyDisplay, SavedMoneyBelowNothingShowsAsNothing) {
  for (const int debt : {-1, -250, INT32_MIN}) {
    SCOPED_TRACE(debt);
    harness::Game game(withoutLaunch());
    dm_write("money", debt);
    auto hub = visit(game, 0);
    EXPECT_EQ(hub->shownMoney, 0);
    auto digit = hub->getChildByTag<engine::Sprite>(500);
    ASSERT_TRUE(digit);
    EXPECT_TRUE(endsWith(shownFile(*digit), "map_num0.png"));
    EXPECT_EQ(digit->position(), Vec2(974, 710));
    EXPECT_FALSE(hub->getChildByTag(501));
    EXPECT_FALSE(game.log().contains("map_num-"));
    EXPECT_FALSE(game.log().contains("image not found"));
    EXPECT_EQ(dm_readint("money"), debt) << "what is saved is left alone";
  }
}

TEST(MoneyDisplay, ReopeningTheMapReusesTheDigitsItHas) {
  harness::Game game(withoutLaunch());
  dm_write("money", 350);
  auto hub = visit(game, 0);
  auto first = hub->getChildByTag(500);
  game.advance(10.5);
  ASSERT_TRUE(hub->inStation);
  EXPECT_FALSE(first->isVisible());
  press(game, *button(hub.get(), 4));
  EXPECT_EQ(hub->getChildByTag(500), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(hub->moneyIcon->isVisible());
}

} // namespace

// The notice shows the real money as a stack beside the full stack the train costs.
struct ShortCase {
  const char* name;
  int skin;
  int money;
  int ownCoins; // of the eight the price stands for
};

// How the row reads in the test's name.
void PrintTo(const ShortCase& row, std::ostream* out) { *out << row.name; }

class NotEnoughPicture : public testing::TestWithParam<ShortCase> {};

TEST_P(NotEnoughPicture, StacksTheRealCoinsAgainstThePrice) {
  const ShortCase& c = GetParam();
  harness::Game game(withoutLaunch());
  auto hub = visitWithShopOpen(game, c.money);
  press(game, *button(list(*hub), 650 + c.skin));
  ASSERT_TRUE(hub->notEnoughShown);
  auto own = game.child(664);
  auto price = game.child(665);
  ASSERT_TRUE(own);
  ASSERT_TRUE(price);
  EXPECT_EQ(own->children().size(), static_cast<size_t>(c.ownCoins));
  ASSERT_EQ(price->children().size(), 8u);
  // Coins stand on one floor, each a step above the last, the child's on the left.
  for (size_t i = 0; i < price->children().size(); ++i) {
    EXPECT_EQ(price->children()[i]->position(), Vec2(574, 300 + 14.0f * static_cast<float>(i)));
    if (i < own->children().size()) {
      EXPECT_EQ(own->children()[i]->position(), Vec2(418, 300 + 14.0f * static_cast<float>(i)));
    }
  }
  press(game, *button(hub.get(), kNoticeClose));
  EXPECT_FALSE(game.child(664));
  EXPECT_FALSE(game.child(665));
}

INSTANTIATE_TEST_SUITE_P(Money, NotEnoughPicture,
                         testing::Values(ShortCase{"nothing", 1, 0, 0},
                                         ShortCase{"a_few_coins_show_one", 1, 40, 1},
                                         ShortCase{"275_of_2000", 1, 275, 1},
                                         ShortCase{"half_of_2000", 1, 1000, 4},
                                         ShortCase{"half_of_5000", 2, 2500, 4},
                                         ShortCase{"1999_is_never_the_full_stack", 1, 1999, 7},
                                         ShortCase{"3000_of_5000", 2, 3000, 5}),
                         hub_test::ByName());
