// The puzzle: its board and the five pictures cut into pieces.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>

#include "families.hpp"
#include "paint.hpp"
#include "style.hpp"

namespace generator {

namespace {

// ---- The puzzle -------------------------------------------------------------------------

void boardCells(cairo_t* cr) { // design points of the board's cells, in picture space
  // Cells are added row by row, 310 by 230 each, from (47, 39): the last one starts at (667, 499)
  // and ends at (977, 729), the far corner of the frame's opening. This only extends the path, so
  // the caller has to stroke it.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      cairo_rectangle(cr, 47 + 310 * column, 39 + 230 * row, 310, 230);
}

// The frame is one fill of two nested rectangles, followed by a lighter line along the inner edge.
// The opening is 930 by 690, three cells each way, so its numbers must change together with those
// in boardCells.
void drawBoardFrame(const Canvas& c) {
  cairo_t* cr = c.cr;
  // With the even-odd rule the inner rectangle counts as a second crossing and stays unpainted.
  // Under the winding rule both rectangles would fill and the opening would vanish.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, c.w, c.h);
  cairo_rectangle(cr, 47, 39, 930, 690);
  setColor(cr, c.color);
  cairo_fill(cr);
  // The fill rule is context state and would outlive this call, so it goes back to cairo's
  // default. The fill also used up the path, which is why the inner rectangle is added again for
  // the stroke.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_rectangle(cr, 47, 39, 930, 690);
  setColor(cr, lighter(c.color, 0.4));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

// All nine cells are stroked as one path. Neighbours share edges, and stroking them one by one at
// 0.8 opacity would make the shared lines denser than the outer ones.
void drawBoardGrid(const Canvas& c) {
  boardCells(c.cr);
  setColor(c.cr, c.color, 0.8);
  cairo_set_line_width(c.cr, 4);
  cairo_stroke(c.cr);
}

// ---- The five pictures, whole scenes in the pack's style: soft outlines, light from the top
// left, and one of the animal friends in each, so every piece has something of its own.

constexpr double kSceneW = 930, kSceneH = 690;
// The default outline width in scene units. A stroke is centred on its path, so half of it lies
// outside the shape.
constexpr double kLine = 5;

// An ellipse's path about (x, y), turned by `angle`.
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry, double angle = 0) {
  // Cairo transforms points as they are added, so after the restore the path keeps its ellipse
  // while the pen is round again and outlines have an even width. Both radii must be non-zero,
  // since a zero scale puts the context into an error state. Start with an empty path, or the arc
  // is joined to the current point by a line.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// The outline colour is derived from the fill, so callers choose just one colour. The round join
// stays set on the context for later strokes.
void outlined(cairo_t* cr, Rgb fill, double width = kLine) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fillStroke(cr, fill, style::outline(fill), width);
}

// This paints the whole surface, not a rectangle, so it has to come first in a scene or it would
// cover what is already there. The gradient spans the scene's height in scene coordinates, so each
// cut piece gets its own stretch of it.
void skyFrom(cairo_t* cr, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kSceneH);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  // The context holds its own reference to the source, so the pattern can be released here.
  cairo_pattern_destroy(p);
}

// Takes the near colour before the far one, though the far colour belongs to the upper edge. `top`
// must lie above the scene's bottom for the rectangle to have a height.
void groundFrom(cairo_t* cr, double top, Rgb near, Rgb far) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, kSceneH);
  cairo_pattern_add_color_stop_rgb(p, 0, far.r, far.g, far.b);
  cairo_pattern_add_color_stop_rgb(p, 1, near.r, near.g, near.b);
  cairo_rectangle(cr, 0, top, kSceneW, kSceneH - top);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Three discs and a rounded bar form one path. It is stroked first and then filled, so the fill
// hides the outlines inside the cloud and the inner half of the 8-unit stroke, leaving a 4-unit
// rim. A cloud of size 70 is about 136 wide.
void cloud(cairo_t* cr, double x, double y, double size, Rgb colour = kWhite) {
  cairo_new_path(cr);
  cairo_arc(cr, x - size * 0.55, y + size * 0.1, size * 0.42, 0, 2 * kPi);
  // Without a new sub-path, cairo would draw a straight line from the end of one arc to the start
  // of the next.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y - size * 0.12, size * 0.55, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + size * 0.58, y + size * 0.08, size * 0.4, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  roundRect(cr, x - size * 0.95, y + size * 0.02, size * 1.9, size * 0.48, size * 0.24);
  setColor(cr, darker(colour, 0.12));
  cairo_set_line_width(cr, 8);
  cairo_stroke_preserve(cr);
  setColor(cr, colour);
  cairo_fill(cr);
}

// Three birds 250 apart, the middle one 30 lower; a shift of 120 puts them at x 300, 550 and 800.
// The round line cap set here stays on for whatever the scene strokes afterwards.
void birds(cairo_t* cr, double shift) {
  setColor(cr, {0.2, 0.2, 0.25});
  cairo_set_line_width(cr, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 3; ++i) {
    const double x = 180 + shift + i * 250, y = 185 + (i % 2) * 30;
    cairo_move_to(cr, x - 16, y - 6);
    cairo_curve_to(cr, x - 8, y - 12, x - 2, y - 8, x, y);
    cairo_curve_to(cr, x + 2, y - 8, x + 8, y - 12, x + 16, y - 6);
    cairo_stroke(cr);
  }
}

// The glow fades from the disc's rim out to 1.9 times its radius. It is painted first, so the
// opaque disc covers its middle.
void sun(cairo_t* cr, double x, double y, double r) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, r, x, y, r * 1.9);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.6);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.6, 0);
  cairo_arc(cr, x, y, r * 1.9, 0, 2 * kPi);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  outlined(cr, {1, 0.84, 0.2});
  cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.25, 0, 2 * kPi);
  setColor(cr, kWhite, 0.45);
  cairo_fill(cr);
}

// `ground` is the y of the trunk's foot, and the crown's top is 1.45 times `size` above it: a tree
// of size 110 standing at 560 reaches up to about 400.
void tree(cairo_t* cr, double x, double ground, double size) {
  cairo_rectangle(cr, x - size * 0.1, ground - size * 0.6, size * 0.2, size * 0.6);
  outlined(cr, {0.55, 0.36, 0.2});
  cairo_new_path(cr);
  cairo_arc(cr, x - size * 0.28, ground - size * 0.78, size * 0.32, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + size * 0.28, ground - size * 0.78, size * 0.32, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, ground - size * 1.05, size * 0.4, 0, 2 * kPi);
  const Rgb leaves{0.3, 0.66, 0.3};
  setColor(cr, style::outline(leaves));
  // Twice the usual width, because the fill that follows covers the inner half and leaves kLine
  // showing around the joined crown.
  cairo_set_line_width(cr, kLine * 2);
  cairo_stroke_preserve(cr);
  setColor(cr, leaves);
  cairo_fill(cr);
  cairo_arc(cr, x - size * 0.14, ground - size * 1.16, size * 0.14, 0, 2 * kPi);
  setColor(cr, kWhite, 0.25);
  cairo_fill(cr);
}

// The stem is drawn first so that the blossom hides its upper end, and it runs 10 past the scene's
// bottom so that its lower end is never seen.
void flower(cairo_t* cr, double x, double y, double r, Rgb petal) {
  const Rgb stem{0.25, 0.55, 0.25};
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x - r * 0.3, y + r * 2, x + r * 0.3, y + r * 3, x, kSceneH + 10);
  setColor(cr, style::outline(stem));
  // The same path is stroked twice, dark and wide, then green and narrower. For r = 40 that is
  // 12.8 under 8, an edge of 2.4 on each side.
  cairo_set_line_width(cr, r * 0.32);
  cairo_stroke_preserve(cr);
  setColor(cr, stem);
  cairo_set_line_width(cr, r * 0.2);
  cairo_stroke(cr);
  ellipsePath(cr, x + r * 0.55, y + r * 2.1, r * 0.7, r * 0.3, -0.5);
  outlined(cr, {0.4, 0.72, 0.3}, 3);
  for (int p = 0; p < 6; ++p) {
    // The petals sit 60 degrees apart. Their centres are 0.62 r from one another and each has a
    // radius of 0.45 r, so neighbours overlap and later petals lie over earlier ones.
    cairo_arc(cr, x + std::cos(p * kPi / 3) * r * 0.62, y + std::sin(p * kPi / 3) * r * 0.62,
              r * 0.45, 0, 2 * kPi);
    outlined(cr, petal, 3);
  }
  cairo_arc(cr, x, y, r * 0.4, 0, 2 * kPi);
  outlined(cr, {1, 0.85, 0.3}, 3);
}

// Painted from back to front, as are the other scenes: whatever is drawn later covers what is
// behind it, so the order of the blocks is the depth of the picture.
void seaScene(cairo_t* cr) {
  skyFrom(cr, {0.45, 0.76, 0.98}, {0.86, 0.95, 1});
  sun(cr, 600, 95, 58);
  cloud(cr, 150, 90, 70);
  cloud(cr, 480, 150, 55);
  birds(cr, 0);
  // The sea, darker towards the front, with rows of foam.
  cairo_pattern_t* water = cairo_pattern_create_linear(0, 380, 0, kSceneH);
  cairo_pattern_add_color_stop_rgb(water, 0, 0.25, 0.62, 0.9);
  cairo_pattern_add_color_stop_rgb(water, 1, 0.08, 0.38, 0.72);
  cairo_rectangle(cr, 0, 380, kSceneW, kSceneH - 380);
  cairo_set_source(cr, water);
  cairo_fill(cr);
  cairo_pattern_destroy(water);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, {0.75, 0.9, 1}, 0.9);
  cairo_set_line_width(cr, 6);
  for (int row = 0; row < 5; ++row)
    for (int i = 0; i < 8; ++i) {
      // Odd rows are shifted by 60, about half the spacing of 125, so the crests don't line up in
      // columns. The last crest of an odd row starts at x 975, outside the picture.
      const double x = 40 + i * 125 + (row % 2) * 60, y = 420 + row * 55;
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + 15, y - 12, x + 30, y - 12, x + 45, y);
      cairo_stroke(cr);
    }
  // A lighthouse on its rock on the right.
  cairo_move_to(cr, 690, 440);
  cairo_curve_to(cr, 700, 380, 860, 370, 890, 440);
  cairo_close_path(cr);
  outlined(cr, {0.55, 0.52, 0.5});
  // Four bands of 45, starting with red, run from y 210 down to 390. That is where the rock's
  // curve has its crest, at about 391, so the tower stands on it.
  for (int band = 0; band < 4; ++band) {
    const double top = 210 + band * 45, narrow = band * 4;
    cairo_move_to(cr, 760 - 30 + narrow - 4, top + 45);
    cairo_line_to(cr, 760 - 26 + narrow, top);
    cairo_line_to(cr, 820 + 26 - narrow, top);
    cairo_line_to(cr, 820 + 30 - narrow + 4, top + 45);
    cairo_close_path(cr);
    outlined(cr, band % 2 ? Rgb{0.95, 0.95, 0.95} : Rgb{0.9, 0.25, 0.22});
  }
  roundRect(cr, 752, 170, 76, 42, 8);
  outlined(cr, {1, 0.9, 0.45});
  cairo_move_to(cr, 744, 172);
  cairo_line_to(cr, 790, 132);
  cairo_line_to(cr, 836, 172);
  cairo_close_path(cr);
  outlined(cr, {0.9, 0.25, 0.22});
  // A sailing boat: a round hull and a striped sail, a flag on the mast.
  cairo_move_to(cr, 220, 430);
  cairo_line_to(cr, 470, 430);
  cairo_curve_to(cr, 450, 480, 420, 495, 345, 495);
  cairo_curve_to(cr, 270, 495, 240, 480, 220, 430);
  cairo_close_path(cr);
  outlined(cr, {0.85, 0.33, 0.22});
  // The mast goes down to 432, 2 past the top of the hull, so no gap shows between them.
  cairo_rectangle(cr, 338, 200, 10, 232);
  outlined(cr, {0.55, 0.36, 0.2}, 3);
  for (int stripe = 0; stripe < 3; ++stripe) {
    const double top = 220 + stripe * 65, bottom = top + 65;
    // The sail's slanted edge is one straight line, 100 wide at y 420 and zero at 205. The first
    // stripe goes from about 7 at y 220 to 37 at 285, and the second starts at that same 37, so
    // the edges meet.
    const double reachTop = 100 * (top - 205) / 215, reachBottom = 100 * (bottom - 205) / 215;
    cairo_move_to(cr, 352, top);
    cairo_line_to(cr, 352 + reachTop + 10, top);
    cairo_line_to(cr, 352 + reachBottom + 10, bottom);
    cairo_line_to(cr, 352, bottom);
    cairo_close_path(cr);
    outlined(cr, stripe % 2 ? Rgb{0.25, 0.55, 0.9} : kWhite, 4);
  }
  cairo_move_to(cr, 348, 200);
  cairo_line_to(cr, 392, 212);
  cairo_line_to(cr, 348, 224);
  cairo_close_path(cr);
  outlined(cr, {1, 0.8, 0.2}, 3);
  // A fish jumps out of the waves.
  ellipsePath(cr, 600, 540, 50, 26, -0.5);
  outlined(cr, {1, 0.6, 0.2});
  // With y growing downwards, the body's turn of -0.5 lifts its right end. The tail therefore goes
  // at the lower left and the eye at the upper right.
  cairo_move_to(cr, 555, 575);
  cairo_line_to(cr, 525, 575);
  cairo_line_to(cr, 548, 545);
  cairo_close_path(cr);
  outlined(cr, {1, 0.6, 0.2});
  cairo_arc(cr, 627, 516, 6, 0, 2 * kPi);
  setColor(cr, kInk);
  cairo_fill(cr);
  // Sand in the front corner, and the bird friend on it.
  cairo_move_to(cr, 0, 560);
  // The shape ends 5 below the scene, which keeps the outline of its bottom edge out of the
  // picture.
  cairo_curve_to(cr, 120, 560, 260, 610, 330, kSceneH + 5);
  cairo_line_to(cr, 0, kSceneH + 5);
  cairo_close_path(cr);
  outlined(cr, {0.98, 0.86, 0.58});
  drawAnimal(cr, "bird", 130, 668, 120, {0.16, 0.71, 0.96}, true);
}

void rainScene(cairo_t* cr) {
  skyFrom(cr, {0.52, 0.58, 0.68}, {0.8, 0.85, 0.9});
  for (int i = 0; i < 4; ++i) cloud(cr, 110 + i * 240, 95 + (i % 2) * 45, 72, {0.9, 0.91, 0.95});
  groundFrom(cr, 540, {0.3, 0.55, 0.25}, {0.45, 0.68, 0.35});
  // Puddles with rings where the drops land.
  for (const auto& [x, y, r] : {std::tuple{170.0, 620.0, 95.0}, {820.0, 600.0, 70.0}}) {
    // Just the first entry in the list spells out std::tuple, and the braces after it take their
    // type from it, so its values must stay doubles. The height is 0.28 of the width, as for a
    // circle seen at a slant.
    ellipsePath(cr, x, y, r, r * 0.28);
    outlined(cr, {0.55, 0.75, 0.95}, 4);
    ellipsePath(cr, x - r * 0.2, y, r * 0.35, r * 0.1);
    setColor(cr, kWhite, 0.7);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  // Drops: each a little tear, falling slantwise.
  for (int i = 0; i < 46; ++i) {
    // Multiples wrapped by fmod scatter the drops without a random generator, so they fall in the
    // same places on every run. Drop 10 gets x = 1000 - 930 = 70 and y = 190 + 610 - 360 = 440.
    const double x = std::fmod(i * 97.0 + 30, kSceneW), y = 190 + std::fmod(i * 61.0, 360);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + 9, y + 14, x + 7, y + 24, x - 1, y + 24);
    cairo_curve_to(cr, x - 9, y + 24, x - 9, y + 14, x, y);
    outlined(cr, {0.35, 0.6, 1}, 2);
  }
  // The frog under a big umbrella, happy in the rain.
  const double ux = 600, top = 300, r = 170;
  // The control points are at y 283 but the curve itself rises only to about 319. The ribs and the
  // tip below start from that crest, at top + 20 and top + 14, so changing this curve means moving
  // them too.
  cairo_move_to(cr, ux - r, top + r * 0.75);
  cairo_curve_to(cr, ux - r, top - r * 0.1, ux + r, top - r * 0.1, ux + r, top + r * 0.75);
  for (int scallop = 0; scallop < 4; ++scallop) {
    // The hem goes from right to left, because the canopy's curve ended on the right. Four
    // scallops of 85 lead from x 770 back to 430, exactly where the path began.
    const double right = ux + r - scallop * r / 2, left = right - r / 2;
    cairo_curve_to(cr, right - 10, top + r * 0.6, left + 10, top + r * 0.6, left, top + r * 0.75);
  }
  cairo_close_path(cr);
  outlined(cr, {0.93, 0.25, 0.45});
  cairo_move_to(cr, ux, top + 20);
  // Each rib ends at ux - r / 2 or ux + r / 2, on a point between two scallops.
  cairo_curve_to(cr, ux - 40, top + 60, ux - 50, top + r * 0.5, ux - r / 2, top + r * 0.75);
  cairo_move_to(cr, ux, top + 20);
  cairo_curve_to(cr, ux + 40, top + 60, ux + 50, top + r * 0.5, ux + r / 2, top + r * 0.75);
  setColor(cr, style::outline({0.93, 0.25, 0.45}));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // The handle starts at y 419, a little above the hem's middle point at 427.5, so it joins the
  // canopy without a gap.
  cairo_move_to(cr, ux, top + r * 0.7);
  cairo_line_to(cr, ux, 590);
  cairo_arc_negative(cr, ux - 18, 590, 18, 0, kPi);
  setColor(cr, {0.35, 0.25, 0.2});
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  cairo_move_to(cr, ux, top + 14);
  cairo_line_to(cr, ux, top - 10);
  cairo_stroke(cr);
  drawAnimal(cr, "frog", ux + 50, 655, 170, {0.4, 0.73, 0.42}, true);
  for (double x : {80.0, 360.0, 880.0}) { // tufts of grass
    for (int blade = -1; blade <= 1; ++blade) {
      cairo_move_to(cr, x + blade * 10, 680);
      cairo_line_to(cr, x + blade * 22, 640 - std::abs(blade) * 6);
    }
    setColor(cr, {0.22, 0.45, 0.2});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  }
}

void flowerScene(cairo_t* cr) {
  skyFrom(cr, {0.6, 0.86, 1}, {0.95, 1, 0.92});
  sun(cr, 120, 110, 58);
  cloud(cr, 470, 100, 62);
  cloud(cr, 790, 160, 52);
  birds(cr, 60);
  groundFrom(cr, 400, {0.32, 0.62, 0.28}, {0.55, 0.8, 0.42});
  // A low swell in the same colour as the far end of the ground's gradient. It rises above the
  // straight horizon at 400 on the left and blends into the ground below.
  cairo_move_to(cr, 0, 400);
  cairo_curve_to(cr, 250, 360, 600, 440, kSceneW, 390);
  cairo_line_to(cr, kSceneW, 430);
  cairo_line_to(cr, 0, 430);
  cairo_close_path(cr);
  setColor(cr, {0.55, 0.8, 0.42});
  cairo_fill(cr);
  const Rgb petals[] = {
      {0.95, 0.32, 0.42}, {1, 0.78, 0.2}, {0.68, 0.42, 0.9}, {1, 0.55, 0.22}, {0.3, 0.6, 1}};
  const double places[][3] = {{80, 470, 34},  {210, 560, 40}, {640, 470, 34}, {760, 560, 42},
                              {880, 470, 34}, {330, 470, 30}, {560, 600, 36}};
  // Each row of `places` is x, y and radius. The 7 must match the number of rows; the five petal
  // colours repeat, so the last two flowers reuse the first two.
  for (int i = 0; i < 7; ++i) flower(cr, places[i][0], places[i][1], places[i][2], petals[i % 5]);
  // A butterfly over the meadow.
  const double bx = 690, by = 270;
  for (int side : {-1, 1}) {
    // `side` mirrors both the offset and the tilt, so one set of numbers gives both wings. The
    // body is drawn after the loop to cover where they meet.
    ellipsePath(cr, bx + side * 26, by - 12, 30, 24, side * 0.4);
    outlined(cr, {0.98, 0.55, 0.75}, 4);
    ellipsePath(cr, bx + side * 20, by + 22, 20, 16);
    outlined(cr, {1, 0.8, 0.3}, 4);
  }
  roundRect(cr, bx - 6, by - 30, 12, 66, 6);
  outlined(cr, {0.35, 0.25, 0.3}, 3);
  // The rabbit friend among the flowers.
  drawAnimal(cr, "rabbit", 450, 668, 230, {0.94, 0.38, 0.57}, true);
}

void valleyScene(cairo_t* cr) {
  skyFrom(cr, {0.55, 0.82, 1}, {0.9, 0.97, 1});
  cloud(cr, 200, 90, 60);
  cloud(cr, 620, 70, 55);
  birds(cr, 120);
  // Far mountains with snow, then rolling hills nearer and greener.
  for (const auto& [x, peak, width] :
       {std::tuple{260.0, 150.0, 260.0}, {600.0, 120.0, 300.0}, {860.0, 190.0, 200.0}}) {
    // `width` is half the mountain's base: the first one spans x 0 to 520. The flat base at y 420
    // disappears behind the first hill, whose edge is nowhere lower than 410.
    cairo_move_to(cr, x - width, 420);
    cairo_curve_to(cr, x - width * 0.4, peak + 60, x - 30, peak, x, peak);
    cairo_curve_to(cr, x + 30, peak, x + width * 0.4, peak + 60, x + width, 420);
    cairo_close_path(cr);
    outlined(cr, {0.52, 0.6, 0.72});
    cairo_move_to(cr, x - 52, peak + 46);
    cairo_curve_to(cr, x - 30, peak, x - 10, peak - 2, x, peak);
    cairo_curve_to(cr, x + 10, peak - 2, x + 30, peak, x + 52, peak + 46);
    cairo_curve_to(cr, x + 25, peak + 30, x + 12, peak + 56, x, peak + 40);
    cairo_curve_to(cr, x - 12, peak + 56, x - 25, peak + 30, x - 52, peak + 46);
    cairo_close_path(cr);
    setColor(cr, kWhite);
    cairo_fill(cr);
  }
  const Rgb hills[] = {{0.5, 0.75, 0.42}, {0.4, 0.68, 0.35}, {0.33, 0.6, 0.3}};
  for (int i = 0; i < 3; ++i) {
    // Each hill starts 80 lower and covers the foot of the one before. The sides and bottom lie 10
    // outside the scene, so only the upper edge shows an outline.
    const double y = 380 + i * 80;
    cairo_move_to(cr, -10, kSceneH + 10);
    cairo_line_to(cr, -10, y + 30);
    cairo_curve_to(cr, 200 + i * 60, y - 60, 420 - i * 40, y + 70, 620 + i * 20, y);
    cairo_curve_to(cr, 760, y - 40, 880, y - 10, kSceneW + 10, y + 20);
    cairo_line_to(cr, kSceneW + 10, kSceneH + 10);
    cairo_close_path(cr);
    outlined(cr, hills[i]);
  }
  // The river winds down from the hills to the front, with its shine.
  cairo_move_to(cr, 470, 430);
  // The banks are 30 apart at the top and 190 at the bottom, which makes the river seem to come
  // nearer.
  cairo_curve_to(cr, 560, 520, 320, 590, 400, kSceneH + 10);
  cairo_line_to(cr, 590, kSceneH + 10);
  cairo_curve_to(cr, 480, 600, 640, 520, 500, 430);
  cairo_close_path(cr);
  outlined(cr, {0.38, 0.68, 0.96});
  cairo_move_to(cr, 486, 470);
  cairo_curve_to(cr, 540, 530, 420, 580, 470, 650);
  setColor(cr, kWhite, 0.6);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // A little house on the far side, trees, and the bear waving from the near bank.
  const double hx = 720, hy = 470;
  // (hx, hy) is the middle of the house's foot. The roof's lower edge is 4 below the top of the
  // wall, so the two overlap, and it juts out 17 on each side.
  cairo_rectangle(cr, hx - 55, hy - 70, 110, 70);
  outlined(cr, {1, 0.92, 0.75});
  cairo_move_to(cr, hx - 72, hy - 66);
  cairo_line_to(cr, hx, hy - 130);
  cairo_line_to(cr, hx + 72, hy - 66);
  cairo_close_path(cr);
  outlined(cr, {0.88, 0.3, 0.22});
  roundRect(cr, hx - 38, hy - 46, 26, 46, 6);
  outlined(cr, {0.6, 0.38, 0.22}, 3);
  roundRect(cr, hx + 8, hy - 52, 32, 28, 4);
  outlined(cr, {0.65, 0.88, 1}, 3);
  // The trees are ordered by the y of their foot, 560, 600 and 660, so a nearer one would cover a
  // farther one.
  tree(cr, 120, 560, 110);
  tree(cr, 860, 600, 100);
  tree(cr, 640, 660, 90);
  drawAnimal(cr, "bear", 260, 672, 190, {0.55, 0.43, 0.39}, true);
}

void plazaScene(cairo_t* cr) {
  skyFrom(cr, {0.52, 0.78, 1}, {0.95, 0.96, 1});
  cloud(cr, 150, 80, 55);
  cloud(cr, 740, 70, 60);
  birds(cr, 30);
  // Paving: warm stones in rows.
  groundFrom(cr, 490, {0.82, 0.74, 0.62}, {0.9, 0.84, 0.74});
  setColor(cr, {0.72, 0.64, 0.52});
  cairo_set_line_width(cr, 3);
  // Gives lines at 520, 565, 610 and 655, collected in one path and stroked together after the
  // loop.
  for (double y = 520; y < kSceneH; y += 45) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, kSceneW, y);
  }
  cairo_stroke(cr);
  // Houses side by side, each its own colour and roof, with windows, sills and a door.
  const Rgb walls[] = {{0.96, 0.62, 0.42}, {0.68, 0.8, 0.96}, {1, 0.86, 0.5}, {0.7, 0.9, 0.7}};
  const Rgb roofs[] = {{0.75, 0.3, 0.25}, {0.35, 0.45, 0.7}, {0.85, 0.45, 0.2}, {0.3, 0.55, 0.35}};
  for (int i = 0; i < 4; ++i) {
    // Houses are 200 wide with gaps of 25, the last ending at x 900. Every second roof is 60
    // lower, and the walls reach 495, 5 past the top edge of the paving.
    const double x = 25 + i * 225, top = 190 + (i % 2) * 60, width = 200;
    cairo_rectangle(cr, x, top, width, 495 - top);
    outlined(cr, walls[i]);
    cairo_move_to(cr, x - 14, top + 4);
    cairo_line_to(cr, x + width / 2, top - 70);
    cairo_line_to(cr, x + width + 14, top + 4);
    cairo_close_path(cr);
    outlined(cr, roofs[i]);
    // Taller houses get rows at 218, 293 and 368, lower ones at 278 and 353. The limit of 390
    // stops a further row at 428, which would run into the door that starts at 420.
    for (double wy = top + 28; wy < 390; wy += 75)
      for (int k = 0; k < 3; ++k) {
        roundRect(cr, x + 22 + k * 58, wy, 40, 46, 6);
        outlined(cr, {0.75, 0.9, 1}, 4);
        cairo_rectangle(cr, x + 18 + k * 58, wy + 46, 48, 7);
        outlined(cr, kWhite, 3);
      }
    roundRect(cr, x + width / 2 - 26, 420, 52, 75, 20);
    outlined(cr, darker(roofs[i], 0.1), 4);
  }
  // A striped awning over the yellow house's door.
  for (int s = 0; s < 5; ++s) {
    cairo_rectangle(cr, 475 + s * 22, 395, 22, 24);
    outlined(cr, s % 2 ? kWhite : Rgb{0.9, 0.3, 0.3}, 3);
  }
  // The fountain in front: a round basin and its water.
  ellipsePath(cr, 465, 600, 150, 40);
  outlined(cr, {0.75, 0.76, 0.82});
  ellipsePath(cr, 465, 594, 125, 26);
  outlined(cr, {0.5, 0.78, 1}, 3);
  cairo_rectangle(cr, 455, 520, 20, 74);
  outlined(cr, {0.75, 0.76, 0.82}, 4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int side : {-1, 1}) {
    // Each jet lands 95 to the side at y 585, still inside the water's ellipse, which is 125 wide
    // to each side there.
    cairo_move_to(cr, 465, 520);
    cairo_curve_to(cr, 465 + side * 30, 470, 465 + side * 80, 480, 465 + side * 95, 585);
    setColor(cr, {0.55, 0.8, 1});
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
  }
  // The middle jet sets no colour or width of its own: it uses those left by the loop above.
  cairo_move_to(cr, 465, 520);
  cairo_line_to(cr, 465, 465);
  cairo_stroke(cr);
  drawAnimal(cr, "fox", 790, 675, 170, {1, 0.6, 0}, true);
  drawAnimal(cr, "elephant", 150, 680, 150, {0.61, 0.15, 0.69});
}

// One of the five puzzle pictures, drawn at the board's size of 930 by 690.
void puzzleScene(cairo_t* cr, const std::string& name) {
  // The save and restore keep the line caps, joins, widths and colours that the scenes leave
  // behind from reaching the caller. A name that matches none of the four tests, an empty one
  // included, gives the plaza.
  cairo_save(cr);
  if (name == "sea")
    seaScene(cr);
  else if (name == "rain")
    rainScene(cr);
  else if (name == "flower")
    flowerScene(cr);
  else if (name == "valley")
    valleyScene(cr);
  else
    plazaScene(cr);
  cairo_restore(cr);
}

// Without a `piece` the whole scene is scaled to the canvas; with one, the scene is drawn at full
// size and shifted so that the wanted cell fills the canvas. Either way the complete scene is
// drawn, so neighbouring pieces match at their edges.
void drawPuzzle(const Canvas& c) {
  cairo_t* cr = c.cr;
  std::string name = c.entry.attribute("picture");
  std::string piece = c.entry.attribute("piece");
  cairo_save(cr);
  if (piece.empty()) {
    cairo_scale(cr, c.w / 930.0, c.h / 690.0);
    puzzleScene(cr, name);
    // Restored before the border is drawn, so its width is in canvas units and not scaled with the
    // picture. The inset of 1.5 is half the line, which keeps all of it on the canvas.
    cairo_restore(cr);
    cairo_rectangle(cr, 1.5, 1.5, c.w - 3, c.h - 3);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return;
  }
  // Pieces count from 1 to 9, row by row, in the order of boardCells. Piece 6 gives k = 5, column
  // 2 and row 1, a shift of (-620, -230). Text that doesn't begin with a number makes std::stoi
  // throw.
  int k = std::stoi(piece) - 1;
  // Nothing is scaled here, so a canvas of 310 by 230 shows exactly one cell.
  cairo_translate(cr, -310.0 * (k % 3), -230.0 * (k / 3));
  puzzleScene(cr, name);
  cairo_restore(cr);
  cairo_rectangle(cr, 1, 1, c.w - 2, c.h - 2);
  setColor(cr, kWhite, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The number goes on after the restore, so it sits in the corner of the canvas whichever cell is
  // shown, and on top of the picture and border.
  cairo_arc(cr, 22, 22, 16, 0, 2 * kPi);
  setColor(cr, kWhite, 0.75);
  cairo_fill(cr);
  fitText(cr, piece, 22, 22, 20, 20, kInk);
}

} // namespace

// The drawers are in the unnamed namespace and can't be reached by name from other files, so a new
// one has to be entered here to be used.
void addPuzzleDrawers(DrawerTable& table) {
  table["boardframe"] = drawBoardFrame;
  table["boardgrid"] = drawBoardGrid;
  table["puzzle"] = drawPuzzle;
}

} // namespace generator
