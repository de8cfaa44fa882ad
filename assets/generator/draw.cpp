#include "draw.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace generator {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kDesignHeight = 768;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb parseColor(const std::string& text, Rgb fallback) {
  if (text.size() != 7 || text[0] != '#') return fallback;
  auto hex = [&](size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0; };
  return {hex(1), hex(3), hex(5)};
}

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb darker(Rgb c, double amount = 0.35) { return mix(c, {0, 0, 0}, amount); }
Rgb lighter(Rgb c, double amount = 0.45) { return mix(c, {1, 1, 1}, amount); }
double luminance(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
const Rgb kWhite{1, 1, 1};
const Rgb kInk{0.13, 0.13, 0.16};
Rgb textOn(Rgb background) { return luminance(background) > 0.6 ? kInk : kWhite; }
Rgb outlineFor(Rgb text) { return luminance(text) > 0.5 ? kInk : kWhite; }

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha = 1.0) {
  setColor(cr, fill, alpha);
  cairo_fill_preserve(cr);
  setColor(cr, line, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A label as large as fits the box, with an outline so it reads on any background.
void fitText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth,
             double maxHeight, Rgb fill, bool bold = true) {
  if (text.empty() || maxWidth <= 2 || maxHeight <= 2) return;
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  double size = maxHeight;
  cairo_text_extents_t extents;
  for (int pass = 0; pass < 3; ++pass) {
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &extents);
    double scale = std::min(maxWidth / std::max(1.0, extents.width),
                            maxHeight / std::max(1.0, extents.height));
    if (scale >= 0.98 && pass > 0) break;
    size *= scale;
  }
  cairo_set_font_size(cr, size);
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing,
                cy - extents.height / 2 - extents.y_bearing);
  cairo_text_path(cr, text.c_str());
  setColor(cr, outlineFor(fill));
  cairo_set_line_width(cr, std::max(1.5, size / 9));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColor(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Everything one picture's drawing needs to know.
struct Canvas {
  cairo_t* cr;
  const assets::ManifestEntry& entry;
  double w, h;
  Rgb color;
  std::string label, sub, shape, motion;
  bool selected;
  int frame;   // 1-based frame of an animation, 0 for a single picture
  int frames;  // frame count, 0 for a single picture
  double t;    // phase of the frame in the loop, 0 up to (not including) 1
  double done; // share of a one-way animation that is done, up to 1 on its last frame
};

// Pressed pictures are darker and sit a little lower, so a held button visibly changes.
Rgb pressed(const Canvas& c, Rgb color) { return c.selected ? darker(color, 0.35) : color; }

// Scales the drawing about the centre.
void scaleAbout(cairo_t* cr, double cx, double cy, double s) {
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  cairo_translate(cr, -cx, -cy);
}

// The size factor of pulsing and growing pictures for this frame.
double motionScale(const Canvas& c) {
  if (c.motion == "pulse") return 0.9 + 0.1 * std::cos(2 * kPi * c.t);
  if (c.motion == "grow") {
    double s = c.done;
    return std::clamp(0.15 + 0.85 * s + 0.12 * std::sin(kPi * s), 0.15, 1.0);
  }
  return 1.0;
}

// ---- Generic pictures -----------------------------------------------------------------

void drawScene(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, c.h);
  cairo_pattern_add_color_stop_rgb(sky, 0, lighter(c.color, 0.3).r, lighter(c.color, 0.3).g,
                                   lighter(c.color, 0.3).b);
  cairo_pattern_add_color_stop_rgb(sky, 1, c.color.r, c.color.g, c.color.b);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // Soft rounded hills at the bottom and a few clouds give the eye depth without detail.
  setColor(cr, darker(c.color, 0.15), 0.6);
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cr, c.w * (0.1 + 0.3 * i), c.h + 40, c.w * 0.22, kPi, 2 * kPi);
    cairo_fill(cr);
  }
  setColor(cr, kWhite, 0.5);
  for (int i = 0; i < 3; ++i) {
    double x = c.w * (0.2 + 0.3 * i), y = c.h * (0.18 + 0.06 * (i % 2));
    cairo_arc(cr, x, y, 26, 0, 2 * kPi);
    cairo_arc(cr, x + 30, y - 10, 30, 0, 2 * kPi);
    cairo_arc(cr, x + 62, y, 24, 0, 2 * kPi);
    cairo_fill(cr);
  }
  if (c.shape == "title") { // the title screen shows its name large, above the play button
    fitText(cr, c.label, c.w / 2, c.h * 0.2, c.w * 0.8, c.h * 0.14, darker(c.color, 0.6));
    fitText(cr, c.sub, c.w / 2, c.h * 0.32, c.w * 0.5, c.h * 0.06, darker(c.color, 0.5));
    return;
  }
  // The scene's name in the bottom left corner, where no scene puts its content.
  fitText(cr, c.label, 110, c.h - 18, 200, 26, darker(c.color, 0.6));
}

void drawPanel(const Canvas& c) {
  double m = std::max(2.0, std::min(c.w, c.h) * 0.04);
  roundRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, std::min(c.w, c.h) * 0.12);
  fillStroke(c.cr, c.color, darker(c.color, 0.45), m);
  fitText(c.cr, c.label, c.w / 2, c.h / 2, c.w * 0.8, c.h * 0.4, textOn(c.color));
}

void drawOutline(const Canvas& c) {
  double m = 6;
  roundRect(c.cr, m, m, c.w - 2 * m, c.h - 2 * m, 22);
  setColor(c.cr, c.color);
  cairo_set_line_width(c.cr, 10);
  cairo_stroke(c.cr);
}

void drawButton(const Canvas& c) {
  cairo_t* cr = c.cr;
  cairo_save(cr);
  scaleAbout(cr, c.w / 2, c.h / 2, motionScale(c));
  double m = std::max(2.0, std::min(c.w, c.h) * 0.06);
  double drop = c.selected ? m * 0.6 : 0;
  Rgb face = pressed(c, c.color);
  if (!c.selected) { // a shadow under a raised button; a pressed one sits on it
    roundRect(cr, m, m * 1.8, c.w - 2 * m, c.h - 2.6 * m, c.h * 0.25);
    setColor(cr, darker(c.color, 0.6), 0.8);
    cairo_fill(cr);
  }
  roundRect(cr, m, m + drop, c.w - 2 * m, c.h - 2.6 * m, c.h * 0.25);
  fillStroke(cr, face, darker(face, 0.45), m * 0.7);
  if (c.frames > 0) { // a shine that runs across a living button
    cairo_save(cr);
    roundRect(cr, m, m + drop, c.w - 2 * m, c.h - 2.6 * m, c.h * 0.25);
    cairo_clip(cr);
    setColor(cr, kWhite, 0.35);
    double x = -c.w * 0.2 + c.t * c.w * 1.3;
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + c.w * 0.12, 0);
    cairo_line_to(cr, x - c.w * 0.05, c.h);
    cairo_line_to(cr, x - c.w * 0.17, c.h);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  fitText(cr, c.label, c.w / 2, (c.h - 1.6 * m) / 2 + m * 0.6 + drop, c.w * 0.78, c.h * 0.5,
          textOn(face));
  cairo_restore(cr);
}

void drawRound(const Canvas& c) {
  cairo_t* cr = c.cr;
  double r = std::min(c.w, c.h) / 2 * 0.94 - 1; // room for the outline
  Rgb face = pressed(c, c.color);
  double drop = c.selected ? r * 0.04 : 0;
  cairo_arc(cr, c.w / 2, c.h / 2 + drop, r, 0, 2 * kPi);
  fillStroke(cr, face, darker(face, 0.45), std::max(2.0, r * 0.08));
  if (c.label == "PLAY") { // the play triangle, large enough for a small finger
    setColor(cr, kWhite);
    cairo_move_to(cr, c.w / 2 - r * 0.3, c.h / 2 - r * 0.45 + drop);
    cairo_line_to(cr, c.w / 2 + r * 0.5, c.h / 2 + drop);
    cairo_line_to(cr, c.w / 2 - r * 0.3, c.h / 2 + r * 0.45 + drop);
    cairo_close_path(cr);
    cairo_fill(cr);
    fitText(cr, c.label, c.w / 2, c.h / 2 + r * 0.72 + drop, r, r * 0.2, kWhite);
  } else {
    fitText(cr, c.label, c.w / 2, c.h / 2 + drop, r * 1.3, r * 0.9, textOn(face));
  }
}

void drawBadge(const Canvas& c) {
  Rgb face = pressed(c, c.color);
  roundRect(c.cr, 3, 3, c.w - 6, c.h - 6, c.h * 0.2);
  fillStroke(c.cr, face, kWhite, 4);
  fitText(c.cr, c.label, c.w / 2, c.h / 2, c.w * 0.8, c.h * 0.5, textOn(face));
}

void drawGlyph(const Canvas& c) {
  fitText(c.cr, c.label, c.w / 2, c.h / 2, c.w * 0.92, c.h * 0.86, c.color);
}

void drawCard(const Canvas& c) {
  cairo_t* cr = c.cr;
  roundRect(cr, 4, 4, c.w - 8, c.h - 8, 24);
  fillStroke(cr, lighter(c.color, 0.55), c.color, 8);
  fitText(cr, c.label, c.w / 2, c.h * 0.36, c.w * 0.85, c.h * 0.28, darker(c.color, 0.3));
  fitText(cr, c.sub, c.w / 2, c.h * 0.72, c.w * 0.7, c.h * 0.2, kInk);
}

void drawCoin(const Canvas& c) {
  cairo_t* cr = c.cr;
  double r = c.label.empty() ? std::min(c.w, c.h) / 2 - 2 : std::min(c.h / 2 - 4, c.w * 0.16);
  double cx = c.label.empty() ? c.w / 2 : r + 6;
  cairo_arc(cr, cx, c.h / 2, r, 0, 2 * kPi);
  fillStroke(cr, c.color, darker(c.color, 0.4), std::max(1.5, r * 0.12));
  fitText(cr, "C", cx, c.h / 2, r, r * 1.1, darker(c.color, 0.5));
  if (c.label.empty()) return;
  double left = cx + r + 8, width = c.w - left - 6;
  if (c.sub.empty()) {
    fitText(cr, c.label, left + width / 2, c.h / 2, width, c.h * 0.45, kInk);
  } else {
    fitText(cr, c.label, left + width / 2, c.h * 0.32, width, c.h * 0.3, kInk);
    fitText(cr, c.sub, left + width / 2, c.h * 0.68, width, c.h * 0.3, kInk);
  }
}

void drawRing(const Canvas& c) {
  double r = std::min(c.w, c.h) / 2 - 6;
  cairo_arc(c.cr, c.w / 2, c.h / 2, r, 0, 2 * kPi);
  setColor(c.cr, c.color, 0.9);
  cairo_set_line_width(c.cr, 10);
  cairo_stroke(c.cr);
  cairo_arc(c.cr, c.w / 2, c.h / 2, 6, 0, 2 * kPi);
  cairo_fill(c.cr);
}

void drawSwatch(const Canvas& c) {
  roundRect(c.cr, 4, 4, c.w - 8, c.h - 8, 14);
  fillStroke(c.cr, c.color, luminance(c.color) > 0.8 ? Rgb{0.5, 0.5, 0.5} : kWhite, 5);
  fitText(c.cr, c.label, c.w / 2, c.h / 2, c.w * 0.8, c.h * 0.3, textOn(c.color));
}

void drawBubble(const Canvas& c) {
  cairo_t* cr = c.cr;
  Rgb line{0.35, 0.35, 0.4};
  if (c.shape == "left") { // the speaker stands below and to the left
    double tail = c.h * 0.18, base = c.h - 4 - tail, x = c.w * 0.2;
    roundRect(cr, 4, 4, c.w - 8, c.h - 8 - tail, c.h * 0.2);
    cairo_move_to(cr, x - 18, base - 2);
    cairo_line_to(cr, x - 26, c.h - 4);
    cairo_line_to(cr, x + 18, base - 2);
  } else { // the speaker stands to the right
    double tail = 30, edge = c.w - 4 - tail;
    roundRect(cr, 4, 4, edge - 4, c.h - 8, c.h * 0.2);
    cairo_move_to(cr, edge - 2, c.h * 0.45);
    cairo_line_to(cr, c.w - 4, c.h * 0.62);
    cairo_line_to(cr, edge - 2, c.h * 0.7);
  }
  fillStroke(cr, c.color, line, 4);
}

void drawRail(const Canvas& c) {
  cairo_t* cr = c.cr;
  setColor(cr, c.color);
  for (double x = 8; x < c.w; x += 22) {
    cairo_rectangle(cr, x, c.h * 0.2, 8, c.h * 0.6);
    cairo_fill(cr);
  }
  setColor(cr, {0.45, 0.45, 0.5});
  cairo_rectangle(cr, 0, c.h * 0.3, c.w, 4);
  cairo_rectangle(cr, 0, c.h * 0.62, c.w, 4);
  cairo_fill(cr);
}

// A frame of the given thickness with a see-through middle.
void drawFrame(const Canvas& c) {
  cairo_t* cr = c.cr;
  double band = 36;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, c.w, c.h);
  roundRect(cr, band, band, c.w - 2 * band, c.h - 2 * band, 24);
  setColor(cr, c.color);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundRect(cr, band, band, c.w - 2 * band, c.h - 2 * band, 24);
  setColor(cr, lighter(c.color, 0.5));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  fitText(cr, c.label, c.w / 2, band / 2, c.w * 0.3, band * 0.7, kWhite);
}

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
  fitText(cr, c.label, 640, 30, 260, 36, kWhite);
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
  fitText(cr, c.label, c.w / 2, c.h * 0.7, c.w * 0.4, c.h * 0.14, kWhite);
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
  fitText(cr, "60 s", c.w / 2, c.h * 0.86, c.w * 0.3, c.h * 0.22, kInk);
}

void drawTrain(const Canvas& c) {
  cairo_t* cr = c.cr;
  // Drawn cab first and then mirrored: the engine faces right, the way the bar train runs.
  cairo_save(cr);
  cairo_translate(cr, c.w, 0);
  cairo_scale(cr, -1, 1);
  double bob = c.frames > 0 ? std::sin(2 * kPi * c.t) * c.h * 0.03 : 0;
  double wheelR = c.h * 0.14;
  double base = c.h - wheelR - 2;
  // Body, cabin and chimney.
  roundRect(cr, c.w * 0.08, c.h * 0.38 + bob, c.w * 0.6, base - c.h * 0.38, 6);
  fillStroke(cr, c.color, darker(c.color, 0.5), 2);
  roundRect(cr, c.w * 0.62, c.h * 0.14 + bob, c.w * 0.3, base - c.h * 0.14, 5);
  fillStroke(cr, lighter(c.color, 0.1), darker(c.color, 0.5), 2);
  cairo_rectangle(cr, c.w * 0.68, c.h * 0.22 + bob, c.w * 0.18, c.h * 0.18);
  fillStroke(cr, {0.8, 0.95, 1}, darker(c.color, 0.5), 1.5);
  cairo_rectangle(cr, c.w * 0.16, c.h * 0.2 + bob, c.w * 0.1, c.h * 0.2);
  fillStroke(cr, {0.25, 0.25, 0.25}, kInk, 1.5);
  if (c.shape == "stars" || c.shape == "leaves") {
    setColor(cr, c.shape == "stars" ? Rgb{1, 0.95, 0.5} : Rgb{0.6, 0.9, 0.4});
    for (int i = 0; i < 4; ++i) {
      cairo_arc(cr, c.w * (0.16 + 0.13 * i), c.h * 0.55 + bob, c.h * 0.05, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }
  // Smoke rises and the wheels turn from frame to frame.
  if (c.frames > 0) {
    setColor(cr, {0.85, 0.85, 0.85}, 0.9);
    double rise = c.t * c.h * 0.15;
    cairo_arc(cr, c.w * 0.21 - rise * 0.5, c.h * 0.14 - rise * 0.3, c.h * (0.06 + 0.04 * c.t), 0,
              2 * kPi);
    cairo_fill(cr);
  }
  for (double x : {0.22, 0.46, 0.78}) {
    double cx = c.w * x, cy = base;
    cairo_arc(cr, cx, cy, wheelR, 0, 2 * kPi);
    fillStroke(cr, {0.2, 0.2, 0.22}, kInk, 1.5);
    double angle = 2 * kPi * c.t;
    setColor(cr, {0.85, 0.85, 0.85});
    cairo_set_line_width(cr, std::max(1.0, wheelR * 0.25));
    cairo_move_to(cr, cx - std::cos(angle) * wheelR * 0.8, cy - std::sin(angle) * wheelR * 0.8);
    cairo_line_to(cr, cx + std::cos(angle) * wheelR * 0.8, cy + std::sin(angle) * wheelR * 0.8);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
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

// ---- Characters -----------------------------------------------------------------------

// An animal friend: body and head in its colour, ears, face, and its name underneath.
// The motion decides the pose of each frame, so every animation is seen to play.
void drawCharacter(const Canvas& c) {
  cairo_t* cr = c.cr;
  double nameHeight = std::max(16.0, c.h * 0.15);
  double areaH = c.h - nameHeight - 4;
  double unit = std::min(c.w * 0.9, areaH * 0.78);
  double dx = 0, dy = 0, tilt = 0, arm = 0.35;
  bool eyesShut = false, happy = false, upset = false;
  // Every pose mixes the sine and the cosine of the frame's phase, so no two frames of a
  // loop look the same.
  double s = std::sin(2 * kPi * c.t), k = std::cos(2 * kPi * c.t);
  if (c.motion == "bounce") {
    dy = -std::abs(std::sin(2 * kPi * c.t)) * areaH * 0.08;
    tilt = 0.05 * k;
  } else if (c.motion == "blink") {
    dx = k * c.w * 0.03;
    dy = s * areaH * 0.025;
    eyesShut = c.frames > 0 && c.frame == c.frames / 2 + 1;
  } else if (c.motion == "wave") {
    arm = 1.1 + 0.5 * s;
    tilt = 0.05 * s;
    dx = k * c.w * 0.02;
  } else if (c.motion == "jump") {
    // The first frame doubles as the seated or standing picture, so it only smiles.
    dy = -std::sin(kPi * c.done) * areaH * 0.14;
    happy = true;
    arm = c.frame > 1 ? 0.5 + 0.8 * c.done : 0.35;
  } else if (c.motion == "shake") {
    // The first frame is also the standing picture of the luggage game: a calm face.
    dx = s * c.w * 0.06;
    tilt = 0.06 * k;
    upset = c.frame > 1;
  }
  double cx = c.w / 2 + dx, headR = unit * 0.28, bodyRx = unit * 0.32, bodyRy = unit * 0.3;
  double bodyCy = areaH - bodyRy - 2 + dy, headCy = bodyCy - bodyRy - headR * 0.7;
  Rgb line = darker(c.color, 0.55);

  cairo_save(cr);
  cairo_translate(cr, cx, bodyCy);
  cairo_rotate(cr, tilt);
  cairo_translate(cr, -cx, -bodyCy);
  // Arms: the right one carries the motion (a wave, or both up for joy).
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, unit * 0.09);
  setColor(cr, darker(c.color, 0.15));
  double shoulderY = bodyCy - bodyRy * 0.4;
  cairo_move_to(cr, cx + bodyRx * 0.8, shoulderY);
  cairo_line_to(cr, cx + bodyRx * 0.8 + std::cos(-arm) * unit * 0.3,
                shoulderY + std::sin(-arm) * unit * 0.3);
  double leftArm = happy && c.frame > 1 ? arm : 0.35;
  cairo_move_to(cr, cx - bodyRx * 0.8, shoulderY);
  cairo_line_to(cr, cx - bodyRx * 0.8 - std::cos(-leftArm) * unit * 0.3,
                shoulderY + std::sin(-leftArm) * unit * 0.3);
  cairo_stroke(cr);
  // Body, ears and head.
  cairo_save(cr);
  cairo_translate(cr, cx, bodyCy);
  cairo_scale(cr, bodyRx, bodyRy);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  fillStroke(cr, c.color, line, std::max(1.5, unit * 0.025));
  cairo_save(cr);
  cairo_translate(cr, cx, bodyCy + bodyRy * 0.1);
  cairo_scale(cr, bodyRx * 0.6, bodyRy * 0.6);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  setColor(cr, lighter(c.color, 0.55));
  cairo_fill(cr);
  for (double side : {-1.0, 1.0}) {
    cairo_arc(cr, cx + side * headR * 0.7, headCy - headR * 0.75, headR * 0.32, 0, 2 * kPi);
    fillStroke(cr, c.color, line, std::max(1.5, unit * 0.02));
  }
  cairo_arc(cr, cx, headCy, headR, 0, 2 * kPi);
  fillStroke(cr, c.color, line, std::max(1.5, unit * 0.025));
  // Face.
  double eyeY = headCy - headR * 0.12, eyeDx = headR * 0.38, eyeR = std::max(1.5, headR * 0.13);
  setColor(cr, kInk);
  cairo_set_line_width(cr, std::max(1.2, headR * 0.08));
  for (double side : {-1.0, 1.0}) {
    double ex = cx + side * eyeDx;
    if (eyesShut || happy) {
      cairo_move_to(cr, ex - eyeR, eyeY);
      cairo_line_to(cr, ex + eyeR, eyeY);
      cairo_stroke(cr);
    } else if (upset) {
      cairo_move_to(cr, ex - eyeR, eyeY - eyeR);
      cairo_line_to(cr, ex + eyeR, eyeY + eyeR);
      cairo_move_to(cr, ex + eyeR, eyeY - eyeR);
      cairo_line_to(cr, ex - eyeR, eyeY + eyeR);
      cairo_stroke(cr);
    } else {
      setColor(cr, kWhite);
      cairo_arc(cr, ex, eyeY, eyeR * 1.5, 0, 2 * kPi);
      cairo_fill(cr);
      setColor(cr, kInk);
      cairo_arc(cr, ex, eyeY, eyeR, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }
  double mouthY = headCy + headR * 0.38;
  if (upset)
    cairo_arc_negative(cr, cx, mouthY + headR * 0.2, headR * 0.25, -0.3, -kPi + 0.3);
  else
    cairo_arc(cr, cx, mouthY - headR * 0.15, headR * (happy ? 0.35 : 0.25), 0.3, kPi - 0.3);
  cairo_stroke(cr);
  cairo_restore(cr);
  // Joy and trouble are also spelt out, for testers who look at a still frame.
  if (happy && c.frame > 1)
    fitText(cr, "YAY", c.w * 0.82, c.h * 0.1, c.w * 0.3, c.h * 0.1, {0.2, 0.65, 0.2});
  if (upset) fitText(cr, "X", c.w * 0.85, c.h * 0.1, c.w * 0.2, c.h * 0.12, {0.85, 0.1, 0.1});
  // The name, always in the same place, so it reads while the figure moves.
  roundRect(cr, 2, c.h - nameHeight - 2, c.w - 4, nameHeight, nameHeight / 2);
  fillStroke(cr, kWhite, line, 1.5);
  fitText(cr, c.label, c.w / 2, c.h - nameHeight / 2 - 2, c.w * 0.9, nameHeight * 0.78,
          darker(c.color, 0.35));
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

void drawLandmark(const Canvas& c) {
  cairo_t* cr = c.cr;
  double labelH = c.h * 0.2;
  double areaH = c.h - labelH;
  double hop = c.motion == "bounce" ? -std::abs(std::sin(2 * kPi * c.t)) * areaH * 0.1 : 0;
  double sway = c.frames > 0 ? std::cos(2 * kPi * c.t) * c.w * 0.04 : 0;
  double cx = c.w / 2 + sway, base = areaH - 2 + hop, size = std::min(c.w, areaH) * 0.85;
  Rgb line = darker(c.color, 0.5);
  if (c.shape == "mountain") {
    cairo_move_to(cr, cx - size * 0.6, base);
    cairo_line_to(cr, cx, base - size * 0.9);
    cairo_line_to(cr, cx + size * 0.6, base);
    cairo_close_path(cr);
    fillStroke(cr, c.color, line, 3);
    cairo_move_to(cr, cx - size * 0.17, base - size * 0.64);
    cairo_line_to(cr, cx, base - size * 0.9);
    cairo_line_to(cr, cx + size * 0.17, base - size * 0.64);
    cairo_close_path(cr);
    setColor(cr, kWhite);
    cairo_fill(cr);
  } else if (c.shape == "house") {
    cairo_rectangle(cr, cx - size * 0.35, base - size * 0.5, size * 0.7, size * 0.5);
    fillStroke(cr, {1, 0.9, 0.7}, line, 3);
    cairo_move_to(cr, cx - size * 0.45, base - size * 0.48);
    cairo_line_to(cr, cx, base - size * 0.9);
    cairo_line_to(cr, cx + size * 0.45, base - size * 0.48);
    cairo_close_path(cr);
    fillStroke(cr, c.color, line, 3);
    cairo_rectangle(cr, cx - size * 0.08, base - size * 0.28, size * 0.16, size * 0.28);
    fillStroke(cr, line, line, 1);
  } else if (c.shape == "rainbow") {
    const Rgb bands[] = {
        {0.9, 0.2, 0.2}, {1, 0.6, 0.1}, {1, 0.9, 0.2}, {0.3, 0.7, 0.3}, {0.2, 0.5, 0.9}};
    for (int i = 0; i < 5; ++i) {
      setColor(cr, bands[(i + c.frame) % 5]); // the colours walk outwards frame by frame
      cairo_set_line_width(cr, size * 0.08);
      cairo_arc(cr, cx, base, size * (0.55 - 0.08 * i), kPi, 2 * kPi);
      cairo_stroke(cr);
    }
  } else if (c.shape == "deckchair") {
    cairo_set_line_width(cr, size * 0.06);
    setColor(cr, line);
    cairo_move_to(cr, cx - size * 0.4, base);
    cairo_line_to(cr, cx + size * 0.2, base - size * 0.7);
    cairo_move_to(cr, cx + size * 0.35, base);
    cairo_line_to(cr, cx - size * 0.1, base - size * 0.35);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
      setColor(cr, i % 2 ? kWhite : c.color);
      double f = i / 4.0;
      cairo_move_to(cr, cx - size * 0.35 + f * size * 0.5, base - size * 0.08 - f * size * 0.55);
      cairo_line_to(cr, cx - size * 0.22 + f * size * 0.5, base - size * 0.03 - f * size * 0.55);
      cairo_line_to(cr, cx - size * 0.1 + f * size * 0.5, base - size * 0.18 - f * size * 0.55);
      cairo_line_to(cr, cx - size * 0.22 + f * size * 0.5, base - size * 0.24 - f * size * 0.55);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    setColor(cr, {1, 0.8, 0.1});
    cairo_arc(cr, cx + size * 0.35, base - size * 0.75, size * 0.12, 0, 2 * kPi);
    cairo_fill(cr);
  } else { // ferris wheel: the wheel turns across the frames
    double r = size * 0.42, wy = base - size * 0.5;
    setColor(cr, line);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, cx - r * 0.6, base);
    cairo_line_to(cr, cx, wy);
    cairo_line_to(cr, cx + r * 0.6, base);
    cairo_stroke(cr);
    cairo_arc(cr, cx, wy, r, 0, 2 * kPi);
    setColor(cr, c.color);
    cairo_stroke(cr);
    double turn = 2 * kPi * c.t / 8;
    for (int i = 0; i < 8; ++i) {
      double a = turn + i * kPi / 4;
      setColor(cr, c.color);
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, cx, wy);
      cairo_line_to(cr, cx + std::cos(a) * r, wy + std::sin(a) * r);
      cairo_stroke(cr);
      setColor(cr, i % 2 ? Rgb{1, 0.85, 0.2} : Rgb{0.3, 0.6, 1});
      cairo_arc(cr, cx + std::cos(a) * r, wy + std::sin(a) * r, r * 0.14, 0, 2 * kPi);
      cairo_fill(cr);
    }
  }
  roundRect(cr, 2, c.h - labelH, c.w - 4, labelH - 2, labelH / 2);
  fillStroke(cr, kWhite, line, 1.5);
  fitText(cr, c.label, c.w / 2, c.h - labelH / 2 - 1, c.w * 0.9, labelH * 0.72, line);
}

// ---- The shop ---------------------------------------------------------------------------

void drawShopPanel(const Canvas& c) {
  cairo_t* cr = c.cr;
  // Design y 70 to 690: the money display and the close button stay visible above.
  double top = kDesignHeight - 690.0, bottom = kDesignHeight - 70.0;
  roundRect(cr, 16, top, c.w - 32, bottom - top, 30);
  fillStroke(cr, c.color, {0.55, 0.35, 0.2}, 8, 0.97);
  fitText(cr, c.label, c.w / 2, top + 26, c.w * 0.5, 30, {0.55, 0.35, 0.2});
}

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
  fitText(cr, std::to_string(int(std::lround(level * 100))) + "%", c.w / 2, y + tubeH * 0.5,
          tubeW * 0.8, tubeH * 0.12, kInk);
  fitText(cr, "ENERGY", c.w / 2, c.h * 0.94, c.w * 0.9, c.h * 0.08, {0.2, 0.4, 0.2});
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
  fitText(cr, c.label, c.w / 2, c.h * 0.44, r * 1.1, r * 1.0, darker(c.color, 0.6));
  fitText(cr, "hint", c.w / 2, c.h * 0.78, r * 1.1, r * 0.32, darker(c.color, 0.6));
  cairo_restore(cr);
}

void drawFinger(const Canvas& c) {
  cairo_t* cr = c.cr;
  bool down = c.frames > 0 ? c.frame % 2 == 0 : true;
  double lift = down ? 0 : c.h * 0.1;
  Rgb skin{1, 0.85, 0.7}, line{0.55, 0.35, 0.25};
  if (down) { // a ripple where the finger touches
    setColor(cr, {0.2, 0.6, 1}, 0.7);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, c.w * 0.35, c.h * 0.1, c.w * 0.16, 0, 2 * kPi);
    cairo_stroke(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, 0, lift);
  roundRect(cr, c.w * 0.26, c.h * 0.04, c.w * 0.18, c.h * 0.5, c.w * 0.09);
  fillStroke(cr, skin, line, 3);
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
  fitText(cr, "luggage rack", c.w / 2, 28, 200, 26, kWhite);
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
  fitText(cr, c.label, c.w / 2, c.h * 0.6, c.w * 0.5, c.h * 0.24, textOn(c.color));
}

// ---- The seat game ----------------------------------------------------------------------

void drawSeatRow(const Canvas& c) {
  cairo_t* cr = c.cr;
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

void foodIcon(cairo_t* cr, const std::string& shape, Rgb color, double cx, double cy, double s) {
  Rgb line = darker(color, 0.5);
  if (shape == "apple") {
    cairo_arc(cr, cx, cy + s * 0.05, s * 0.4, 0, 2 * kPi);
    fillStroke(cr, color, line, 3);
    cairo_move_to(cr, cx, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 0.1, cy - s * 0.5, cx + s * 0.3, cy - s * 0.5, cx + s * 0.35,
                   cy - s * 0.4);
    setColor(cr, {0.3, 0.65, 0.2});
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
  } else if (shape == "banana") {
    cairo_arc(cr, cx, cy - s * 0.35, s * 0.55, kPi * 0.2, kPi * 0.8);
    cairo_arc_negative(cr, cx, cy - s * 0.55, s * 0.6, kPi * 0.75, kPi * 0.25);
    cairo_close_path(cr);
    fillStroke(cr, color, line, 3);
  } else if (shape == "bread") {
    roundRect(cr, cx - s * 0.45, cy - s * 0.25, s * 0.9, s * 0.5, s * 0.2);
    fillStroke(cr, color, line, 3);
    setColor(cr, line);
    cairo_set_line_width(cr, 3);
    for (int i = -1; i <= 1; ++i) {
      cairo_move_to(cr, cx + i * s * 0.2 - s * 0.05, cy - s * 0.15);
      cairo_line_to(cr, cx + i * s * 0.2 + s * 0.05, cy + s * 0.1);
    }
    cairo_stroke(cr);
  } else if (shape == "carrot") {
    cairo_move_to(cr, cx - s * 0.18, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.18, cy - s * 0.3);
    cairo_line_to(cr, cx, cy + s * 0.45);
    cairo_close_path(cr);
    fillStroke(cr, color, line, 3);
    setColor(cr, {0.3, 0.65, 0.2});
    cairo_set_line_width(cr, s * 0.07);
    for (int i = -1; i <= 1; ++i) {
      cairo_move_to(cr, cx, cy - s * 0.3);
      cairo_line_to(cr, cx + i * s * 0.15, cy - s * 0.5);
    }
    cairo_stroke(cr);
  } else if (shape == "cake") {
    cairo_rectangle(cr, cx - s * 0.4, cy - s * 0.1, s * 0.8, s * 0.4);
    fillStroke(cr, color, line, 3);
    cairo_rectangle(cr, cx - s * 0.4, cy - s * 0.2, s * 0.8, s * 0.12);
    fillStroke(cr, kWhite, line, 2);
    cairo_rectangle(cr, cx - s * 0.03, cy - s * 0.45, s * 0.06, s * 0.25);
    fillStroke(cr, {0.95, 0.9, 0.3}, line, 1.5);
  } else { // milk
    cairo_move_to(cr, cx - s * 0.22, cy + s * 0.42);
    cairo_line_to(cr, cx - s * 0.22, cy - s * 0.15);
    cairo_line_to(cr, cx - s * 0.1, cy - s * 0.3);
    cairo_line_to(cr, cx - s * 0.1, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.1, cy - s * 0.45);
    cairo_line_to(cr, cx + s * 0.1, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.22, cy - s * 0.15);
    cairo_line_to(cr, cx + s * 0.22, cy + s * 0.42);
    cairo_close_path(cr);
    fillStroke(cr, color, {0.4, 0.45, 0.5}, 3);
    cairo_rectangle(cr, cx - s * 0.22, cy, s * 0.44, s * 0.16);
    setColor(cr, {0.3, 0.55, 0.9});
    cairo_fill(cr);
  }
}

void drawFood(const Canvas& c) {
  double labelH = c.h * 0.22;
  foodIcon(c.cr, c.shape, c.color, c.w / 2, (c.h - labelH) / 2 + 2, (c.h - labelH) * 0.95);
  fitText(c.cr, c.label, c.w / 2, c.h - labelH / 2 - 1, c.w * 0.9, labelH * 0.85, kInk);
}

void drawRequest(const Canvas& c) {
  double icon = c.h * 0.9;
  foodIcon(c.cr, c.shape, c.color, icon / 2 + 4, c.h / 2, icon);
  double left = icon + 12, textW = c.w - left - 6;
  if (c.sub.empty()) {
    fitText(c.cr, c.label, left + textW / 2, c.h / 2, textW, c.h * 0.42, kInk);
  } else {
    fitText(c.cr, c.label, left + textW / 2, c.h * 0.38, textW, c.h * 0.38, kInk);
    fitText(c.cr, c.sub, left + textW / 2, c.h * 0.8, textW * 0.6, c.h * 0.18, {0.4, 0.4, 0.45});
  }
}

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
  std::string title;
  if (name == "sea") {
    title = "SEA";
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
    title = "RAIN";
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
    title = "FLOWERS";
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
    title = "VALLEY";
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
    title = "PLAZA";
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
  // A big title across the middle: each piece shows part of it, which helps putting it
  // back together.
  fitText(cr, title, w / 2, h / 2, w * 0.8, h * 0.3, {1, 1, 1});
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
  fitText(cr, c.label, c.w / 2, c.h * 0.55, c.w * 0.4, c.h * 0.45, kWhite);
}

void drawBanner(const Canvas& c) {
  fitText(c.cr, c.label, c.w / 2, kDesignHeight - 285.0, 560, 90, c.color);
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

void drawTitle(const Canvas& c) {
  cairo_t* cr = c.cr;
  // One size for every letter; each letter bobs a little after the one before, a wave
  // running through the word.
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, c.h * 0.6);
  cairo_text_extents_t whole;
  cairo_text_extents(cr, c.label.c_str(), &whole);
  double size = c.h * 0.6 * std::min(1.0, c.w * 0.92 / std::max(1.0, whole.x_advance));
  cairo_set_font_size(cr, size);
  cairo_text_extents(cr, c.label.c_str(), &whole);
  double x = (c.w - whole.x_advance) / 2;
  size_t i = 0;
  for (size_t at = 0; at < c.label.size(); ++i) {
    size_t length = 1;
    while (at + length < c.label.size() && (c.label[at + length] & 0xc0) == 0x80) ++length;
    std::string letter = c.label.substr(at, length);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, letter.c_str(), &extents);
    double bob = std::sin(2 * kPi * (c.t - i / 12.0)) * c.h * 0.12;
    cairo_move_to(cr, x, c.h / 2 + size * 0.36 + bob);
    cairo_text_path(cr, letter.c_str());
    setColor(cr, kWhite);
    cairo_set_line_width(cr, std::max(1.5, size / 9));
    cairo_stroke_preserve(cr);
    setColor(cr, c.color);
    cairo_fill(cr);
    x += extents.x_advance;
    at += length;
  }
}

void starPath(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 10; ++i) {
    double a = -kPi / 2 + i * kPi / 5, radius = i % 2 ? r * 0.45 : r;
    if (i == 0)
      cairo_move_to(cr, cx + std::cos(a) * radius, cy + std::sin(a) * radius);
    else
      cairo_line_to(cr, cx + std::cos(a) * radius, cy + std::sin(a) * radius);
  }
  cairo_close_path(cr);
}

// The star frame: a ribbon over three empty star places, see-through between them so the
// mascot behind it shows.
void drawStarFrame(const Canvas& c) {
  cairo_t* cr = c.cr;
  Canvas ribbon = c;
  ribbon.h = 60;
  drawRibbon(ribbon);
  // The stars' centres, 564 being the frame's centre in design points.
  const double places[][2] = {{377, 489}, {512, 496}, {647, 489}};
  const double dash[] = {8, 6};
  for (const auto& place : places) {
    starPath(cr, place[0] - 512 + c.w / 2, 564 - place[1] + c.h / 2, 58);
    setColor(cr, kWhite, 0.35);
    cairo_fill_preserve(cr);
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, darker(c.color, 0.3));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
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

// ---- Dispatch ---------------------------------------------------------------------------

using Drawer = std::function<void(const Canvas&)>;

const std::unordered_map<std::string, Drawer>& drawers() {
  static const std::unordered_map<std::string, Drawer> table = {{"scene", drawScene},
                                                                {"panel", drawPanel},
                                                                {"outline", drawOutline},
                                                                {"button", drawButton},
                                                                {"round", drawRound},
                                                                {"badge", drawBadge},
                                                                {"glyph", drawGlyph},
                                                                {"card", drawCard},
                                                                {"coin", drawCoin},
                                                                {"ring", drawRing},
                                                                {"swatch", drawSwatch},
                                                                {"bubble", drawBubble},
                                                                {"rail", drawRail},
                                                                {"frame", drawFrame},
                                                                {"carriage", drawCarriage},
                                                                {"seat", drawSeat},
                                                                {"window", drawWindow},
                                                                {"progress", drawProgress},
                                                                {"train", drawTrain},
                                                                {"exclamation", drawExclamation},
                                                                {"character", drawCharacter},
                                                                {"routemap", drawRouteMap},
                                                                {"landmark", drawLandmark},
                                                                {"shoppanel", drawShopPanel},
                                                                {"bar", drawBar},
                                                                {"hint", drawHint},
                                                                {"finger", drawFinger},
                                                                {"rack", drawRack},
                                                                {"bag", drawBag},
                                                                {"seatrow", drawSeatRow},
                                                                {"food", drawFood},
                                                                {"request", drawRequest},
                                                                {"boardframe", drawBoardFrame},
                                                                {"boardgrid", drawBoardGrid},
                                                                {"puzzle", drawPuzzle},
                                                                {"rays", drawRays},
                                                                {"ground", drawGround},
                                                                {"bunting", drawBunting},
                                                                {"ribbon", drawRibbon},
                                                                {"banner", drawBanner},
                                                                {"confetti", drawConfetti},
                                                                {"title", drawTitle},
                                                                {"star", drawStar},
                                                                {"starframe", drawStarFrame}};
  return table;
}

bool writeSurface(cairo_surface_t* surface, const std::string& file, std::string& error) {
  cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot write ") + file + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

} // namespace

bool drawPicture(const assets::ManifestEntry& entry, const std::string& file, std::string& error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height);
  cairo_t* cr = cairo_create(surface);
  int frames = entry.frameCount;
  int frame = frames > 0 ? entry.number : 0;
  Canvas canvas{cr,
                entry,
                double(entry.width),
                double(entry.height),
                parseColor(entry.attribute("color"), {0.6, 0.6, 0.65}),
                entry.attribute("label"),
                entry.attribute("sub"),
                entry.attribute("shape"),
                entry.attribute("motion"),
                entry.hasFlag("selected"),
                frame,
                frames,
                frames > 0 ? double(frame - 1) / frames : 0.0,
                frames > 1 ? double(frame - 1) / (frames - 1) : 1.0};
  auto drawer = drawers().find(entry.attribute("draw", "panel"));
  if (drawer == drawers().end()) {
    error = "line " + std::to_string(entry.line) + ": no drawing named '" +
            entry.attribute("draw") + "'";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return false;
  }
  drawer->second(canvas);
  cairo_destroy(cr);
  bool written = writeSurface(surface, file, error);
  cairo_surface_destroy(surface);
  return written;
}

bool drawParticleTexture(const std::string& name, const std::string& file, std::string& error) {
  const int size = name.find("star") != std::string::npos ? 64 : 32;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  // White, so the effect's start and finish colours tint it.
  cairo_pattern_t* glow =
      cairo_pattern_create_radial(size / 2.0, size / 2.0, 0, size / 2.0, size / 2.0, size / 2.0);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
  if (size == 64) {
    starPath(cr, size / 2.0, size / 2.0 + 2, size / 2.0 - 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  } else {
    cairo_set_source(cr, glow);
    cairo_paint(cr);
  }
  cairo_pattern_destroy(glow);
  cairo_destroy(cr);
  bool written = writeSurface(surface, file, error);
  cairo_surface_destroy(surface);
  return written;
}

} // namespace generator
