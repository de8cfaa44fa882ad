// The manifest's sizes against the places the scenes put the pictures: what must not
// overlap does not, and what must fill a place fills it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/manifest.hpp"

namespace {

// Turns the picture sizes listed in the manifest into rectangles at fixed screen positions and
// tests how those rectangles lie to each other. No picture is opened, so a wrong size in the
// manifest shows here, while a wrong file does not. The positions are written out in each test, so
// a picture moved in a scene has to be moved here too. Coordinates are in points with y growing
// upwards, on a screen of 1024x768.
struct Box {
  double left, bottom, right, top;
};

// The point is the picture's centre. An unknown path records a failure and gives a box without
// area at that point, so the calling test can carry on; an ASSERT could not be used in a function
// that returns a value.
Box boxAt(const std::string& path, double x, double y, double scale = 1.0) {
  auto entry = assets::findAsset(path);
  EXPECT_TRUE(entry.has_value()) << path;
  if (!entry) return {x, y, x, y};
  double halfWidth = entry->width * scale / 2, halfHeight = entry->height * scale / 2;
  return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

// The comparisons are strict, so boxes that only share an edge do not overlap. The puzzle pieces
// depend on this: they meet edge to edge.
bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Touching the screen's edge still counts as being on the screen.
bool onScreen(const Box& box) {
  return box.left >= 0 && box.bottom >= 0 && box.right <= 1024 && box.top <= 768;
}

TEST(Layout, BackgroundsFillTheScreen) {
  for (const char* path :
       {"trainGame/start/start_bg.png", "trainGame/game_choose/game_choose_bg.png",
        "trainGame/game_choose/game_choose_bg2.png", "trainGame/game_choose/game_choose_bg3.png",
        "trainGame/game_choose/game_choose_bg1.png", "trainGame/dress_up_trains/du_background.png",
        "trainGame/supplementary_energy/energy_bgImg.png", "trainGame/find_bag/find_bag_bg.png",
        "trainGame/find_chair/find_chair_bg.png", "trainGame/find_food/find_food_bg.png",
        "trainGame/puzzle/puzzle_bg.png", "trainGame/wonderful/wonderful_bg.png"}) {
    auto entry = assets::findAsset(path);
    // Has to stop the test, not just record a failure, because the entry is read on the next
    // lines.
    ASSERT_TRUE(entry.has_value()) << path;
    EXPECT_EQ(entry->width, 1024) << path;
    EXPECT_EQ(entry->height, 768) << path;
  }
}

TEST(Layout, NumberPadKeysDoNotOverlap) {
  // Indexed by the number in the picture's file name, not by place on the pad: picture 0 stands in
  // the bottom row between 9 and 10.
  const double keys[12][2] = {{634, 124}, {485, 272}, {603, 272}, {715, 272},
                              {825, 271}, {478, 206}, {617, 206}, {747, 206},
                              {878, 206}, {470, 124}, {788, 124}, {927, 124}};
  std::vector<Box> boxes;
  for (int key = 0; key < 12; ++key) {
    std::string path =
        assets::expandPattern("trainGame/supplementary_energy/energy_num%d.png", key);
    boxes.push_back(boxAt(path, keys[key][0], keys[key][1]));
    EXPECT_TRUE(onScreen(boxes.back())) << key;
    // The selected picture must be as large as the normal one, so the overlap test on the normal
    // boxes holds for pressed keys too.
    auto selected = assets::findAsset(
        assets::expandPattern("trainGame/supplementary_energy/energy_select_num%d.png", key));
    ASSERT_TRUE(selected.has_value());
    auto normal = assets::findAsset(path);
    EXPECT_EQ(selected->width, normal->width);
    EXPECT_EQ(selected->height, normal->height);
  }
  // Starting b after a compares each pair once and no box with itself.
  for (int a = 0; a < 12; ++a)
    for (int b = a + 1; b < 12; ++b) EXPECT_FALSE(overlap(boxes[a], boxes[b])) << a << " " << b;
}

// The keys stand where the pad is painted, further apart towards the bottom; their sizes
// keep the same gutter between neighbours in a row and between the rows, so the pad reads as
// a grid.
TEST(Layout, NumberPadKeysKeepEvenGapsAsAGrid) {
  struct Key {
    int key;
    double x, y;
  };
  // Rows run from top to bottom and keys from left to right. The gaps below are taken between
  // neighbours in these lists, so another order would give meaningless or negative gaps.
  const std::vector<std::vector<Key>> rows = {
      {{1, 485, 272}, {2, 603, 272}, {3, 715, 272}, {4, 825, 271}},
      {{5, 478, 206}, {6, 617, 206}, {7, 747, 206}, {8, 878, 206}},
      {{9, 470, 124}, {0, 634, 124}, {10, 788, 124}, {11, 927, 124}},
  };
  auto boxOf = [](const Key& key) {
    return boxAt(assets::expandPattern("trainGame/supplementary_energy/energy_num%d.png", key.key),
                 key.x, key.y);
  };
  std::vector<double> gaps, rowGaps;
  for (size_t r = 0; r < rows.size(); ++r) {
    // Measures from one key's right edge to the next one's left edge, three gaps a row. Adding 1
    // to k, instead of taking 1 from the unsigned size, also keeps an empty row from wrapping
    // round.
    for (size_t k = 0; k + 1 < rows[r].size(); ++k)
      gaps.push_back(boxOf(rows[r][k + 1]).left - boxOf(rows[r][k]).right);
    // The first key stands for its whole row: key 1 is measured against key 5, and key 5 against
    // key 9.
    if (r + 1 < rows.size())
      rowGaps.push_back(boxOf(rows[r][0]).bottom - boxOf(rows[r + 1][0]).top);
  }
  for (double gap : gaps) EXPECT_NEAR(gap, gaps.front(), 1.0) << "a key's gutter in its row";
  // Row gaps are compared with the same sideways gap as the columns, with a little more room, so
  // the gutter has to match in both directions.
  for (double gap : rowGaps) EXPECT_NEAR(gap, gaps.front(), 1.5) << "the gutter between rows";
}

TEST(Layout, PuzzlePiecesTileTheBoardCells) {
  // Cell centres row by row from the top left, so piece k belongs at index k - 1. They stand 310
  // apart sideways and 230 apart in height, exactly one piece. The first piece ends at 202 + 155 =
  // 357, where the second begins at 512 - 155.
  const double cells[9][2] = {{202, 614}, {512, 614}, {822, 614}, {202, 384}, {512, 384},
                              {822, 384}, {202, 154}, {512, 154}, {822, 154}};
  for (const std::string name : {"sea", "rain", "flower", "valley", "plaza"}) {
    std::vector<Box> pieces;
    for (int k = 1; k <= 9; ++k) {
      std::string path =
          "trainGame/puzzle/" + name + "/puzzle_" + name + "_pic" + std::to_string(k) + ".png";
      auto entry = assets::findAsset(path);
      ASSERT_TRUE(entry.has_value()) << path;
      EXPECT_EQ(entry->width, 310) << path;
      EXPECT_EQ(entry->height, 230) << path;
      pieces.push_back(boxAt(path, cells[k - 1][0], cells[k - 1][1]));
    }
    for (int a = 0; a < 9; ++a)
      for (int b = a + 1; b < 9; ++b) EXPECT_FALSE(overlap(pieces[a], pieces[b]));
    // The finished picture covers the same area as the nine pieces together, 930x690, so it can
    // take their place without a jump.
    auto finished =
        assets::findAsset("trainGame/puzzle/" + name + "/puzzle_" + name + "_finish.png");
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->width, 3 * 310);
    EXPECT_EQ(finished->height, 3 * 230);
  }
  // The hint picture in the corner stays on the screen.
  EXPECT_TRUE(onScreen(boxAt("trainGame/puzzle/puzzle_dp/puzzle_dp1.png", 982, 726)));
}

TEST(Layout, BagsFitTheirRackPlaces) {
  // The four centres are 128, 384, 640 and 896, the middles of four equal strips of the screen.
  // Bag 0 stands in for all bags here; the loop below holds each bag's width under the 256 points
  // of a strip.
  std::vector<Box> places;
  for (int i = 0; i < 4; ++i)
    places.push_back(boxAt("trainGame/find_bag/find_bag_bag0.png", 128 + 256 * i, 515));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(overlap(places[i], places[i + 1]));
  for (int bag = 0; bag <= 11; ++bag) {
    auto entry =
        assets::findAsset(assets::expandPattern("trainGame/find_bag/find_bag_bag%d.png", bag));
    ASSERT_TRUE(entry.has_value());
    EXPECT_LT(entry->width, 256);
  }
  // The request sits inside its dialog box, left of the character at the standing point.
  Box dialog = boxAt("trainGame/find_bag/find_bag_dialog_box.png", 463, 85);
  Box colour = boxAt("trainGame/find_bag/find_bag_color0.png", 585, 63);
  Box character =
      boxAt("trainGame/find_bag/find_bag_dobo/dobo_error/dobo_error1.png", 818.5, 110.5);
  // Only the left and right edges are compared, so this says nothing about the request's height in
  // the box.
  EXPECT_TRUE(colour.left >= dialog.left && colour.right <= dialog.right);
  EXPECT_FALSE(overlap(dialog, character));
}

TEST(Layout, ShopCardsFitTheirSpacing) {
  // The cards' centres are 224, 674 and 1124. With a step of 450, a card may be at most 450 wide
  // before it reaches into the next.
  std::vector<Box> cards;
  for (int k = 0; k < 3; ++k)
    cards.push_back(boxAt("trainGame/dress_up_trains/du_bg2.png", 450 * k + 224, 376));
  for (int k = 0; k < 2; ++k) EXPECT_FALSE(overlap(cards[k], cards[k + 1]));
  EXPECT_LE(cards[2].right, 1350); // the list's content is 1350 wide
  // The card pictures, which take the taps, never reach into the next card.
  for (const char* name :
       {"du_basic_buyed", "du_xingkong", "du_xingkong_buyed", "du_senlin", "du_senlin_buyed"}) {
    auto entry = assets::findAsset(std::string("trainGame/dress_up_trains/") + name + ".png");
    ASSERT_TRUE(entry.has_value()) << name;
    EXPECT_LT(entry->width, 450) << name;
  }
  // The middle card's button, at 683; only its sideways fit is tested here.
  Box buy = boxAt("trainGame/dress_up_trains/du_money.png", 450 * 1 + 233, 177);
  EXPECT_TRUE(buy.left >= cards[1].left && buy.right <= cards[1].right);
}

// Shared edges count as inside, so a part may fill its frame completely.
bool inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
         inner.top <= outer.top;
}

// For pictures placed by their top left corner instead of their centre. As y grows upwards, the
// bottom edge is the top minus the height. An unknown path is handled as in boxAt.
Box byTopLeft(const std::string& path, double left, double top) {
  auto entry = assets::findAsset(path);
  EXPECT_TRUE(entry.has_value()) << path;
  if (!entry) return {left, top, left, top};
  return {left, top - entry->height, left + entry->width, top};
}

// Each card's parts lie inside its frame: the name card above the inner box, and the
// train, the buy button and the marks inside the inner box.
TEST(Layout, TheShopCardsPartsNestInsideTheirCard) {
  const char* const names[3] = {"du_basic_buyed", "du_xingkong", "du_senlin"};
  // Indexed by card, like the names above. The first card has no buy button, which is why the loop
  // tests buttons from card 1 on.
  const char* const buttons[3] = {"", "du_money", "du_money1"};
  // Written out for each card because these points do not follow the cards' step of 450: the
  // frames are 449 apart, and the train corners below are 400 and then 440 apart.
  const double framePoints[3][2] = {{237, 265}, {686, 265}, {1135, 265}};
  const double trainCorners[3][2] = {{155, 345}, {555, 345}, {995, 345}};
  const std::string folder = "trainGame/dress_up_trains/";
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("card " + std::to_string(k));
    const double x = 450.0 * k;
    Box card = boxAt(folder + "du_bg2.png", x + 224, 376);
    const double border = 16; // the card's drawn edge
    // The usable area is the card without its drawn edge, taken off on all four sides. Parts are
    // tested against this smaller box, so none may lie on the edge.
    Box inner{card.left + border, card.bottom + border, card.right - border, card.top - border};
    Box name = boxAt(folder + names[k] + ".png", x + 230, 449);
    Box box = boxAt(folder + "du_bg1.png", framePoints[k][0], framePoints[k][1]);
    EXPECT_TRUE(inside(name, inner));
    EXPECT_TRUE(inside(box, inner));
    EXPECT_FALSE(overlap(name, box));
    // The same train picture is measured in all three cards; only its corner changes.
    EXPECT_TRUE(inside(
        byTopLeft(folder + "du_car1_buyed.png", trainCorners[k][0], trainCorners[k][1]), box));
    EXPECT_TRUE(inside(boxAt(folder + "du_buyed.png", x + 226, 186), box));
    EXPECT_TRUE(inside(byTopLeft(folder + "du_free.png", x + 107, 224), box));
    if (k > 0) {
      EXPECT_TRUE(inside(boxAt(folder + buttons[k] + ".png", x + 233, 177), box));
    }
  }
}

// The button may not stick out of the notice to the left, right or top, nor cover the picture,
// where it could hide part of it.
TEST(Layout, NotEnoughNoticeHoldsItsCloseButton) {
  Box notice = boxAt("trainGame/dress_up_trains/not_en_bg.png", 512, 384);
  Box close = boxAt("trainGame/dress_up_trains/not_en_close.png", 694, 477);
  Box picture = boxAt("trainGame/dress_up_trains/not_en_pic1.png", 508, 382);
  EXPECT_TRUE(close.left >= notice.left && close.right <= notice.right && close.top <= notice.top);
  EXPECT_FALSE(overlap(close, picture));
}

TEST(Layout, ADropMarkerTouchesOneSeatNumberAtMost) {
  // Seats stand in pairs 200 apart, and each pair is shifted 90 sideways from the one below and
  // 180 or 170 above it.
  const double numbers[6][2] = {{202, 221}, {402, 221}, {292, 401},
                                {492, 401}, {382, 571}, {582, 571}};
  std::vector<Box> boxes;
  for (const auto& at : numbers)
    boxes.push_back(boxAt("trainGame/find_chair/find_chair_1.png", at[0], at[1]));
  auto circle = assets::findAsset("trainGame/find_chair/find_chair_circle.png");
  ASSERT_TRUE(circle.has_value());
  // Grown by the marker's size, the numbers still do not meet: a drop touches one seat at most.
  for (auto& box : boxes) {
    // Growing a number by half the marker on each side lets the marker be treated as a point: it
    // touches the number exactly when its centre is inside the grown box. If no two grown boxes
    // overlap, no centre can be in two of them. In a row, this allows number and marker widths of
    // 200 together.
    box.left -= circle->width / 2.0;
    box.right += circle->width / 2.0;
    box.bottom -= circle->height / 2.0;
    box.top += circle->height / 2.0;
  }
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b) EXPECT_FALSE(overlap(boxes[a], boxes[b])) << a << " " << b;
}

TEST(Layout, FoodsLieApartOnTheTable) {
  // Two rows of three, 170 apart both ways, the lower row shifted 20 to the right. The pictures
  // are numbered from 1, hence the i + 1 below.
  const double places[6][2] = {{442, 484}, {612, 484}, {782, 484},
                               {462, 314}, {632, 314}, {802, 314}};
  std::vector<Box> foods;
  for (int i = 0; i < 6; ++i)
    foods.push_back(boxAt(assets::expandPattern("trainGame/find_food/find_food_food%d.png", i + 1),
                          places[i][0], places[i][1]));
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b) EXPECT_FALSE(overlap(foods[a], foods[b])) << a << " " << b;
  Box character =
      boxAt("trainGame/find_food/food_zuna/food_zuna_standby/food_zuna_standby1.png", 192, 284);
  for (const auto& food : foods) EXPECT_FALSE(overlap(food, character));
  // Off the screen at the start of its walk.
  Box entering =
      boxAt("trainGame/find_food/food_zuna/food_zuna_standby/food_zuna_standby1.png", -155, 284);
  // With its centre at -155 the character is out of sight only while its picture is at most 310
  // wide.
  EXPECT_LE(entering.right, 0);
}

TEST(Layout, FrontPassengersOfBothSidesStayApart) {
  // The nearest passengers, on seat 3 at full scale, left and right, never meet in the aisle,
  // and the exclamation mark over a back passenger stays below the progress bar.
  Box left = boxAt("trainGame/game_choose/qnt1/qnt_standby/qnt_standby1.png", 174, 241);
  Box right = boxAt("trainGame/game_choose/qnt1/qnt_standby/qnt_standby1.png", 855, 241);
  EXPECT_FALSE(overlap(left, right));
  auto passenger = assets::findAsset("trainGame/game_choose/qnt1/qnt_standby/qnt_standby1.png");
  ASSERT_TRUE(passenger.has_value());
  // The mark's centre is 13 above the top edge of a passenger standing at height 432. The height
  // comes from the manifest, so a taller passenger picture pushes the mark towards the bar.
  Box mark = boxAt("trainGame/game_choose/gantanhao/gantanhao1.png", 431,
                   432 + passenger->height / 2.0 + 13);
  Box bar = boxAt("trainGame/game_choose/scroll_bar/scroll_bar1.png", 217, 653);
  // Strictly below, so the mark may not even touch the bar.
  EXPECT_LT(mark.top, bar.bottom);
}

TEST(Layout, MoneyDigitsFitTheir27PointSteps) {
  for (int digit = 0; digit <= 9; ++digit) {
    auto entry = assets::findAsset(
        assets::expandPattern("trainGame/game_choose/map_ui/map_num%d.png", digit));
    ASSERT_TRUE(entry.has_value());
    // A digit of exactly 27 is allowed: it then meets its neighbour without covering it.
    EXPECT_LE(entry->width, 27);
  }
  auto digit = assets::findAsset("trainGame/wonderful/congratulations_num0.png");
  ASSERT_TRUE(digit.has_value());
  EXPECT_LE(digit->width, 45); // the journey's digits stand 45 apart
}

} // namespace
