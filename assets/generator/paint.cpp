/*
 * Builds cairo paths, colours and fitted labels for the pictures. roundRect and starPath leave a
 * closed path for the caller to paint, for instance with fillStroke, while fitText paints by
 * itself and notes the label's pixel box in a list kept per thread. For one picture the order is
 * beginLabels, the drawing, then takeLabels, all on the same thread.
 */
#include "paint.hpp"

#include <algorithm>
#include <cmath>

namespace generator {

namespace {
thread_local std::vector<LabelBox> labelsDrawn;
thread_local bool listingLabels = true;
} // namespace

void beginLabels() {
  // Needed even after takeLabels, since a moved-from vector has no promised content.
  labelsDrawn.clear();
  listingLabels = true;
}

std::vector<LabelBox> takeLabels() { return std::move(labelsDrawn); }

// The former state is kept, so when two of these nest, the end of the inner one leaves listing
// off.
UnlistedLabels::UnlistedLabels() : wasListing_(listingLabels) { listingLabels = false; }
UnlistedLabels::~UnlistedLabels() { listingLabels = wasListing_; }

Rgb parseColor(const std::string& text, Rgb fallback) {
  if (text.size() != 7 || text[0] != '#') return fallback;
  auto hex = [&](size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0; };
  return {hex(1), hex(3), hex(5)};
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Corner arcs must not overlap: a radius of 30 on a 100 by 40 box becomes 20.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha) {
  setColor(cr, fill, alpha);
  cairo_fill_preserve(cr);
  setColor(cr, line, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A label as large as fits the box, with an outline so it reads on any background.
void fitText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth,
             double maxHeight, Rgb fill, bool bold) {
  if (text.empty() || maxWidth <= 2 || maxHeight <= 2) return;
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  double size = maxHeight;
  cairo_text_extents_t extents;
  // Text measuring 400 by 75 at size 100, for a box of 200 by 100, scales by 0.5 to size 50. The
  // next pass measures again, as glyphs need not scale exactly, and stops once the scale is at
  // least 0.98.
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
  // The bearings lead from the text origin to the inked box, so subtracting them centres the ink
  // itself.
  cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing,
                cy - extents.height / 2 - extents.y_bearing);
  if (listingLabels) { // the box of the letters, in the picture's pixels
    // All four corners are transformed, because under a rotation any of them can be the outermost.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (double dx : {-0.5, 0.5})
      for (double dy : {-0.5, 0.5}) {
        double x = cx + dx * extents.width, y = cy + dy * extents.height;
        cairo_user_to_device(cr, &x, &y);
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    labelsDrawn.push_back({text, left, top, right - left, bottom - top});
  }
  cairo_text_path(cr, text.c_str());
  setColor(cr, outlineFor(fill));
  cairo_set_line_width(cr, std::max(1.5, size / 9));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The stroke comes first, so the fill covers its inner half and the letters keep their full
  // shape.
  cairo_stroke_preserve(cr);
  setColor(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 10; ++i) {
    // Starts at the top and turns 36 degrees a step, with odd points on the inner radius.
    double a = -kPi / 2 + i * kPi / 5, radius = i % 2 ? r * 0.45 : r;
    if (i == 0)
      cairo_move_to(cr, cx + std::cos(a) * radius, cy + std::sin(a) * radius);
    else
      cairo_line_to(cr, cx + std::cos(a) * radius, cy + std::sin(a) * radius);
  }
  cairo_close_path(cr);
}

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
    // Growing runs from 0.15 through 0.695 at half way to 1.0 at the end; the clamp holds it there
    // if `done` leaves 0 to 1.
    return std::clamp(0.15 + 0.85 * s + 0.12 * std::sin(kPi * s), 0.15, 1.0);
  }
  return 1.0;
}

} // namespace generator
