#pragma once
// The tools every placeholder picture is drawn with: colours, rounded shapes, stars and
// labels that fit their box, and the canvas that tells a drawing what to draw.

#include <cairo.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "assets/manifest.hpp"
#include "draw.hpp"

namespace generator {

constexpr double kPi = 3.14159265358979323846;
constexpr int kDesignHeight = 768;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb parseColor(const std::string& text, Rgb fallback);

inline Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb darker(Rgb c, double amount = 0.35) { return mix(c, {0, 0, 0}, amount); }
inline Rgb lighter(Rgb c, double amount = 0.45) { return mix(c, {1, 1, 1}, amount); }
inline double luminance(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
inline constexpr Rgb kWhite{1, 1, 1};
inline constexpr Rgb kInk{0.13, 0.13, 0.16};
inline Rgb textOn(Rgb background) { return luminance(background) > 0.6 ? kInk : kWhite; }
inline Rgb outlineFor(Rgb text) { return luminance(text) > 0.5 ? kInk : kWhite; }

inline void setColor(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha = 1.0);
void starPath(cairo_t* cr, double cx, double cy, double r);

// A label as large as fits the box, with an outline so it reads on any background. Its
// place is noted in the list of the picture being drawn on this thread.
void fitText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth,
             double maxHeight, Rgb fill, bool bold = true);

// A picture in place of a word (draw_icons.cpp): "tick", "close", "home", "start", "map",
// "dress", "back", "choose", "train", "sound", "heart", "bolt", "coin", centred on (cx, cy) and
// about `size` across. False for a name it does not know.
bool isIcon(const std::string& name);
bool drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, Rgb color);

// The animal of that kind (animals.hpp) standing with its feet at (feetX, feetY), `height`
// tall, in its quiet pose or a happy one (eyes shut with joy, paws up), for a picture the
// animal lives in (draw_characters.cpp).
void drawAnimal(cairo_t* cr, std::string_view kind, double feetX, double feetY, double height,
                Rgb colour, bool happy = false);

// Starts the label list of a new picture on this thread; takeLabels hands it over.
void beginLabels();
std::vector<LabelBox> takeLabels();

// Labels drawn while one of these lives are left off the list: names for whoever reads
// the pack (a scene's name in its corner), not for the child.
class UnlistedLabels {
public:
  UnlistedLabels();
  ~UnlistedLabels();
  UnlistedLabels(const UnlistedLabels&) = delete;
  UnlistedLabels& operator=(const UnlistedLabels&) = delete;

private:
  bool wasListing_;
};

// Everything one picture's drawing needs to know.
struct Canvas {
  cairo_t* cr;
  const assets::ManifestEntry& entry;
  double w, h;
  Rgb color;
  std::string label, sub, shape, motion;
  std::string icon; // a picture in place of a word, drawn with drawIcon
  bool selected;
  int frame;   // 1-based frame of an animation, 0 for a single picture
  int frames;  // frame count, 0 for a single picture
  double t;    // phase of the frame in the loop, 0 up to (not including) 1
  double done; // share of a one-way animation that is done, up to 1 on its last frame
};

// Pressed pictures are darker and sit a little lower, so a held button visibly changes.
inline Rgb pressed(const Canvas& c, Rgb color) { return c.selected ? darker(color, 0.35) : color; }

// Scales the drawing about the centre.
void scaleAbout(cairo_t* cr, double cx, double cy, double s);

// The size factor of pulsing and growing pictures for this frame.
double motionScale(const Canvas& c);

} // namespace generator
