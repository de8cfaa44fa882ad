// The energy, luggage, seat and food games.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "families.hpp"
#include "paint.hpp"
#include "style.hpp"

namespace generator {

namespace {

// ---- The energy game --------------------------------------------------------------------

void drawBar(const Canvas& c) {
  cairo_t* cr = c.cr;
  double from = std::stod(c.entry.attribute("from", "0")) / 100;
  double to = std::stod(c.entry.attribute("to", "100")) / 100;
  double level = c.frames > 1 ? from + (to - from) * (c.frame - 1) / (c.frames - 1) : from;
  double x = c.w * 0.2, y = c.h * 0.05, tubeW = c.w * 0.6, tubeH = c.h * 0.82;
  roundRect(cr, x, y, tubeW, tubeH, tubeW * 0.3);
  fillStroke(cr, {0.92, 0.92, 0.92}, {0.3, 0.3, 0.35}, 5);
  if (level > 0) {
    cairo_save(cr);
    roundRect(cr, x, y, tubeW, tubeH, tubeW * 0.3);
    cairo_clip(cr);
    setColor(cr, level >= 0.99 ? Rgb{1, 0.75, 0.1} : c.color);
    cairo_rectangle(cr, x, y + tubeH * (1 - level), tubeW, tubeH * level);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  setColor(cr, {0.3, 0.3, 0.35});
  cairo_set_line_width(cr, 3);
  for (int i = 1; i < 3; ++i) {
    cairo_move_to(cr, x, y + tubeH * i / 3);
    cairo_line_to(cr, x + tubeW * 0.3, y + tubeH * i / 3);
  }
  cairo_stroke(cr);
  // What fills: the train's energy, a bolt that lights up once the tube is full.
  drawIcon(cr, "bolt", c.w / 2, c.h * 0.935, c.h * 0.12,
           level >= 0.99 ? Rgb{1, 0.75, 0.1} : Rgb{0.75, 0.78, 0.8});
}

void drawHint(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_save(cr);
  scaleAbout(cr, c.w / 2, c.h / 2, motionScale(c));
  double r = std::min(c.w, c.h) / 2 - 3;
  cairo_arc(cr, c.w / 2, c.h / 2, r, 0, 2 * kPi);
  fillStroke(cr, c.color, darker(c.color, 0.5), 3);
  cairo_arc(cr, c.w / 2 + std::cos(2 * kPi * c.t) * r * 0.7,
            c.h / 2 + std::sin(2 * kPi * c.t) * r * 0.7, r * 0.12, 0, 2 * kPi);
  setColor(cr, kWhite, 0.8);
  cairo_fill(cr);
  fitText(cr, c.label, c.w / 2, c.h / 2, r * 1.1, r * 1.2, darker(c.color, 0.6));
  cairo_restore(cr);
}

void drawFinger(const Canvas& c) {
  cairo_t* cr = c.cr;
  // In an animation the even frames touch and the odd ones are lifted, so frame 1 starts lifted. A
  // picture without frames shows the touch.
  bool down = c.frames > 0 ? c.frame % 2 == 0 : true;
  // The fingertip points up, so lifting moves the hand down the canvas, away from the touched
  // spot. The palm's lower edge then lies at exactly c.h, which leaves no room for a larger lift.
  double lift = down ? 0 : c.h * 0.1;
  Rgb skin{1, 0.85, 0.7}, line{0.55, 0.35, 0.25};
  if (down) { // a ripple where the finger touches
    // The ripple is drawn before the translation and before the hand: it stays centred on the
    // finger's axis at 0.35 of the width, and the finger covers its middle.
    setColor(cr, {0.2, 0.6, 1}, 0.7);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, c.w * 0.35, c.h * 0.1, c.w * 0.16, 0, 2 * kPi);
    cairo_stroke(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, 0, lift);
  roundRect(cr, c.w * 0.26, c.h * 0.04, c.w * 0.18, c.h * 0.5, c.w * 0.09);
  fillStroke(cr, skin, line, 3);
  // The palm comes after the finger and overlaps it from 0.4 to 0.54 of the height, hiding the
  // finger's lower end.
  roundRect(cr, c.w * 0.2, c.h * 0.4, c.w * 0.62, c.h * 0.5, c.w * 0.16);
  fillStroke(cr, skin, line, 3);
  cairo_restore(cr);
}

// ---- The luggage game ----------------------------------------------------------------

void drawRack(const Canvas& c) {
  cairo_t* cr = c.cr;
  // Only the shelf's front edge and its brackets: the bags stand on it, and the request
  // below stays in view.
  roundRect(cr, 0, 6, c.w, 44, 8);
  fillStroke(cr, c.color, darker(c.color, 0.5), 4);
  setColor(cr, lighter(c.color, 0.3));
  cairo_rectangle(cr, 0, 14, c.w, 6);
  cairo_fill(cr);
  for (double x : {40.0, c.w / 2, c.w - 40}) {
    cairo_move_to(cr, x - 14, 50);
    cairo_line_to(cr, x + 14, 50);
    cairo_line_to(cr, x, 110);
    cairo_close_path(cr);
    fillStroke(cr, darker(c.color, 0.2), darker(c.color, 0.5), 3);
  }
}

void drawBag(const Canvas& c) {
  cairo_t* cr = c.cr;
  Rgb line = luminance(c.color) < 0.2 ? Rgb{0.55, 0.55, 0.55} : darker(c.color, 0.5);
  // Handle, body and two straps: a suitcase in the colour the game asks for.
  cairo_set_line_width(cr, 10);
  setColor(cr, line);
  roundRect(cr, c.w * 0.35, c.h * 0.04, c.w * 0.3, c.h * 0.22, 12);
  cairo_stroke(cr);
  roundRect(cr, c.w * 0.05, c.h * 0.2, c.w * 0.9, c.h * 0.76, 22);
  fillStroke(cr, c.color, line, 6);
  if (c.shape == "dots") {
    setColor(cr, kWhite);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 3; ++j) {
        cairo_arc(cr, c.w * (0.14 + 0.18 * i), c.h * (0.3 + 0.24 * j), 7, 0, 2 * kPi);
        cairo_fill(cr);
      }
  }
  setColor(cr, line);
  cairo_rectangle(cr, c.w * 0.22, c.h * 0.2, 10, c.h * 0.76);
  cairo_rectangle(cr, c.w * 0.78 - 10, c.h * 0.2, 10, c.h * 0.76);
  cairo_fill(cr);
  // The colour is told by the bag itself and its pattern, never by its name.
}

// Each bag colour's own pattern, for a child who cannot tell two hues apart: drawn on a
// clear picture that the game lays over the bag and over the asked colour's picture. The
// marks are white with a dark edge, so they show on every colour from black to white.
enum class Pattern {
  None,
  Stripes,
  Stars,
  Zigzag,
  Triangles,
  Columns,
  Crosses,
  Rings,
  Checks,
  Diagonals,
  Diamonds,
  Hearts
};

// By colour number: red, orange, yellow, green, blue, purple, pink, brown, black, white,
// grey; the dotted orange bag already carries its dots.
Pattern patternOf(int colour) {
  static constexpr Pattern kPatterns[] = {Pattern::Stripes,   Pattern::Stars,   Pattern::Zigzag,
                                          Pattern::Triangles, Pattern::Columns, Pattern::Crosses,
                                          Pattern::Rings,     Pattern::Checks,  Pattern::Diagonals,
                                          Pattern::Diamonds,  Pattern::Hearts,  Pattern::None};
  // Number 0 gives Stripes and 11 gives None, as does any number outside the table. The bound 12
  // is the table's length and must change with it.
  return colour >= 0 && colour < 12 ? kPatterns[colour] : Pattern::None;
}

// Strokes the current path twice: first dark and 4 units wider, then white, leaving a dark edge of
// 2 units on each side. The first stroke must preserve the path for the second, which then clears
// it. Callers gather all their lines in one path first, so that where lines cross, no dark edge
// cuts through a white one.
void markStroke(cairo_t* cr, double width) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, {0.15, 0.15, 0.18}, 0.9);
  cairo_set_line_width(cr, width + 4);
  cairo_stroke_preserve(cr);
  setColor(cr, kWhite);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Fills the current path white, then strokes its dark edge and clears it. The edge is 2.5 units
// wide whatever the mark's size, half of it lying outside the shape.
void markFill(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kWhite);
  cairo_fill_preserve(cr);
  setColor(cr, {0.15, 0.15, 0.18}, 0.9);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

// One small mark of a pattern, of size s, centred on (x, y).
void patternMark(cairo_t* cr, Pattern pattern, double x, double y, double s) {
  switch (pattern) {
  case Pattern::Stars:
    for (int i = 0; i < 10; ++i) {
      // Ten points, 36 degrees apart, alternate between the outer radius 0.5 s and the inner 0.22
      // s. Starting at -90 degrees puts the first tip straight up.
      const double r = i % 2 == 0 ? s * 0.5 : s * 0.22, a = -kPi / 2 + i * kPi / 5;
      if (i == 0)
        cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
      else
        cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
    markFill(cr);
    break;
  case Pattern::Triangles:
    cairo_move_to(cr, x, y - s * 0.45);
    cairo_line_to(cr, x + s * 0.45, y + s * 0.35);
    cairo_line_to(cr, x - s * 0.45, y + s * 0.35);
    cairo_close_path(cr);
    markFill(cr);
    break;
  case Pattern::Crosses:
    cairo_move_to(cr, x - s * 0.4, y);
    cairo_line_to(cr, x + s * 0.4, y);
    cairo_move_to(cr, x, y - s * 0.4);
    cairo_line_to(cr, x, y + s * 0.4);
    markStroke(cr, s * 0.16);
    break;
  case Pattern::Rings:
    // Without a new sub-path, cairo_arc would draw a line from any current point to the start of
    // the ring.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, s * 0.32, 0, 2 * kPi);
    markStroke(cr, s * 0.12);
    break;
  case Pattern::Diamonds:
    cairo_move_to(cr, x, y - s * 0.48);
    cairo_line_to(cr, x + s * 0.32, y);
    cairo_line_to(cr, x, y + s * 0.48);
    cairo_line_to(cr, x - s * 0.32, y);
    cairo_close_path(cr);
    markFill(cr);
    break;
  case Pattern::Hearts:
    // From the bottom tip, one curve goes up the left lobe to the notch at y - 0.2 s, and its
    // mirror image comes back down the right.
    cairo_move_to(cr, x, y + s * 0.4);
    cairo_curve_to(cr, x - s * 0.6, y, x - s * 0.3, y - s * 0.55, x, y - s * 0.2);
    cairo_curve_to(cr, x + s * 0.3, y - s * 0.55, x + s * 0.6, y, x, y + s * 0.4);
    cairo_close_path(cr);
    markFill(cr);
    break;
  default:
    break;
  }
}

// The pattern inside the box (x, y, w, h); `s` is the size of one mark.
void drawPattern(cairo_t* cr, Pattern pattern, double x, double y, double w, double h, double s) {
  // The clip cuts off marks that run over the box, so the loops below may overshoot. It narrows
  // any clip the caller has set, and the restore drops it again along with the line settings. `s`
  // must be above zero, or the loops would not advance.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  switch (pattern) {
  case Pattern::None:
    break;
  case Pattern::Stripes:
    // Lines start half a step in: a box 100 high with s = 20 gets them at 10, 30, 50, 70 and 90.
    for (double row = y + s * 0.5; row < y + h; row += s) {
      cairo_move_to(cr, x, row);
      cairo_line_to(cr, x + w, row);
    }
    markStroke(cr, s * 0.22);
    break;
  case Pattern::Columns:
    for (double column = x + s * 0.5; column < x + w; column += s) {
      cairo_move_to(cr, column, y);
      cairo_line_to(cr, column, y + h);
    }
    markStroke(cr, s * 0.22);
    break;
  case Pattern::Diagonals:
    // Each line climbs h while moving h to the right, so it slopes at 45 degrees. Starting h to
    // the left of the box is what fills its upper left corner.
    for (double start = x - h; start < x + w; start += s) {
      cairo_move_to(cr, start, y + h);
      cairo_line_to(cr, start + h, y);
    }
    markStroke(cr, s * 0.2);
    break;
  case Pattern::Checks: // a chequerboard of half-step squares
    // Odd rows start one square later and every second square is skipped, which makes the
    // chequerboard. All squares form one path that is filled once.
    for (int row = 0; y + row * s * 0.5 < y + h; ++row)
      for (int column = row % 2; x + column * s * 0.5 < x + w; column += 2)
        cairo_rectangle(cr, x + column * s * 0.5, y + row * s * 0.5, s * 0.5, s * 0.5);
    markFill(cr);
    break;
  case Pattern::Zigzag:
    for (double row = y + s * 0.5; row < y + h; row += s) {
      cairo_move_to(cr, x, row);
      int corner = 0;
      // Corners come every half step, alternately 0.22 s above and below the row's line. Running
      // one step past the right edge leaves the loose end outside the clip.
      for (double step = x; step < x + w + s; step += s * 0.5, ++corner)
        cairo_line_to(cr, step, row + (corner % 2 == 0 ? -1 : 1) * s * 0.22);
    }
    markStroke(cr, s * 0.14);
    break;
  // Rows go on while a row's top is inside the box, even if its centre is not: with h = 100 and s
  // = 30 the centres are 15, 45, 75 and 105, the last row being cut by the clip. Marks are 0.8 s
  // in size, so neighbours keep a gap.
  default:
    // Marks in rows, every other row shifted by half a step.
    for (int row = 0; y + (row + 0.5) * s < y + h + s * 0.5; ++row)
      for (double column = x + (row % 2 == 0 ? 0.5 : 1.0) * s; column < x + w; column += s)
        patternMark(cr, pattern, column, y + (row + 0.5) * s, s * 0.8);
    break;
  }
  cairo_restore(cr);
}

// The pattern of bag number entry.number, over the whole of the suitcase's body as drawBag
// draws it: no name is written on it any more.
void drawBagPattern(const Canvas& c) {
  const double x = c.w * 0.05 + 8, y = c.h * 0.2 + 8, w = c.w * 0.9 - 16, h = c.h * 0.76 - 16;
  cairo_save(c.cr);
  roundRect(c.cr, x, y, w, h, 16);
  cairo_clip(c.cr);
  drawPattern(c.cr, patternOf(c.entry.number), x, y, w, h, c.h * 0.2);
  cairo_restore(c.cr);
}

// The pattern of colour entry.number, inside the swatch's edge.
void drawSwatchPattern(const Canvas& c) {
  cairo_save(c.cr);
  roundRect(c.cr, 9, 9, c.w - 18, c.h - 18, 10);
  cairo_clip(c.cr);
  drawPattern(c.cr, patternOf(c.entry.number), 9, 9, c.w - 18, c.h - 18, c.h * 0.27);
  cairo_restore(c.cr);
}

// ---- The seat game ----------------------------------------------------------------------

void drawSeatRow(const Canvas& c) {
  cairo_t* cr = c.cr;
  // Two seats, each in its own half: at width 200 the backs span 10 to 90 and 110 to 190. The
  // cushion is painted after the back and covers its last 6 units.
  for (int i = 0; i < 2; ++i) {
    double x = i * c.w / 2;
    roundRect(cr, x + 10, 6, c.w / 2 - 20, c.h * 0.55, 18);
    fillStroke(cr, c.color, darker(c.color, 0.5), 5);
    roundRect(cr, x + 4, c.h * 0.55, c.w / 2 - 8, c.h * 0.3, 14);
    fillStroke(cr, lighter(c.color, 0.2), darker(c.color, 0.5), 5);
  }
  setColor(cr, darker(c.color, 0.5));
  cairo_rectangle(cr, 30, c.h * 0.85, 12, c.h * 0.15);
  cairo_rectangle(cr, c.w - 42, c.h * 0.85, 12, c.h * 0.15);
  cairo_fill(cr);
}

// ---- The food game --------------------------------------------------------------------

// A soft light from the top left, as on every rounded thing of the pack.
void shine(cairo_t* cr, double x, double y, double rx, double ry, double alpha = 0.55) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  setColor(cr, kWhite, alpha);
  cairo_fill(cr);
}

void leaf(cairo_t* cr, double x, double y, double length, double angle, double line) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, length * 0.3, -length * 0.35, length * 0.8, -length * 0.3, length, 0);
  cairo_curve_to(cr, length * 0.8, length * 0.3, length * 0.3, length * 0.35, 0, 0);
  cairo_restore(cr);
  const Rgb green{0.40, 0.73, 0.26};
  fillStroke(cr, green, style::outline(green), line);
}

void foodIcon(cairo_t* cr, const std::string& shape, Rgb color, double cx, double cy, double s) {
  const Rgb line = style::outline(color);
  const double width = std::max(2.0, s * 0.03);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (shape == "apple") {
    // Two round cheeks meeting in a dip at the stem, a narrower bottom.
    const double top = cy - s * 0.26, bottom = cy + s * 0.4;
    cairo_move_to(cr, cx, top + s * 0.05);
    cairo_curve_to(cr, cx - s * 0.2, top - s * 0.1, cx - s * 0.46, top, cx - s * 0.44,
                   cy + s * 0.04);
    cairo_curve_to(cr, cx - s * 0.42, cy + s * 0.3, cx - s * 0.2, bottom + s * 0.02, cx - s * 0.1,
                   bottom);
    cairo_curve_to(cr, cx - s * 0.04, bottom - s * 0.03, cx + s * 0.04, bottom - s * 0.03,
                   cx + s * 0.1, bottom);
    cairo_curve_to(cr, cx + s * 0.2, bottom + s * 0.02, cx + s * 0.42, cy + s * 0.3, cx + s * 0.44,
                   cy + s * 0.04);
    cairo_curve_to(cr, cx + s * 0.46, top, cx + s * 0.2, top - s * 0.1, cx, top + s * 0.05);
    cairo_close_path(cr);
    fillStroke(cr, color, line, width);
    shine(cr, cx - s * 0.22, cy - s * 0.08, s * 0.07, s * 0.12);
    cairo_move_to(cr, cx, top + s * 0.06);
    cairo_curve_to(cr, cx - s * 0.01, top - s * 0.06, cx + s * 0.03, top - s * 0.14, cx + s * 0.06,
                   top - s * 0.18);
    setColor(cr, {0.45, 0.29, 0.17});
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    leaf(cr, cx + s * 0.03, top - s * 0.08, s * 0.26, -0.5, width * 0.8);
  } else if (shape == "banana") {
    // A curved crescent with its brown stalk and tip, a lighter inner curve.
    cairo_move_to(cr, cx - s * 0.42, cy - s * 0.2);
    cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.32, cx + s * 0.3, cy + s * 0.34, cx + s * 0.44,
                   cy - s * 0.22);
    cairo_curve_to(cr, cx + s * 0.22, cy + s * 0.1, cx - s * 0.2, cy + s * 0.1, cx - s * 0.42,
                   cy - s * 0.2);
    cairo_close_path(cr);
    fillStroke(cr, color, darker(color, 0.45), width);
    cairo_move_to(cr, cx - s * 0.3, cy + s * 0.02);
    cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.2, cx + s * 0.15, cy + s * 0.2, cx + s * 0.32,
                   cy + s * 0.02);
    setColor(cr, lighter(color, 0.5));
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
    const Rgb stalk{0.45, 0.32, 0.15};
    cairo_move_to(cr, cx + s * 0.42, cy - s * 0.2);
    cairo_line_to(cr, cx + s * 0.47, cy - s * 0.33);
    setColor(cr, stalk);
    cairo_set_line_width(cr, s * 0.07);
    cairo_stroke(cr);
    cairo_arc(cr, cx - s * 0.42, cy - s * 0.2, s * 0.03, 0, 2 * kPi);
    cairo_fill(cr);
  } else if (shape == "bread") {
    // A loaf: a domed crust over a flat bottom, scored, with a shine on the dome.
    const double left = cx - s * 0.46, right = cx + s * 0.46, base = cy + s * 0.24;
    cairo_move_to(cr, left + s * 0.06, base);
    cairo_curve_to(cr, left - s * 0.04, base - s * 0.1, left - s * 0.02, cy - s * 0.14,
                   left + s * 0.16, cy - s * 0.2);
    cairo_curve_to(cr, cx - s * 0.1, cy - s * 0.32, cx + s * 0.1, cy - s * 0.32, right - s * 0.16,
                   cy - s * 0.2);
    cairo_curve_to(cr, right + s * 0.02, cy - s * 0.14, right + s * 0.04, base - s * 0.1,
                   right - s * 0.06, base);
    cairo_close_path(cr);
    fillStroke(cr, color, line, width);
    cairo_rectangle(cr, left + s * 0.04, base - s * 0.07, s * 0.84, s * 0.07);
    setColor(cr, darker(color, 0.18));
    cairo_fill(cr);
    for (int i = -1; i <= 1; ++i) {
      const double x = cx + i * s * 0.22;
      cairo_move_to(cr, x - s * 0.06, cy - s * 0.16);
      cairo_curve_to(cr, x, cy - s * 0.1, x + s * 0.02, cy - s * 0.02, x + s * 0.06, cy + s * 0.04);
    }
    setColor(cr, lighter(color, 0.45));
    cairo_set_line_width(cr, s * 0.045);
    cairo_stroke(cr);
    shine(cr, cx - s * 0.2, cy - s * 0.22, s * 0.12, s * 0.035, 0.45);
  } else if (shape == "carrot") {
    // A root that tapers to a rounded tip, ridged, with a tuft of leaves.
    cairo_save(cr);
    cairo_translate(cr, cx, cy + s * 0.06);
    cairo_rotate(cr, -0.35);
    cairo_move_to(cr, -s * 0.16, -s * 0.3);
    cairo_curve_to(cr, -s * 0.18, -s * 0.38, s * 0.18, -s * 0.38, s * 0.16, -s * 0.3);
    cairo_curve_to(cr, s * 0.12, 0, s * 0.05, s * 0.3, s * 0.01, s * 0.44);
    cairo_curve_to(cr, 0, s * 0.46, -s * 0.01, s * 0.46, -s * 0.02, s * 0.44);
    cairo_curve_to(cr, -s * 0.06, s * 0.3, -s * 0.12, 0, -s * 0.16, -s * 0.3);
    cairo_close_path(cr);
    fillStroke(cr, color, line, width);
    setColor(cr, darker(color, 0.3));
    cairo_set_line_width(cr, s * 0.025);
    for (double y : {-0.16, 0.0, 0.16}) {
      const double half = s * (0.12 - (y + 0.16) * 0.2);
      cairo_move_to(cr, -half, y * s);
      cairo_line_to(cr, -half * 0.2, y * s + s * 0.02);
      cairo_move_to(cr, half, y * s + s * 0.06);
      cairo_line_to(cr, half * 0.3, y * s + s * 0.08);
    }
    cairo_stroke(cr);
    shine(cr, -s * 0.07, -s * 0.18, s * 0.03, s * 0.09, 0.45);
    for (double angle : {-2.0, -1.57, -1.1}) leaf(cr, 0, -s * 0.34, s * 0.26, angle, width * 0.8);
    cairo_restore(cr);
  } else if (shape == "cake") {
    // A round cake: two sponge layers with cream between, icing dripping over the top and a
    // cherry on it.
    const double half = s * 0.38, top = cy - s * 0.08, bottom = cy + s * 0.34;
    const Rgb sponge{0.98, 0.86, 0.6};
    cairo_move_to(cr, cx - half, top);
    cairo_line_to(cr, cx - half, bottom);
    cairo_curve_to(cr, cx - half, bottom + s * 0.1, cx + half, bottom + s * 0.1, cx + half, bottom);
    cairo_line_to(cr, cx + half, top);
    cairo_close_path(cr);
    fillStroke(cr, sponge, style::outline(sponge), width);
    cairo_move_to(cr, cx - half, cy + s * 0.12);
    cairo_curve_to(cr, cx - half, cy + s * 0.2, cx + half, cy + s * 0.2, cx + half, cy + s * 0.12);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    // The icing: the top's ellipse and drips down the side.
    cairo_move_to(cr, cx - half - s * 0.01, top);
    for (int drip = 0; drip < 5; ++drip) {
      const double x0 = cx - half + drip * half * 0.4, x1 = x0 + half * 0.4;
      const double depth = s * (drip % 2 ? 0.1 : 0.16);
      cairo_curve_to(cr, x0, top + depth, x1, top + depth, x1, top + s * 0.02);
    }
    cairo_line_to(cr, cx + half + s * 0.01, top);
    cairo_curve_to(cr, cx + half, top - s * 0.14, cx - half, top - s * 0.14, cx - half - s * 0.01,
                   top);
    cairo_close_path(cr);
    fillStroke(cr, color, line, width);
    shine(cr, cx - s * 0.16, top - s * 0.04, s * 0.1, s * 0.025, 0.5);
    const Rgb cherry{0.85, 0.1, 0.2};
    cairo_move_to(cr, cx + s * 0.02, top - s * 0.16);
    cairo_curve_to(cr, cx + s * 0.04, top - s * 0.26, cx + s * 0.1, top - s * 0.3, cx + s * 0.14,
                   top - s * 0.32);
    setColor(cr, {0.35, 0.55, 0.2});
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
    cairo_arc(cr, cx, top - s * 0.12, s * 0.07, 0, 2 * kPi);
    fillStroke(cr, cherry, style::outline(cherry), width * 0.8);
    shine(cr, cx - s * 0.025, top - s * 0.14, s * 0.018, s * 0.022, 0.7);
  } else { // milk
    // A glass bottle of milk with a blue cap, the glass's shine and a drop on its band.
    const double half = s * 0.2, neck = s * 0.1, top = cy - s * 0.42, bottom = cy + s * 0.42;
    cairo_move_to(cr, cx - neck, top + s * 0.06);
    cairo_line_to(cr, cx - neck, cy - s * 0.22);
    cairo_curve_to(cr, cx - half, cy - s * 0.14, cx - half, cy - s * 0.1, cx - half, cy - s * 0.02);
    cairo_line_to(cr, cx - half, bottom - s * 0.06);
    cairo_curve_to(cr, cx - half, bottom, cx - half, bottom, cx - half + s * 0.06, bottom);
    cairo_line_to(cr, cx + half - s * 0.06, bottom);
    cairo_curve_to(cr, cx + half, bottom, cx + half, bottom, cx + half, bottom - s * 0.06);
    cairo_line_to(cr, cx + half, cy - s * 0.02);
    cairo_curve_to(cr, cx + half, cy - s * 0.1, cx + half, cy - s * 0.14, cx + neck, cy - s * 0.22);
    cairo_line_to(cr, cx + neck, top + s * 0.06);
    cairo_close_path(cr);
    fillStroke(cr, color, {0.47, 0.53, 0.6}, width);
    const Rgb cap{0.26, 0.52, 0.9};
    roundRect(cr, cx - neck - s * 0.02, top, 2 * neck + s * 0.04, s * 0.09, s * 0.03);
    fillStroke(cr, cap, style::outline(cap), width);
    roundRect(cr, cx - half, cy + s * 0.04, 2 * half, s * 0.2, s * 0.02);
    setColor(cr, cap);
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy + s * 0.07);
    cairo_curve_to(cr, cx + s * 0.07, cy + s * 0.15, cx + s * 0.05, cy + s * 0.21, cx,
                   cy + s * 0.21);
    cairo_curve_to(cr, cx - s * 0.05, cy + s * 0.21, cx - s * 0.07, cy + s * 0.15, cx,
                   cy + s * 0.07);
    setColor(cr, kWhite);
    cairo_fill(cr);
    shine(cr, cx - half * 0.55, cy - s * 0.05, s * 0.025, s * 0.07, 0.8);
  }
  cairo_restore(cr);
}

// A food as large as its picture allows: no name under it, which would tell a reader the
// answer the child is asked to hear.
void drawFood(const Canvas& c) {
  foodIcon(c.cr, c.shape, c.color, c.w / 2, c.h / 2 + 2, c.h * 0.95);
}

// The request in the friend's bubble: the food, and the loudspeaker of its spoken word
// (label=, which the parents' captions show).
void drawRequest(const Canvas& c) {
  double icon = c.h * 0.9;
  foodIcon(c.cr, c.shape, c.color, c.w / 2 - icon * 0.2, c.h / 2, icon);
  drawIcon(c.cr, "sound", c.w / 2 + icon * 0.75, c.h / 2, c.h * 0.55, {0.35, 0.55, 0.85});
}

} // namespace

// Registers the drawers under their names. They are local to this file, so the table is the way to
// reach them from elsewhere, and an entry already stored under one of these names is replaced.
void addGamesDrawers(DrawerTable& table) {
  table["bar"] = drawBar;
  table["hint"] = drawHint;
  table["finger"] = drawFinger;
  table["rack"] = drawRack;
  table["bag"] = drawBag;
  table["bagpattern"] = drawBagPattern;
  table["swatchpattern"] = drawSwatchPattern;
  table["seatrow"] = drawSeatRow;
  table["food"] = drawFood;
  table["request"] = drawRequest;
}

} // namespace generator
