// The parents' corner: its quiet button, the letters its pages are written with, and the
// depot where the train sleeps once the day's play is over.

#include <cairo.h>

#include <cmath>
#include <string>

#include "families.hpp"
#include "paint.hpp"

namespace generator {

namespace {

// A small grey disc with a padlock: plain enough that a child looks past it.
void drawParentsButton(const Canvas& c) {
  cairo_t* cr = c.cr;
  const double r = std::min(c.w, c.h) / 2 - 2;
  cairo_arc(cr, c.w / 2, c.h / 2, r, 0, 2 * kPi);
  fillStroke(cr, pressed(c, c.color), darker(c.color, 0.3), 2);
  const Rgb lock = lighter(c.color, 0.7);
  setColor(cr, lock);
  cairo_set_line_width(cr, c.w * 0.07);
  cairo_arc(cr, c.w / 2, c.h * 0.42, c.w * 0.13, kPi, 2 * kPi);
  cairo_stroke(cr);
  roundRect(cr, c.w * 0.3, c.h * 0.42, c.w * 0.4, c.h * 0.3, c.w * 0.05);
  cairo_fill(cr);
}

// Printable ASCII in a grid of equal cells, white so the game can tint it: 16 columns,
// the character code minus 32 counted from the top left.
void drawLetters(const Canvas& c) {
  cairo_t* cr = c.cr;
  constexpr int kColumns = 16, kRows = 6;
  const double cellW = c.w / kColumns, cellH = c.h / kRows;
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, cellH * 0.75);
  setColor(cr, kWhite);
  for (int code = 32; code < 127; ++code) {
    const int index = code - 32;
    const double x = (index % kColumns) * cellW, y = (index / kColumns) * cellH;
    const char text[2] = {static_cast<char>(code), 0};
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_move_to(cr, x + (cellW - extents.x_advance) / 2, y + cellH * 0.74);
    cairo_show_text(cr, text);
  }
}

void drawMoon(cairo_t* cr, double x, double y, double r) {
  setColor(cr, {1, 0.95, 0.7});
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  setColor(cr, {0.1, 0.12, 0.3});
  cairo_arc(cr, x + r * 0.45, y - r * 0.2, r * 0.85, 0, 2 * kPi);
  cairo_fill(cr);
}

// Night over the engine shed; the train stands inside with its eyes shut.
void drawDepot(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, c.h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.06, 0.08, 0.25);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.2, 0.22, 0.45);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  setColor(cr, {1, 1, 0.85});
  for (int i = 0; i < 40; ++i) {
    const double x = std::fmod(i * 137.0, c.w), y = std::fmod(i * 61.0, c.h * 0.35);
    starPath(cr, x, y + 10, 4 + (i % 3));
    cairo_fill(cr);
  }
  drawMoon(cr, c.w * 0.85, c.h * 0.14, 50);

  // The shed: a roof over a dark opening.
  const double shedX = c.w * 0.18, shedW = c.w * 0.64, shedY = c.h * 0.3, shedH = c.h * 0.5;
  cairo_move_to(cr, shedX - 40, shedY + 60);
  cairo_line_to(cr, c.w / 2, shedY - 40);
  cairo_line_to(cr, shedX + shedW + 40, shedY + 60);
  cairo_close_path(cr);
  fillStroke(cr, {0.55, 0.2, 0.18}, {0.3, 0.1, 0.1}, 4);
  cairo_rectangle(cr, shedX, shedY + 60, shedW, shedH - 60);
  fillStroke(cr, {0.7, 0.55, 0.4}, {0.35, 0.25, 0.2}, 4);
  cairo_rectangle(cr, shedX + 40, shedY + 110, shedW - 80, shedH - 110);
  setColor(cr, {0.18, 0.16, 0.22});
  cairo_fill(cr);

  // Ground and rails.
  setColor(cr, {0.2, 0.3, 0.2});
  cairo_rectangle(cr, 0, shedY + shedH, c.w, c.h - shedY - shedH);
  cairo_fill(cr);
  setColor(cr, {0.6, 0.6, 0.65});
  cairo_set_line_width(cr, 6);
  for (double y : {shedY + shedH - 10, shedY + shedH + 20}) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, c.w, y);
    cairo_stroke(cr);
  }

  // The sleeping engine.
  const double trainX = c.w * 0.3, trainY = shedY + shedH - 170, trainW = c.w * 0.4;
  roundRect(cr, trainX, trainY + 40, trainW, 110, 18);
  fillStroke(cr, {0.85, 0.3, 0.3}, {0.4, 0.1, 0.1}, 4);
  roundRect(cr, trainX + trainW * 0.62, trainY - 20, trainW * 0.34, 80, 12);
  fillStroke(cr, {0.8, 0.25, 0.25}, {0.4, 0.1, 0.1}, 4);
  cairo_rectangle(cr, trainX + 40, trainY - 10, 36, 50);
  fillStroke(cr, {0.3, 0.3, 0.35}, {0.15, 0.15, 0.2}, 3);
  setColor(cr, {0.2, 0.2, 0.25});
  for (double x : {trainX + 60, trainX + trainW * 0.45, trainX + trainW - 60}) {
    cairo_arc(cr, x, trainY + 155, 30, 0, 2 * kPi);
    cairo_fill(cr);
  }
  // Closed eyes and a small smile on the cab's front.
  setColor(cr, kInk);
  cairo_set_line_width(cr, 5);
  const double faceX = trainX + trainW * 0.79, faceY = trainY + 20;
  for (double dx : {-22.0, 22.0}) {
    cairo_arc(cr, faceX + dx, faceY, 12, 0.15 * kPi, 0.85 * kPi);
    cairo_stroke(cr);
  }
  cairo_arc(cr, faceX, faceY + 22, 14, 0.2 * kPi, 0.8 * kPi);
  cairo_stroke(cr);

  // Zzz rising from the chimney.
  for (int i = 0; i < 3; ++i) {
    fitText(cr, "Z", trainX + 60 + i * 45, trainY - 50 - i * 55, 40 + i * 12, 44 + i * 14,
            {0.85, 0.9, 1});
  }
  fitText(cr, c.label, c.w / 2, c.h * 0.9, c.w * 0.8, 70, kWhite);
}

// The engine in a soft cloud, eyes half shut and mouth wide in a yawn, a small moon beside it:
// a child sees at once that the train is getting sleepy.
void drawBedtime(const Canvas& c) {
  cairo_t* cr = c.cr;
  roundRect(cr, 4, 4, c.w - 8, c.h - 8, c.h * 0.25);
  fillStroke(cr, {0.16, 0.2, 0.45}, {0.9, 0.9, 1}, 4);
  drawMoon(cr, c.w * 0.86, c.h * 0.24, c.h * 0.12);

  const double trainX = c.w * 0.1, trainY = c.h * 0.3, trainW = c.w * 0.62;
  roundRect(cr, trainX, trainY + c.h * 0.12, trainW, c.h * 0.36, 12);
  fillStroke(cr, c.color, darker(c.color, 0.45), 3);
  roundRect(cr, trainX + trainW * 0.55, trainY - c.h * 0.08, trainW * 0.45, c.h * 0.56, 10);
  fillStroke(cr, lighter(c.color, 0.1), darker(c.color, 0.45), 3);
  setColor(cr, {0.2, 0.2, 0.25});
  for (double x : {trainX + trainW * 0.18, trainX + trainW * 0.5, trainX + trainW * 0.82}) {
    cairo_arc(cr, x, trainY + c.h * 0.52, c.h * 0.09, 0, 2 * kPi);
    cairo_fill(cr);
  }
  // Half-shut eyes and the yawn on the cab's front.
  const double faceX = trainX + trainW * 0.78, faceY = trainY + c.h * 0.08;
  setColor(cr, kInk);
  cairo_set_line_width(cr, 3);
  for (double dx : {-14.0, 14.0}) {
    cairo_move_to(cr, faceX + dx - 7, faceY);
    cairo_line_to(cr, faceX + dx + 7, faceY);
    cairo_stroke(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, faceX, faceY + c.h * 0.16);
  cairo_scale(cr, 1, 1.35);
  cairo_arc(cr, 0, 0, c.h * 0.07, 0, 2 * kPi);
  cairo_restore(cr);
  fillStroke(cr, {0.45, 0.08, 0.1}, kInk, 2);
  for (int i = 0; i < 3; ++i)
    fitText(cr, "z", c.w * 0.2 + i * 20, c.h * 0.3 - i * 9, 12 + i * 5, 14 + i * 5, {0.85, 0.9, 1});
}

} // namespace

void addParentsDrawers(DrawerTable& table) {
  table["parents_button"] = drawParentsButton;
  table["letters"] = drawLetters;
  table["depot"] = drawDepot;
  table["bedtime"] = drawBedtime;
}

} // namespace generator
