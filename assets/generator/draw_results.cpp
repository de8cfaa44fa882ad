// The title's lettering and the results scene: rays, bunting, ribbons, confetti and stars.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "families.hpp"
#include "paint.hpp"

namespace generator {

namespace {

// ---- The results scene ----------------------------------------------------------------

void drawRays(const Canvas& c) {
  cairo_t* cr = c.cr;
  setColor(cr, c.color);
  cairo_paint(cr);
  setColor(cr, lighter(c.color, 0.35));
  double cx = c.w / 2, cy = c.h * 0.4;
  for (int i = 0; i < 16; ++i) {
    double a = i * kPi / 8;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(a) * 1400, cy + std::sin(a) * 1400);
    cairo_line_to(cr, cx + std::cos(a + kPi / 16) * 1400, cy + std::sin(a + kPi / 16) * 1400);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

void drawGround(const Canvas& c) {
  cairo_t* cr = c.cr;
  setColor(cr, c.color);
  cairo_move_to(cr, 0, c.h);
  cairo_line_to(cr, 0, c.h - 110);
  cairo_curve_to(cr, c.w * 0.3, c.h - 160, c.w * 0.6, c.h - 80, c.w, c.h - 130);
  cairo_line_to(cr, c.w, c.h);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void drawBunting(const Canvas& c) {
  cairo_t* cr = c.cr;
  const Rgb flags[] = {{0.94, 0.33, 0.31}, {1, 0.8, 0.2}, {0.3, 0.7, 0.95}, {0.5, 0.8, 0.3}};
  setColor(cr, {0.4, 0.3, 0.25});
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 0, 20);
  cairo_curve_to(cr, c.w * 0.3, 70, c.w * 0.7, 70, c.w, 20);
  cairo_stroke(cr);
  for (int i = 0; i < 16; ++i) {
    double x = 20 + i * 62, y = 20 + 40 * std::sin(kPi * x / c.w);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 44, y);
    cairo_line_to(cr, x + 22, y + 50);
    cairo_close_path(cr);
    setColor(cr, flags[i % 4]);
    cairo_fill(cr);
  }
}

void drawRibbon(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_move_to(cr, 0, c.h * 0.2);
  cairo_line_to(cr, c.w, c.h * 0.2);
  cairo_line_to(cr, c.w - 30, c.h * 0.55);
  cairo_line_to(cr, c.w, c.h * 0.9);
  cairo_line_to(cr, 0, c.h * 0.9);
  cairo_line_to(cr, 30, c.h * 0.55);
  cairo_close_path(cr);
  fillStroke(cr, c.color, darker(c.color, 0.4), 4);
  // Three small stars where a cheer was written: the stars say it to a child who cannot read.
  for (int i = -1; i <= 1; ++i) {
    starPath(cr, c.w / 2 + i * c.h * 0.55, c.h * 0.56, c.h * (i == 0 ? 0.3 : 0.22));
    fillStroke(cr, {1, 0.92, 0.4}, darker(c.color, 0.4), 2);
  }
}

// A rainbow under the stars where a cheer was written, the happy animal beside it.
void drawBanner(const Canvas& c) {
  cairo_t* cr = c.cr;
  const Rgb bands[] = {
      {0.93, 0.3, 0.3}, {1, 0.6, 0.2}, {1, 0.85, 0.25}, {0.4, 0.8, 0.35}, {0.3, 0.6, 0.95}};
  const double cx = c.w / 2, base = kDesignHeight - 245.0, width = 16;
  cairo_set_line_width(cr, width);
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    cairo_translate(cr, cx, base);
    cairo_scale(cr, 1, 0.28);
    cairo_arc(cr, 0, 0, 270 - i * width, kPi, 2 * kPi);
    cairo_restore(cr);
    setColor(cr, bands[i]);
    cairo_stroke(cr);
  }
}

void drawConfetti(const Canvas& c) {
  cairo_t* cr = c.cr;
  const Rgb colors[] = {
      {0.95, 0.3, 0.3}, {1, 0.8, 0.2}, {0.3, 0.7, 1}, {0.5, 0.85, 0.3}, {0.8, 0.4, 0.9}};
  uint32_t seed = 12345; // a fixed seed: the pack is the same on every build
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 90; ++i) {
    double x = next() * c.w, y = next() * c.h;
    if (x > 180 && x < 840 && y > 150 && y < 620) continue; // keep the middle clear
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, next() * kPi);
    cairo_rectangle(cr, -8, -4, 16, 8);
    setColor(cr, colors[i % 5]);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// A garland of stars that rises and falls, one star after another, as a cheer runs through
// a crowd.
void drawTitle(const Canvas& c) {
  cairo_t* cr = c.cr;
  const Rgb colors[] = {c.color, {1, 0.75, 0.1}, {0.3, 0.65, 1}, {0.45, 0.8, 0.3}};
  const int stars = 9;
  const double step = c.w / stars, r = std::min(step * 0.42, c.h * 0.3);
  for (int i = 0; i < stars; ++i) {
    const double bob = std::sin(2 * kPi * (c.t - i / 12.0)) * c.h * 0.14;
    starPath(cr, step * (i + 0.5), c.h / 2 + bob, r);
    fillStroke(cr, colors[i % 4], kWhite, std::max(1.5, r / 8));
  }
}

// The star frame: a short ribbon over the places where the won stars appear. No empty
// places are drawn: after the journey no stars come, and empty ones would read as none
// earned. The ribbon leaves the top left free for the mascot, who peeks out there.
void drawStarFrame(const Canvas& c) {
  cairo_t* cr = c.cr;
  // The three places the results' stars land in, from the frame's top left when it stands
  // centred at (512, 564): a star not earned leaves its place empty, not a hole in the row.
  const double places[3][2] = {{95, 205}, {230, 198}, {365, 205}};
  for (const auto& place : places) {
    starPath(cr, place[0], place[1], std::min(54.0, c.h - place[1] - 3));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill_preserve(cr);
    const Rgb edge = darker(c.color, 0.2);
    cairo_set_source_rgba(cr, edge.r, edge.g, edge.b, 0.9);
    cairo_set_line_width(cr, 4);
    const double dashes[] = {10, 6};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  Canvas ribbon = c;
  ribbon.w = c.w * 0.58;
  ribbon.h = 60;
  cairo_save(cr);
  cairo_translate(cr, (c.w - ribbon.w) / 2, 0);
  drawRibbon(ribbon);
  cairo_restore(cr);
}

void drawStar(const Canvas& c) {
  cairo_t* cr = c.cr;
  double s = c.frames > 0 ? motionScale(c) : 1.0;
  cairo_save(cr);
  cairo_translate(cr, c.w / 2, c.h / 2);
  cairo_rotate(cr, (1 - c.done) * 1.2);
  starPath(cr, 0, 0, std::min(c.w, c.h) / 2 * 0.95 * s);
  cairo_restore(cr);
  fillStroke(cr, c.color, darker(c.color, 0.4), 4);
}

} // namespace

void addResultsDrawers(DrawerTable& table) {
  table["rays"] = drawRays;
  table["ground"] = drawGround;
  table["bunting"] = drawBunting;
  table["ribbon"] = drawRibbon;
  table["banner"] = drawBanner;
  table["confetti"] = drawConfetti;
  table["title"] = drawTitle;
  table["star"] = drawStar;
  table["starframe"] = drawStarFrame;
}

} // namespace generator
