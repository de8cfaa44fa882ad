// The puzzle: its board and the five pictures cut into pieces.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "families.hpp"
#include "paint.hpp"

namespace generator {

namespace {

// ---- The puzzle -------------------------------------------------------------------------

void boardCells(cairo_t* cr) { // design points of the board's cells, in picture space
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      cairo_rectangle(cr, 47 + 310 * column, 39 + 230 * row, 310, 230);
}

void drawBoardFrame(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, c.w, c.h);
  cairo_rectangle(cr, 47, 39, 930, 690);
  setColor(cr, c.color);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_rectangle(cr, 47, 39, 930, 690);
  setColor(cr, lighter(c.color, 0.4));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

void drawBoardGrid(const Canvas& c) {
  boardCells(c.cr);
  setColor(c.cr, c.color, 0.8);
  cairo_set_line_width(c.cr, 4);
  cairo_stroke(c.cr);
}

// One of the five puzzle pictures, drawn at the board's size of 930 by 690.
void puzzleScene(cairo_t* cr, const std::string& name) {
  const double w = 930, h = 690;
  auto sky = [&](Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  };
  // Clouds and birds give the sky pieces something of their own to be placed by.
  auto clouds = [&](double shift) {
    setColor(cr, kWhite, 0.9);
    for (int i = 0; i < 3; ++i) {
      double x = 90 + shift + i * 290, y = 70 + (i % 2) * 60;
      cairo_arc(cr, x, y, 34, 0, 2 * kPi);
      cairo_arc(cr, x + 40, y - 14, 40, 0, 2 * kPi);
      cairo_arc(cr, x + 82, y, 32, 0, 2 * kPi);
      cairo_fill(cr);
    }
    setColor(cr, {0.2, 0.2, 0.25});
    cairo_set_line_width(cr, 4);
    for (int i = 0; i < 4; ++i) {
      double x = 160 + shift * 0.5 + i * 210, y = 170 + (i % 3) * 25;
      cairo_move_to(cr, x - 16, y - 6);
      cairo_curve_to(cr, x - 8, y - 12, x - 2, y - 8, x, y);
      cairo_curve_to(cr, x + 2, y - 8, x + 8, y - 12, x + 16, y - 6);
      cairo_stroke(cr);
    }
  };
  if (name == "sea") {
    sky({0.5, 0.8, 1}, {0.85, 0.95, 1});
    clouds(0);
    setColor(cr, {1, 0.85, 0.2});
    cairo_arc(cr, 760, 130, 70, 0, 2 * kPi);
    cairo_fill(cr);
    setColor(cr, {0.1, 0.45, 0.8});
    cairo_rectangle(cr, 0, 400, w, h - 400);
    cairo_fill(cr);
    setColor(cr, {0.6, 0.85, 1});
    cairo_set_line_width(cr, 8);
    for (int row = 0; row < 4; ++row)
      for (int i = 0; i < 8; ++i) {
        cairo_arc(cr, 60 + i * 120 + row * 30, 450 + row * 60, 30, kPi, 2 * kPi);
        cairo_stroke(cr);
      }
    cairo_move_to(cr, 250, 400);
    cairo_line_to(cr, 450, 400);
    cairo_line_to(cr, 410, 460);
    cairo_line_to(cr, 290, 460);
    cairo_close_path(cr);
    fillStroke(cr, {0.8, 0.3, 0.2}, {0.4, 0.15, 0.1}, 4);
    cairo_move_to(cr, 350, 390);
    cairo_line_to(cr, 350, 220);
    cairo_line_to(cr, 450, 380);
    cairo_close_path(cr);
    fillStroke(cr, kWhite, {0.4, 0.4, 0.4}, 4);
  } else if (name == "rain") {
    sky({0.55, 0.6, 0.68}, {0.8, 0.85, 0.9});
    setColor(cr, {0.4, 0.6, 0.3});
    cairo_rectangle(cr, 0, 560, w, h - 560);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
      setColor(cr, {0.92, 0.92, 0.95});
      double x = 150 + i * 300, y = 110 + (i % 2) * 40;
      cairo_arc(cr, x, y, 60, 0, 2 * kPi);
      cairo_arc(cr, x + 70, y - 25, 70, 0, 2 * kPi);
      cairo_arc(cr, x + 140, y, 55, 0, 2 * kPi);
      cairo_fill(cr);
    }
    setColor(cr, {0.2, 0.45, 0.95});
    cairo_set_line_width(cr, 5);
    for (int i = 0; i < 60; ++i) {
      double x = std::fmod(i * 97.0, w), y = 200 + std::fmod(i * 61.0, 330);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x - 8, y + 26);
    }
    cairo_stroke(cr);
    cairo_arc(cr, 620, 470, 120, kPi, 2 * kPi);
    cairo_close_path(cr);
    fillStroke(cr, {0.9, 0.2, 0.4}, {0.5, 0.1, 0.2}, 5);
    setColor(cr, {0.3, 0.2, 0.2});
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, 620, 470);
    cairo_line_to(cr, 620, 600);
    cairo_stroke(cr);
  } else if (name == "flower") {
    sky({0.65, 0.88, 1}, {0.95, 1, 0.9});
    clouds(60);
    setColor(cr, {1, 0.8, 0.2});
    cairo_arc(cr, 120, 110, 60, 0, 2 * kPi);
    cairo_fill(cr);
    setColor(cr, {0.35, 0.7, 0.3});
    cairo_rectangle(cr, 0, 420, w, h - 420);
    cairo_fill(cr);
    const Rgb petals[] = {
        {0.95, 0.3, 0.4}, {1, 0.8, 0.2}, {0.7, 0.4, 0.9}, {1, 0.55, 0.2}, {0.3, 0.6, 1}};
    for (int i = 0; i < 7; ++i) {
      double x = 80 + i * 130, y = 480 + (i % 2) * 90;
      setColor(cr, {0.2, 0.5, 0.2});
      cairo_set_line_width(cr, 8);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, h);
      cairo_stroke(cr);
      setColor(cr, petals[i % 5]);
      for (int p = 0; p < 6; ++p) {
        cairo_arc(cr, x + std::cos(p * kPi / 3) * 36, y + std::sin(p * kPi / 3) * 36, 26, 0,
                  2 * kPi);
        cairo_fill(cr);
      }
      setColor(cr, {1, 0.95, 0.4});
      cairo_arc(cr, x, y, 22, 0, 2 * kPi);
      cairo_fill(cr);
    }
  } else if (name == "valley") {
    sky({0.6, 0.85, 1}, {0.9, 0.97, 1});
    clouds(120);
    const Rgb hills[] = {{0.45, 0.55, 0.65}, {0.35, 0.6, 0.35}, {0.3, 0.5, 0.25}};
    for (int i = 0; i < 3; ++i) {
      setColor(cr, hills[i]);
      cairo_move_to(cr, 0, h);
      cairo_line_to(cr, 0, 300 + i * 90);
      cairo_line_to(cr, 220 + i * 40, 160 + i * 110);
      cairo_line_to(cr, 465, 360 + i * 60);
      cairo_line_to(cr, 700 - i * 40, 140 + i * 120);
      cairo_line_to(cr, w, 320 + i * 80);
      cairo_line_to(cr, w, h);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    setColor(cr, {0.35, 0.65, 0.95});
    cairo_move_to(cr, 440, 480);
    cairo_curve_to(cr, 520, 560, 300, 620, 380, h);
    cairo_line_to(cr, 560, h);
    cairo_curve_to(cr, 480, 620, 600, 560, 490, 480);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (double x : {110.0, 230.0, 700.0, 840.0}) { // trees on the valley floor
      double y = 560 + std::fmod(x, 70.0);
      cairo_rectangle(cr, x - 8, y, 16, 50);
      setColor(cr, {0.45, 0.3, 0.15});
      cairo_fill(cr);
      cairo_arc(cr, x, y - 10, 40, 0, 2 * kPi);
      setColor(cr, {0.2, 0.45, 0.2});
      cairo_fill(cr);
    }
  } else {
    sky({0.55, 0.8, 1}, {0.95, 0.95, 1});
    clouds(30);
    setColor(cr, {0.85, 0.8, 0.7});
    cairo_rectangle(cr, 0, 500, w, h - 500);
    cairo_fill(cr);
    const Rgb walls[] = {{0.95, 0.6, 0.4}, {0.7, 0.8, 0.95}, {1, 0.85, 0.5}, {0.7, 0.9, 0.7}};
    for (int i = 0; i < 4; ++i) {
      double x = 30 + i * 230, top = 180 + (i % 2) * 80;
      cairo_rectangle(cr, x, top, 180, 500 - top);
      fillStroke(cr, walls[i], {0.4, 0.35, 0.3}, 4);
      setColor(cr, {0.3, 0.5, 0.8});
      for (double wy = top + 30; wy < 460; wy += 70)
        for (int k = 0; k < 3; ++k) {
          cairo_rectangle(cr, x + 20 + k * 55, wy, 35, 40);
          cairo_fill(cr);
        }
    }
    cairo_arc(cr, 465, 600, 110, 0, kPi);
    fillStroke(cr, {0.7, 0.7, 0.75}, {0.4, 0.4, 0.45}, 5);
    setColor(cr, {0.4, 0.7, 1});
    cairo_set_line_width(cr, 10);
    cairo_move_to(cr, 465, 600);
    cairo_line_to(cr, 465, 500);
    cairo_stroke(cr);
  }
}

void drawPuzzle(const Canvas& c) {
  cairo_t* cr = c.cr;
  std::string name = c.entry.attribute("picture");
  std::string piece = c.entry.attribute("piece");
  cairo_save(cr);
  if (piece.empty()) {
    cairo_scale(cr, c.w / 930.0, c.h / 690.0);
    puzzleScene(cr, name);
    cairo_restore(cr);
    cairo_rectangle(cr, 1.5, 1.5, c.w - 3, c.h - 3);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return;
  }
  int k = std::stoi(piece) - 1;
  cairo_translate(cr, -310.0 * (k % 3), -230.0 * (k / 3));
  puzzleScene(cr, name);
  cairo_restore(cr);
  cairo_rectangle(cr, 1, 1, c.w - 2, c.h - 2);
  setColor(cr, kWhite, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, 22, 22, 16, 0, 2 * kPi);
  setColor(cr, kWhite, 0.75);
  cairo_fill(cr);
  fitText(cr, piece, 22, 22, 20, 20, kInk);
}

} // namespace

void addPuzzleDrawers(DrawerTable& table) {
  table["boardframe"] = drawBoardFrame;
  table["boardgrid"] = drawBoardGrid;
  table["puzzle"] = drawPuzzle;
}

} // namespace generator
