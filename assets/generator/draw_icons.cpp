// The pictures a button shows instead of a word: a child who cannot read yet knows a house,
// a tick or a cross at a glance. Each is drawn in one colour with an outline that keeps it
// clear on any face.

#include <cairo.h>

#include <cmath>
#include <string>

#include "paint.hpp"

namespace generator {

namespace {

// Fills the current path in `fill` with an outline that sets it off its background.
void fillOutlined(cairo_t* cr, Rgb fill, double size) {
  const Rgb line = luminance(fill) > 0.5 ? darker(fill, 0.6) : lighter(fill, 0.7);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fillStroke(cr, fill, line, std::max(1.5, size * 0.05));
}

// A thick rounded stroke along the current path, outlined the same way.
void strokeOutlined(cairo_t* cr, Rgb color, double size, double width) {
  const Rgb line = luminance(color) > 0.5 ? darker(color, 0.6) : lighter(color, 0.7);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, width + std::max(3.0, size * 0.1));
  setColor(cr, line);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  setColor(cr, color);
  cairo_stroke(cr);
}

void tick(cairo_t* cr, double s, Rgb color) {
  cairo_move_to(cr, -0.36 * s, 0.02 * s);
  cairo_line_to(cr, -0.1 * s, 0.28 * s);
  cairo_line_to(cr, 0.38 * s, -0.3 * s);
  strokeOutlined(cr, color, s, s * 0.16);
}

void cross(cairo_t* cr, double s, Rgb color) {
  cairo_move_to(cr, -0.3 * s, -0.3 * s);
  cairo_line_to(cr, 0.3 * s, 0.3 * s);
  cairo_move_to(cr, 0.3 * s, -0.3 * s);
  cairo_line_to(cr, -0.3 * s, 0.3 * s);
  strokeOutlined(cr, color, s, s * 0.16);
}

void home(cairo_t* cr, double s, Rgb color) {
  cairo_move_to(cr, -0.46 * s, -0.02 * s);
  cairo_line_to(cr, 0, -0.44 * s);
  cairo_line_to(cr, 0.46 * s, -0.02 * s);
  cairo_line_to(cr, 0.32 * s, -0.02 * s);
  cairo_line_to(cr, 0.32 * s, 0.42 * s);
  cairo_line_to(cr, 0.08 * s, 0.42 * s);
  cairo_line_to(cr, 0.08 * s, 0.14 * s);
  cairo_line_to(cr, -0.08 * s, 0.14 * s);
  cairo_line_to(cr, -0.08 * s, 0.42 * s);
  cairo_line_to(cr, -0.32 * s, 0.42 * s);
  cairo_line_to(cr, -0.32 * s, -0.02 * s);
  cairo_close_path(cr);
  fillOutlined(cr, color, s);
}

// Go: the same triangle as the title's play button.
void start(cairo_t* cr, double s, Rgb color) {
  cairo_move_to(cr, -0.26 * s, -0.4 * s);
  cairo_line_to(cr, 0.4 * s, 0);
  cairo_line_to(cr, -0.26 * s, 0.4 * s);
  cairo_close_path(cr);
  fillOutlined(cr, color, s);
}

// A folded map with the route drawn on it and a pin at its end.
void map(cairo_t* cr, double s, Rgb color) {
  const double x[4] = {-0.46, -0.15, 0.15, 0.46}, top[4] = {-0.3, -0.38, -0.3, -0.38};
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, x[i] * s, top[i] * s);
    cairo_line_to(cr, x[i + 1] * s, top[i + 1] * s);
    cairo_line_to(cr, x[i + 1] * s, (top[i + 1] + 0.68) * s);
    cairo_line_to(cr, x[i] * s, (top[i] + 0.68) * s);
    cairo_close_path(cr);
    fillOutlined(cr, i == 1 ? darker(color, 0.12) : color, s);
  }
  const Rgb route{0.85, 0.3, 0.2};
  cairo_set_line_width(cr, std::max(1.5, s * 0.05));
  const double dashes[2] = {s * 0.07, s * 0.05};
  cairo_set_dash(cr, dashes, 2, 0);
  setColor(cr, route);
  cairo_move_to(cr, -0.36 * s, 0.2 * s);
  cairo_curve_to(cr, -0.2 * s, -0.1 * s, 0.05 * s, 0.25 * s, 0.26 * s, -0.08 * s);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_arc(cr, 0.26 * s, -0.14 * s, s * 0.09, 0, 2 * kPi);
  fillOutlined(cr, route, s);
}

// Dress-up: a brush with a dab of fresh paint.
void dress(cairo_t* cr, double s, Rgb color) {
  cairo_save(cr);
  cairo_rotate(cr, -kPi / 4);
  roundRect(cr, -0.07 * s, -0.5 * s, 0.14 * s, 0.5 * s, 0.06 * s);
  fillOutlined(cr, {0.75, 0.5, 0.28}, s);
  cairo_rectangle(cr, -0.1 * s, -0.02 * s, 0.2 * s, 0.1 * s);
  fillOutlined(cr, {0.8, 0.82, 0.86}, s);
  cairo_move_to(cr, -0.1 * s, 0.08 * s);
  cairo_curve_to(cr, -0.12 * s, 0.3 * s, -0.02 * s, 0.42 * s, 0, 0.46 * s);
  cairo_curve_to(cr, 0.02 * s, 0.42 * s, 0.12 * s, 0.3 * s, 0.1 * s, 0.08 * s);
  cairo_close_path(cr);
  fillOutlined(cr, color, s);
  cairo_restore(cr);
  const Rgb dabs[3] = {{0.95, 0.3, 0.3}, {1, 0.85, 0.2}, {0.3, 0.7, 1}};
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, (0.06 + 0.17 * i) * s, (0.38 - 0.05 * (i % 2)) * s, s * 0.08, 0, 2 * kPi);
    fillOutlined(cr, dabs[i], s);
  }
}

// Take one back: an arrow to the left with a cross on it.
void back(cairo_t* cr, double s, Rgb color) {
  cairo_move_to(cr, -0.46 * s, 0);
  cairo_line_to(cr, -0.18 * s, -0.3 * s);
  cairo_line_to(cr, 0.44 * s, -0.3 * s);
  cairo_line_to(cr, 0.44 * s, 0.3 * s);
  cairo_line_to(cr, -0.18 * s, 0.3 * s);
  cairo_close_path(cr);
  fillOutlined(cr, color, s);
  const Rgb mark = luminance(color) > 0.5 ? darker(color, 0.6) : Rgb{0.8, 0.2, 0.2};
  cairo_move_to(cr, -0.02 * s, -0.13 * s);
  cairo_line_to(cr, 0.24 * s, 0.13 * s);
  cairo_move_to(cr, 0.24 * s, -0.13 * s);
  cairo_line_to(cr, -0.02 * s, 0.13 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, s * 0.09);
  setColor(cr, mark);
  cairo_stroke(cr);
}

// Yours to pick: an open ring, beside the tick of the one in use.
void choose(cairo_t* cr, double s, Rgb color) {
  cairo_arc(cr, 0, 0, s * 0.32, 0, 2 * kPi);
  strokeOutlined(cr, color, s, s * 0.12);
}

void train(cairo_t* cr, double s, Rgb color) {
  roundRect(cr, -0.46 * s, -0.18 * s, 0.56 * s, 0.36 * s, 0.06 * s); // boiler
  fillOutlined(cr, color, s);
  roundRect(cr, 0.08 * s, -0.38 * s, 0.38 * s, 0.56 * s, 0.06 * s); // cab
  fillOutlined(cr, color, s);
  roundRect(cr, 0.16 * s, -0.3 * s, 0.22 * s, 0.18 * s, 0.04 * s); // window
  fillOutlined(cr, {0.85, 0.95, 1}, s);
  cairo_rectangle(cr, -0.36 * s, -0.36 * s, 0.12 * s, 0.2 * s); // chimney
  fillOutlined(cr, darker(color, 0.35), s);
  for (double x : {-0.3, 0.0, 0.3}) {
    cairo_arc(cr, x * s, 0.28 * s, s * 0.12, 0, 2 * kPi);
    fillOutlined(cr, {0.25, 0.25, 0.3}, s);
  }
}

// Said aloud: a loudspeaker with its sound waves.
void sound(cairo_t* cr, double s, Rgb color) {
  cairo_move_to(cr, -0.42 * s, -0.13 * s);
  cairo_line_to(cr, -0.22 * s, -0.13 * s);
  cairo_line_to(cr, 0.02 * s, -0.36 * s);
  cairo_line_to(cr, 0.02 * s, 0.36 * s);
  cairo_line_to(cr, -0.22 * s, 0.13 * s);
  cairo_line_to(cr, -0.42 * s, 0.13 * s);
  cairo_close_path(cr);
  fillOutlined(cr, color, s);
  for (int i = 1; i <= 2; ++i) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.02 * s, 0, s * 0.16 * i, -kPi / 4, kPi / 4);
    strokeOutlined(cr, color, s, s * 0.06);
  }
}

void heart(cairo_t* cr, double s, Rgb color) {
  cairo_move_to(cr, 0, 0.4 * s);
  cairo_curve_to(cr, -0.6 * s, 0, -0.36 * s, -0.5 * s, 0, -0.2 * s);
  cairo_curve_to(cr, 0.36 * s, -0.5 * s, 0.6 * s, 0, 0, 0.4 * s);
  cairo_close_path(cr);
  fillOutlined(cr, color, s);
}

// A coin of the child's money, with the star every coin of the game carries.
void coin(cairo_t* cr, double s, Rgb color) {
  cairo_arc(cr, 0, 0, s * 0.44, 0, 2 * kPi);
  fillOutlined(cr, {1, 0.76, 0.03}, s);
  cairo_arc(cr, 0, 0, s * 0.32, 0, 2 * kPi);
  setColor(cr, {0.85, 0.55, 0.0});
  cairo_set_line_width(cr, std::max(1.0, s * 0.04));
  cairo_stroke(cr);
  starPath(cr, 0, s * 0.02, s * 0.22);
  setColor(cr, color);
  cairo_fill(cr);
}

// The energy the sums bring: a lightning bolt.
void bolt(cairo_t* cr, double s, Rgb color) {
  cairo_move_to(cr, 0.1 * s, -0.46 * s);
  cairo_line_to(cr, -0.26 * s, 0.06 * s);
  cairo_line_to(cr, -0.02 * s, 0.06 * s);
  cairo_line_to(cr, -0.12 * s, 0.46 * s);
  cairo_line_to(cr, 0.26 * s, -0.08 * s);
  cairo_line_to(cr, 0.02 * s, -0.08 * s);
  cairo_close_path(cr);
  fillOutlined(cr, color, s);
}

using IconDraw = void (*)(cairo_t*, double, Rgb);
struct Icon {
  const char* name;
  IconDraw draw;
};
constexpr Icon kIcons[] = {{"tick", tick},   {"close", cross}, {"home", home},   {"start", start},
                           {"map", map},     {"dress", dress}, {"back", back},   {"choose", choose},
                           {"train", train}, {"sound", sound}, {"heart", heart}, {"bolt", bolt},
                           {"coin", coin}};

const Icon* findIcon(const std::string& name) {
  for (const auto& icon : kIcons)
    if (name == icon.name) return &icon;
  return nullptr;
}

} // namespace

bool isIcon(const std::string& name) { return findIcon(name) != nullptr; }

bool drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, Rgb color) {
  const Icon* icon = findIcon(name);
  if (!icon) return false;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  icon->draw(cr, size, color);
  cairo_restore(cr);
  return true;
}

} // namespace generator
