#pragma once
// The one look of the placeholder pack, written once: the palette, how dark an outline is
// against its fill and how wide, and how round a corner is. Characters, buttons and
// backgrounds all draw with these, so the pack reads as one picture book.

#include <algorithm>

#include "paint.hpp"

namespace generator::style {

// An outline is its fill, darkened by this share.
inline constexpr double kOutlineShade = 0.5;
// Outline width as a share of a figure's height (characters) or of a picture's shorter side.
inline constexpr double kOutlineShare = 0.022;
inline constexpr double kThinnestOutline = 1.5; // pixels
// Corner radius as a share of a rounded box's shorter side.
inline constexpr double kCornerShare = 0.22;

inline constexpr Rgb kSky{0.77, 0.89, 0.97};
inline constexpr Rgb kSkyHigh{0.53, 0.78, 0.95};
inline constexpr Rgb kCloud{1, 1, 1};
inline constexpr Rgb kGrass{0.55, 0.79, 0.38};
inline constexpr Rgb kCream{1.0, 0.96, 0.86};
inline constexpr Rgb kCheek{1.0, 0.62, 0.62};
inline constexpr Rgb kBeak{1.0, 0.66, 0.15};
inline constexpr Rgb kNight{0.11, 0.15, 0.33};
inline constexpr Rgb kStar{1.0, 0.92, 0.55};

inline Rgb outline(Rgb fill) { return darker(fill, kOutlineShade); }
inline double outlineWidth(double size) { return std::max(kThinnestOutline, size * kOutlineShare); }
inline double cornerRadius(double w, double h) { return std::min(w, h) * kCornerShare; }

} // namespace generator::style
