// The station hub: the carriage and its seats and windows, the bar train, the route map
// with its landmarks, and the shop.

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

// ---- The station ----------------------------------------------------------------------

void drawCarriage(const Canvas& c) {
  cairo_t* cr = c.cr;
  double vx = 514.5, vy = kDesignHeight - 420.0; // where the carriage's lines meet
  setColor(cr, c.color);
  cairo_paint(cr);
  // Ceiling, floor and the far wall in shades of the skin's colour.
  setColor(cr, lighter(c.color, 0.35));
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, c.w, 0);
  cairo_line_to(cr, vx + 120, vy - 90);
  cairo_line_to(cr, vx - 120, vy - 90);
  cairo_close_path(cr);
  cairo_fill(cr);
  setColor(cr, darker(c.color, 0.35));
  cairo_move_to(cr, 0, c.h);
  cairo_line_to(cr, c.w, c.h);
  cairo_line_to(cr, vx + 120, vy + 90);
  cairo_line_to(cr, vx - 120, vy + 90);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_rectangle(cr, vx - 120, vy - 90, 240, 180);
  fillStroke(cr, lighter(c.color, 0.15), darker(c.color, 0.5), 4);
  // The door at the far end.
  cairo_rectangle(cr, vx - 40, vy - 70, 80, 160);
  fillStroke(cr, darker(c.color, 0.2), darker(c.color, 0.6), 3);
  setColor(cr, darker(c.color, 0.5), 0.5);
  cairo_set_line_width(cr, 3);
  for (double x : {0.0, c.w}) {
    cairo_move_to(cr, x, c.h * 0.5);
    cairo_line_to(cr, vx + (x > 0 ? 120 : -120), vy);
  }
  cairo_stroke(cr);
  if (c.shape == "stars") {
    setColor(cr, {1, 0.95, 0.6});
    for (int i = 0; i < 40; ++i) {
      double x = std::fmod(i * 137.0, c.w), y = std::fmod(i * 53.0, c.h * 0.22) + 6;
      cairo_arc(cr, x, y, 2 + i % 3, 0, 2 * kPi);
      cairo_fill(cr);
    }
  } else if (c.shape == "leaves") {
    setColor(cr, {0.55, 0.85, 0.35});
    for (int i = 0; i < 26; ++i) {
      double x = std::fmod(i * 157.0, c.w), y = std::fmod(i * 41.0, c.h * 0.2) + 8;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, i * 0.7);
      cairo_scale(cr, 1, 0.5);
      cairo_arc(cr, 0, 0, 14, 0, 2 * kPi);
      cairo_restore(cr);
      cairo_fill(cr);
    }
  }
}

void drawSeat(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_save(cr);
  if (c.entry.hasFlag("mirror")) {
    cairo_translate(cr, c.w, 0);
    cairo_scale(cr, -1, 1);
  }
  // The back rest stands at the wall side; the cushion reaches into the carriage.
  roundRect(cr, c.w * 0.05, c.h * 0.08, c.w * 0.28, c.h * 0.84, 18);
  fillStroke(cr, c.color, darker(c.color, 0.5), 5);
  roundRect(cr, c.w * 0.2, c.h * 0.55, c.w * 0.75, c.h * 0.3, 16);
  fillStroke(cr, lighter(c.color, 0.2), darker(c.color, 0.5), 5);
  setColor(cr, darker(c.color, 0.5));
  cairo_rectangle(cr, c.w * 0.3, c.h * 0.85, 10, c.h * 0.13);
  cairo_rectangle(cr, c.w * 0.85, c.h * 0.85, 10, c.h * 0.13);
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawWindow(const Canvas& c) {
  cairo_t* cr = c.cr;
  double m = std::max(5.0, c.w * 0.1);
  bool sunset = c.shape == "sunset";
  roundRect(cr, 2, 2, c.w - 4, c.h - 4, 10);
  setColor(cr, {0.35, 0.3, 0.28});
  cairo_fill(cr);
  cairo_save(cr);
  roundRect(cr, m, m, c.w - 2 * m, c.h - 2 * m, 6);
  cairo_clip(cr);
  setColor(cr, c.color);
  cairo_paint(cr);
  if (sunset) {
    setColor(cr, {1, 0.85, 0.2});
    cairo_arc(cr, c.w / 2, c.h * 0.45, c.w * 0.18, 0, 2 * kPi);
    cairo_fill(cr);
  }
  // The landscape slides past: the same hills and pole move one step each frame.
  double shift = c.t * c.w;
  setColor(cr, sunset ? Rgb{0.55, 0.3, 0.25} : Rgb{0.3, 0.65, 0.3});
  for (int i = -1; i < 3; ++i) {
    cairo_arc(cr, i * c.w - shift + c.w * 0.5, c.h * 0.95, c.w * 0.55, kPi, 2 * kPi);
    cairo_fill(cr);
  }
  setColor(cr, {0.3, 0.2, 0.1});
  for (int i = -1; i < 2; ++i) cairo_rectangle(cr, i * c.w - shift + c.w * 0.8, c.h * 0.35, 4, c.h);
  cairo_fill(cr);
  cairo_restore(cr);
  setColor(cr, {0.35, 0.3, 0.28});
  cairo_rectangle(cr, c.w / 2 - 2, m, 4, c.h - 2 * m);
  cairo_fill(cr);
}

void drawProgress(const Canvas& c) {
  cairo_t* cr = c.cr;
  double top = c.h * 0.3, height = c.h * 0.4;
  roundRect(cr, 6, top, c.w - 12, height, height / 2);
  fillStroke(cr, c.color, darker(c.color, 0.5), 4);
  // A shine that runs along the bar, so the bar is seen to be alive.
  double x = 20 + c.t * (c.w - 60);
  cairo_save(cr);
  roundRect(cr, 6, top, c.w - 12, height, height / 2);
  cairo_clip(cr);
  setColor(cr, kWhite, 0.6);
  cairo_rectangle(cr, x, top, 30, height);
  cairo_fill(cr);
  cairo_restore(cr);
  for (int i = 1; i < 5; ++i) {
    setColor(cr, darker(c.color, 0.5));
    cairo_arc(cr, 6 + (c.w - 12) * i / 5.0, top + height / 2, 4, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A wheel of the engine: tyre, spokes turned to the frame's phase, and the hub.
void engineWheel(cairo_t* cr, double cx, double cy, double r, double angle, double line) {
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  fillStroke(cr, {0.22, 0.22, 0.26}, kInk, line);
  cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * kPi);
  setColor(cr, {0.8, 0.18, 0.16});
  cairo_fill(cr);
  setColor(cr, {0.95, 0.9, 0.85});
  cairo_set_line_width(cr, std::max(1.0, r * 0.14));
  for (int spoke = 0; spoke < 3; ++spoke) {
    const double a = angle + spoke * kPi / 3;
    cairo_move_to(cr, cx - std::cos(a) * r * 0.7, cy - std::sin(a) * r * 0.7);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.7, cy + std::sin(a) * r * 0.7);
  }
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r * 0.22, 0, 2 * kPi);
  fillStroke(cr, {0.95, 0.78, 0.25}, kInk, line * 0.7);
}

// A small steam engine facing right, the way the bar train runs: a round boiler with its
// smokebox, chimney and dome, a cab with a roof and a window, spoked wheels joined by a rod,
// and a cow-catcher. A pattern (stars, leaves) runs along the boiler.
void drawTrain(const Canvas& c) {
  cairo_t* cr = c.cr;
  const double bob = c.frames > 0 ? std::sin(2 * kPi * c.t) * c.h * 0.02 : 0;
  const double line = style::outlineWidth(std::min(c.w, c.h));
  const Rgb body = c.color, edge = style::outline(c.color);
  const double bigR = c.h * 0.17, smallR = c.h * 0.12;
  const double rail = c.h - 2, axle = rail - bigR;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The running board the whole engine stands on.
  roundRect(cr, c.w * 0.05, axle - c.h * 0.1 + bob, c.w * 0.86, c.h * 0.09, c.h * 0.03);
  fillStroke(cr, {0.25, 0.25, 0.3}, kInk, line);
  // Boiler and smokebox.
  const double boilerTop = c.h * 0.36 + bob, boilerBottom = axle - c.h * 0.09 + bob;
  const double boilerHeight = boilerBottom - boilerTop;
  roundRect(cr, c.w * 0.3, boilerTop, c.w * 0.58, boilerHeight, boilerHeight * 0.45);
  fillStroke(cr, body, edge, line);
  cairo_rectangle(cr, c.w * 0.3, boilerTop + boilerHeight * 0.12, c.w * 0.5, boilerHeight * 0.18);
  setColor(cr, kWhite, 0.35);
  cairo_fill(cr);
  roundRect(cr, c.w * 0.8, boilerTop - boilerHeight * 0.04, c.w * 0.1, boilerHeight * 1.08,
            boilerHeight * 0.3);
  fillStroke(cr, {0.3, 0.3, 0.35}, kInk, line);
  for (double x : {0.5, 0.68}) {
    cairo_rectangle(cr, c.w * x, boilerTop, c.w * 0.025, boilerHeight);
    setColor(cr, {0.98, 0.8, 0.25});
    cairo_fill(cr);
  }
  if (c.shape == "stars" || c.shape == "leaves") {
    const Rgb mark = c.shape == "stars" ? Rgb{1, 0.93, 0.45} : Rgb{0.55, 0.88, 0.4};
    for (double x : {0.41, 0.59, 0.75}) {
      const double mx = c.w * x, my = boilerTop + boilerHeight * 0.6, r = boilerHeight * 0.22;
      if (c.shape == "stars") {
        starPath(cr, mx, my, r);
      } else {
        cairo_move_to(cr, mx - r, my);
        cairo_curve_to(cr, mx - r * 0.4, my - r, mx + r * 0.4, my - r, mx + r, my);
        cairo_curve_to(cr, mx + r * 0.4, my + r, mx - r * 0.4, my + r, mx - r, my);
      }
      fillStroke(cr, mark, style::outline(mark), line * 0.6);
    }
  }
  // Chimney with its rim, and the dome.
  const double chimneyX = c.w * 0.74;
  cairo_move_to(cr, chimneyX - c.w * 0.035, boilerTop + line);
  cairo_line_to(cr, chimneyX - c.w * 0.05, c.h * 0.16 + bob);
  cairo_line_to(cr, chimneyX + c.w * 0.05, c.h * 0.16 + bob);
  cairo_line_to(cr, chimneyX + c.w * 0.035, boilerTop + line);
  cairo_close_path(cr);
  fillStroke(cr, {0.3, 0.3, 0.35}, kInk, line);
  roundRect(cr, chimneyX - c.w * 0.065, c.h * 0.1 + bob, c.w * 0.13, c.h * 0.08, c.h * 0.03);
  fillStroke(cr, {0.3, 0.3, 0.35}, kInk, line);
  cairo_arc(cr, c.w * 0.59, boilerTop + line, boilerHeight * 0.32, kPi, 2 * kPi);
  cairo_close_path(cr);
  fillStroke(cr, {0.98, 0.8, 0.25}, style::outline({0.98, 0.8, 0.25}), line);
  // The cab: walls, a roof that reaches over them, and a window.
  const double cabTop = c.h * 0.16 + bob;
  roundRect(cr, c.w * 0.06, cabTop, c.w * 0.26, boilerBottom - cabTop, c.h * 0.04);
  fillStroke(cr, lighter(body, 0.12), edge, line);
  roundRect(cr, c.w * 0.03, cabTop - c.h * 0.06, c.w * 0.32, c.h * 0.08, c.h * 0.04);
  fillStroke(cr, darker(body, 0.25), edge, line);
  roundRect(cr, c.w * 0.11, cabTop + c.h * 0.07, c.w * 0.15, c.h * 0.17, c.h * 0.04);
  fillStroke(cr, {0.82, 0.95, 1}, edge, line * 0.8);
  // The cow-catcher at the front.
  cairo_move_to(cr, c.w * 0.88, axle - c.h * 0.02 + bob);
  cairo_line_to(cr, c.w * 0.99, rail - c.h * 0.02);
  cairo_line_to(cr, c.w * 0.86, rail - c.h * 0.02);
  cairo_close_path(cr);
  fillStroke(cr, {0.8, 0.18, 0.16}, kInk, line);
  // Smoke rises from frame to frame.
  if (c.frames > 0) {
    const double rise = c.t * c.h * 0.12;
    setColor(cr, {0.93, 0.93, 0.95}, 0.95 - 0.4 * c.t);
    cairo_arc(cr, chimneyX - rise * 0.8, c.h * 0.06 - rise * 0.2 + bob, c.h * (0.05 + 0.04 * c.t),
              0, 2 * kPi);
    cairo_fill(cr);
  }
  // Wheels turning with the frame, the rod joining the big two.
  const double angle = 2 * kPi * c.t;
  const double wheels[] = {0.2, 0.44};
  for (double x : wheels) engineWheel(cr, c.w * x, axle, bigR, angle, line);
  engineWheel(cr, c.w * 0.72, rail - smallR, smallR, angle, line);
  const double crankX = std::cos(angle) * bigR * 0.5, crankY = std::sin(angle) * bigR * 0.5;
  cairo_move_to(cr, c.w * wheels[0] + crankX, axle + crankY);
  cairo_line_to(cr, c.w * wheels[1] + crankX, axle + crankY);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, std::max(1.5, c.h * 0.05));
  setColor(cr, {0.75, 0.75, 0.8});
  cairo_stroke(cr);
}

void drawExclamation(const Canvas& c) {
  cairo_t* cr = c.cr;
  double hop = std::abs(std::sin(kPi * c.t)) * c.h * 0.12;
  double alpha = (c.frame % 5 == 0) ? 0.55 : 1.0; // a short blink every few frames
  cairo_save(cr);
  cairo_translate(cr, c.w / 2, c.h * 0.12 - hop + c.h / 2);
  cairo_rotate(cr, std::sin(2 * kPi * c.t) * 0.12);
  cairo_translate(cr, -c.w / 2, -c.h / 2);
  roundRect(cr, c.w * 0.12, 2, c.w * 0.76, c.h * 0.84, c.w * 0.3);
  setColor(cr, {1, 0.92, 0.25}, alpha);
  cairo_fill_preserve(cr);
  setColor(cr, darker(c.color, 0.2), alpha);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  fitText(cr, "!", c.w / 2, c.h * 0.44, c.w * 0.6, c.h * 0.7, c.color);
  cairo_restore(cr);
}

// ---- The route map ----------------------------------------------------------------------

void drawRouteMap(const Canvas& c) {
  cairo_t* cr = c.cr;
  setColor(cr, c.color);
  cairo_paint(cr);
  setColor(cr, {0.45, 0.75, 0.95});
  cairo_move_to(cr, 560, c.h);
  cairo_curve_to(cr, 640, 600, 980, 700, c.w, 560);
  cairo_line_to(cr, c.w, c.h);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The track through the stops and the legs' waypoints, in design points.
  const double route[][2] = {{86, 401},  {278, 423}, {340, 458}, {427, 543}, {507, 547},
                             {616, 552}, {772, 496}, {817, 414}, {775, 405}, {616, 316},
                             {526, 248}, {565, 229}, {695, 162}, {773, 128}};
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < std::size(route); ++i) {
      double x = route[i][0], y = kDesignHeight - route[i][1];
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    setColor(cr, pass == 0 ? Rgb{0.45, 0.3, 0.2} : Rgb{0.85, 0.75, 0.55});
    cairo_set_line_width(cr, pass == 0 ? 16 : 6);
    if (pass == 1) {
      const double dash[] = {10, 8};
      cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  const double stops[][2] = {{86, 401}, {278, 423}, {507, 547}, {817, 414}, {526, 248}, {773, 128}};
  for (size_t i = 0; i < std::size(stops); ++i) {
    cairo_arc(cr, stops[i][0], kDesignHeight - stops[i][1], 12, 0, 2 * kPi);
    fillStroke(cr, kWhite, {0.45, 0.3, 0.2}, 4);
  }
}

// A puff of cloud: three circles on one floor.
void puff(cairo_t* cr, double cx, double floor, double r, Rgb line) {
  cairo_new_path(cr);
  cairo_arc(cr, cx - r * 0.9, floor - r * 0.6, r * 0.6, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, floor - r * 0.9, r * 0.85, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx + r * 0.9, floor - r * 0.6, r * 0.6, 0, 2 * kPi);
  fillStroke(cr, kWhite, lighter(line, 0.4), 1.5);
}

// Each landmark is a picture a child knows without its name: a snowy range of peaks, a house
// with a smoking chimney, a rainbow between two clouds, a deck chair under a beach umbrella on
// the sand, a big wheel with its cabins hanging down.
void drawLandmark(const Canvas& c) {
  cairo_t* cr = c.cr;
  // The whole picture is the landmark (its name, label=, is for whoever reads the pack); the
  // top tenth stays free for the hop.
  double areaH = c.h * 0.9;
  double hop = c.motion == "bounce" ? -std::abs(std::sin(2 * kPi * c.t)) * areaH * 0.1 : 0;
  double sway = c.frames > 0 ? std::cos(2 * kPi * c.t) * c.w * 0.04 : 0;
  double cx = c.w / 2 + sway, base = c.h - 2 + hop, size = std::min(c.w, areaH) * 0.92;
  Rgb line = darker(c.color, 0.5);
  if (c.shape == "mountain") {
    // A smaller peak behind, then the big one, each with its shaded side and snow, and pine
    // trees at the foot.
    const double width = style::outlineWidth(size) * 1.2;
    auto peak = [&](double x, double half, double height, Rgb fill) {
      // Sides that curve in, steeper near the top, as a mountain's do.
      auto outline = [&] {
        cairo_move_to(cr, x - half, base);
        cairo_curve_to(cr, x - half * 0.45, base - height * 0.25, x - half * 0.18,
                       base - height * 0.7, x, base - height);
        cairo_curve_to(cr, x + half * 0.18, base - height * 0.7, x + half * 0.45,
                       base - height * 0.25, x + half, base);
        cairo_close_path(cr);
      };
      outline();
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      fillStroke(cr, fill, style::outline(fill), width);
      // The shaded side and the snow, kept inside the outline.
      cairo_save(cr);
      outline();
      cairo_clip(cr);
      cairo_move_to(cr, x, base - height);
      cairo_curve_to(cr, x + half * 0.2, base - height * 0.5, x + half * 0.15, base - height * 0.2,
                     x + half * 0.2, base);
      cairo_line_to(cr, x + half, base);
      cairo_line_to(cr, x + half, base - height);
      cairo_close_path(cr);
      setColor(cr, darker(fill, 0.18));
      cairo_fill(cr);
      const double capW = half * 0.6, capH = height * 0.42;
      cairo_move_to(cr, x - capW, base - height);
      cairo_line_to(cr, x + capW, base - height);
      cairo_line_to(cr, x + capW, base - height + capH * 0.8);
      cairo_line_to(cr, x + capW * 0.3, base - height + capH * 0.62);
      cairo_line_to(cr, x, base - height + capH);
      cairo_line_to(cr, x - capW * 0.3, base - height + capH * 0.7);
      cairo_line_to(cr, x - capW, base - height + capH * 0.85);
      cairo_close_path(cr);
      setColor(cr, kWhite);
      cairo_fill(cr);
      cairo_restore(cr);
      outline();
      setColor(cr, style::outline(fill));
      cairo_set_line_width(cr, width);
      cairo_stroke(cr);
    };
    peak(cx + size * 0.3, size * 0.34, size * 0.68, lighter(c.color, 0.25));
    peak(cx - size * 0.12, size * 0.6, size * 0.98, c.color);
    const Rgb pine{0.22, 0.55, 0.3};
    for (const double at : {-0.58, -0.44, 0.52}) {
      const double x = cx + size * at, tall = size * 0.24;
      cairo_move_to(cr, x, base - tall);
      cairo_line_to(cr, x + tall * 0.32, base - tall * 0.1);
      cairo_line_to(cr, x - tall * 0.32, base - tall * 0.1);
      cairo_close_path(cr);
      fillStroke(cr, pine, style::outline(pine), width * 0.8);
      cairo_rectangle(cr, x - tall * 0.05, base - tall * 0.12, tall * 0.1, tall * 0.12);
      setColor(cr, {0.45, 0.3, 0.18});
      cairo_fill(cr);
    }
  } else if (c.shape == "house") {
    const double width = style::outlineWidth(size) * 1.2;
    // The chimney and its smoke first, the roof over the chimney's foot.
    cairo_rectangle(cr, cx + size * 0.16, base - size * 0.86, size * 0.13, size * 0.3);
    fillStroke(cr, darker(c.color, 0.2), line, width);
    for (int i = 0; i < 3; ++i) {
      setColor(cr, {0.85, 0.85, 0.88}, 0.9);
      cairo_arc(cr, cx + size * (0.26 + 0.1 * i), base - size * (0.95 + 0.06 * i),
                size * (0.05 + 0.02 * i), 0, 2 * kPi);
      cairo_fill(cr);
    }
    const Rgb wall{1, 0.9, 0.7};
    cairo_rectangle(cr, cx - size * 0.38, base - size * 0.5, size * 0.76, size * 0.5);
    fillStroke(cr, wall, line, width);
    cairo_rectangle(cr, cx - size * 0.38 + width, base - size * 0.5, size * 0.76 - 2 * width,
                    size * 0.06);
    setColor(cr, darker(wall, 0.12));
    cairo_fill(cr);
    // The roof reaches over the walls, with a row of tiles and a round window in its gable.
    cairo_move_to(cr, cx - size * 0.52, base - size * 0.46);
    cairo_line_to(cr, cx, base - size * 0.92);
    cairo_line_to(cr, cx + size * 0.52, base - size * 0.46);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    fillStroke(cr, c.color, line, width);
    cairo_move_to(cr, cx - size * 0.4, base - size * 0.54);
    cairo_line_to(cr, cx + size * 0.4, base - size * 0.54);
    setColor(cr, darker(c.color, 0.2));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_arc(cr, cx, base - size * 0.68, size * 0.07, 0, 2 * kPi);
    fillStroke(cr, {0.6, 0.85, 1}, line, width * 0.8);
    // A door with its knob, a path to it, and a window with its cross and flower box.
    roundRect(cr, cx - size * 0.25, base - size * 0.32, size * 0.17, size * 0.32, size * 0.05);
    fillStroke(cr, {0.6, 0.36, 0.2}, line, width);
    cairo_arc(cr, cx - size * 0.12, base - size * 0.15, size * 0.02, 0, 2 * kPi);
    setColor(cr, {1, 0.85, 0.3});
    cairo_fill(cr);
    cairo_rectangle(cr, cx + size * 0.06, base - size * 0.38, size * 0.2, size * 0.18);
    fillStroke(cr, {0.6, 0.85, 1}, line, width);
    setColor(cr, line);
    cairo_set_line_width(cr, width * 0.7);
    cairo_move_to(cr, cx + size * 0.16, base - size * 0.38);
    cairo_line_to(cr, cx + size * 0.16, base - size * 0.2);
    cairo_move_to(cr, cx + size * 0.06, base - size * 0.29);
    cairo_line_to(cr, cx + size * 0.26, base - size * 0.29);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx + size * 0.04, base - size * 0.2, size * 0.24, size * 0.05);
    fillStroke(cr, {0.45, 0.7, 0.3}, line, width * 0.7);
    for (int bloom = 0; bloom < 3; ++bloom) {
      cairo_arc(cr, cx + size * (0.09 + bloom * 0.07), base - size * 0.21, size * 0.022, 0,
                2 * kPi);
      setColor(cr, bloom % 2 ? Rgb{1, 0.85, 0.2} : Rgb{0.95, 0.3, 0.4});
      cairo_fill(cr);
    }
  } else if (c.shape == "rainbow") {
    const Rgb bands[] = {
        {0.9, 0.2, 0.2}, {1, 0.6, 0.1}, {1, 0.9, 0.2}, {0.3, 0.7, 0.3}, {0.2, 0.5, 0.9}};
    const double outer = std::min(size * 0.62, c.w * 0.4);
    for (int i = 0; i < 5; ++i) {
      setColor(cr, bands[(i + c.frame) % 5]); // the colours walk outwards frame by frame
      cairo_set_line_width(cr, outer * 0.13);
      cairo_arc(cr, cx, base - size * 0.08, outer * (1 - 0.13 * i), kPi, 2 * kPi);
      cairo_stroke(cr);
    }
    // It rises from one cloud and comes down into another.
    puff(cr, cx - outer * 0.78, base, size * 0.16, line);
    puff(cr, cx + outer * 0.78, base, size * 0.16, line);
  } else if (c.shape == "deckchair") {
    // Sand under everything.
    cairo_save(cr);
    cairo_translate(cr, cx, base - size * 0.04);
    cairo_scale(cr, size * 0.62, size * 0.1);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    fillStroke(cr, {0.98, 0.86, 0.55}, {0.8, 0.65, 0.35}, 1.5);
    // The beach umbrella: a pole and a striped dome.
    const double ux = cx - size * 0.22, top = base - size * 0.76, r = size * 0.42;
    setColor(cr, line);
    cairo_set_line_width(cr, size * 0.04);
    cairo_move_to(cr, ux, base - size * 0.05);
    cairo_line_to(cr, ux, top);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
      cairo_move_to(cr, ux, top);
      cairo_arc(cr, ux, top + r * 0.55, r, kPi + kPi * i / 4, kPi + kPi * (i + 1) / 4);
      cairo_close_path(cr);
      fillStroke(cr, i % 2 ? kWhite : Rgb{0.95, 0.3, 0.3}, line, 1.5);
    }
    // The chair beside it.
    const double chairX = cx + size * 0.18;
    cairo_set_line_width(cr, size * 0.05);
    setColor(cr, line);
    cairo_move_to(cr, chairX - size * 0.22, base - size * 0.05);
    cairo_line_to(cr, chairX + size * 0.2, base - size * 0.55);
    cairo_move_to(cr, chairX + size * 0.28, base - size * 0.05);
    cairo_line_to(cr, chairX - size * 0.02, base - size * 0.3);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
      setColor(cr, i % 2 ? kWhite : c.color);
      double f = i / 4.0;
      cairo_move_to(cr, chairX - size * 0.2 + f * size * 0.38, base - size * 0.1 - f * size * 0.44);
      cairo_line_to(cr, chairX - size * 0.1 + f * size * 0.38,
                    base - size * 0.06 - f * size * 0.44);
      cairo_line_to(cr, chairX + size * 0.0 + f * size * 0.38,
                    base - size * 0.18 - f * size * 0.44);
      cairo_line_to(cr, chairX - size * 0.1 + f * size * 0.38,
                    base - size * 0.22 - f * size * 0.44);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    setColor(cr, {1, 0.8, 0.1});
    cairo_arc(cr, cx + size * 0.5, base - size * 0.82, size * 0.1, 0, 2 * kPi);
    cairo_fill(cr);
  } else { // ferris wheel: the wheel turns across the frames, the cabins hang straight down
    double r = size * 0.42, wy = base - size * 0.52;
    setColor(cr, line);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, cx - r * 0.7, base);
    cairo_line_to(cr, cx, wy);
    cairo_line_to(cr, cx + r * 0.7, base);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - r * 0.9, base - 4, r * 1.8, 4);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, cx, wy, r, 0, 2 * kPi);
    setColor(cr, c.color);
    cairo_stroke(cr);
    double turn = 2 * kPi * c.t / 8;
    for (int i = 0; i < 8; ++i) {
      double a = turn + i * kPi / 4;
      const double px = cx + std::cos(a) * r, py = wy + std::sin(a) * r;
      setColor(cr, c.color);
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, cx, wy);
      cairo_line_to(cr, px, py);
      cairo_stroke(cr);
      roundRect(cr, px - r * 0.14, py, r * 0.28, r * 0.24, r * 0.06);
      fillStroke(cr, i % 2 ? Rgb{1, 0.85, 0.2} : Rgb{0.3, 0.6, 1}, line, 1.2);
    }
    cairo_arc(cr, cx, wy, r * 0.1, 0, 2 * kPi);
    fillStroke(cr, c.color, line, 1.5);
  }
}

// ---- The shop ---------------------------------------------------------------------------

void drawShopPanel(const Canvas& c) {
  cairo_t* cr = c.cr;
  // Design y 34 to 650, its edge line 4 more: the map's dress-up button, the money display
  // and the close button stay whole above it; below, it hides the map entirely, so none of
  // the map's words show through the cards. The title sits under the cards (down to y 106).
  double top = kDesignHeight - 650.0, bottom = kDesignHeight - 34.0;
  // Edge to edge: the cards slide in and out at the screen's sides, never past the panel.
  roundRect(cr, -40, top, c.w + 80, bottom - top, 30);
  fillStroke(cr, c.color, {0.55, 0.35, 0.2}, 8);
}

} // namespace

void addHubDrawers(DrawerTable& table) {
  table["carriage"] = drawCarriage;
  table["seat"] = drawSeat;
  table["window"] = drawWindow;
  table["progress"] = drawProgress;
  table["train"] = drawTrain;
  table["exclamation"] = drawExclamation;
  table["routemap"] = drawRouteMap;
  table["landmark"] = drawLandmark;
  table["shoppanel"] = drawShopPanel;
}

} // namespace generator
