// The luggage game's bags as a colour-blind child sees them. Under simulations
// of protanopia, deuteranopia and tritanopia (the Machado, Oliveira and
// Fernandes 2009 matrices, full severity), any two bags that one question can
// show must differ by a clear colour distance (CIEDE2000 of their mean colours
// at least 10) or by their pattern.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/asset_checker.hpp"

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
struct Lab {
  double l, a, b;
};

struct Simulation {
  const char* name;
  Matrix matrix; // on linear RGB
};

const Simulation kSimulations[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

double toLinear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Linear RGB (sRGB primaries, D65) to CIELAB.
Lab toLab(std::array<double, 3> rgb) {
  const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
  const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
  auto f = [](double t) {
    return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
  };
  const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE2000(const Lab& one, const Lab& two) {
  constexpr double kPi = 3.14159265358979323846;
  auto degrees = [](double radians) { return radians * 180 / kPi; };
  auto radians = [](double deg) { return deg * kPi / 180; };
  const double c1 = std::hypot(one.a, one.b), c2 = std::hypot(two.a, two.b);
  const double meanC = (c1 + c2) / 2;
  const double g =
      0.5 * (1 - std::sqrt(std::pow(meanC, 7) / (std::pow(meanC, 7) + std::pow(25, 7))));
  const double a1 = (1 + g) * one.a, a2 = (1 + g) * two.a;
  const double cp1 = std::hypot(a1, one.b), cp2 = std::hypot(a2, two.b);
  auto hue = [&](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(one.b, a1), h2 = hue(two.b, a2);
  const double dL = two.l - one.l, dC = cp2 - cp1;
  double dh = 0;
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));
  const double meanL = (one.l + two.l) / 2, meanCp = (cp1 + cp2) / 2;
  double meanH = h1 + h2;
  if (cp1 * cp2 != 0) {
    if (std::abs(h1 - h2) <= 180)
      meanH = (h1 + h2) / 2;
    else
      meanH = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(radians(meanH - 30)) + 0.24 * std::cos(radians(2 * meanH)) +
                   0.32 * std::cos(radians(3 * meanH + 6)) -
                   0.20 * std::cos(radians(4 * meanH - 63));
  const double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(meanCp, 7) / (std::pow(meanCp, 7) + std::pow(25, 7)));
  const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
  const double sc = 1 + 0.045 * meanCp, sh = 1 + 0.015 * meanCp * t;
  const double rt = -std::sin(radians(2 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                   rt * (dC / sc) * (dH / sh));
}

// A picture of the pack as RGBA bytes, row by row.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  bool opaqueAt(size_t i) const { return rgba[i * 4 + 3] > 128; }
};

Picture load(const std::string& path) {
  Picture picture;
  const auto file = std::filesystem::path(assets::builtPackRoot()) / path;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) {
    ADD_FAILURE() << path << ": " << IMG_GetError();
    return picture;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  picture.w = rgba->w;
  picture.h = rgba->h;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    picture.rgba.insert(picture.rgba.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return picture;
}

// The mean colour of the picture's opaque pixels, in linear RGB.
std::array<double, 3> meanColour(const Picture& picture) {
  std::array<double, 3> sum{};
  size_t count = 0;
  for (size_t i = 0; i < picture.rgba.size() / 4; ++i) {
    if (!picture.opaqueAt(i)) continue;
    for (int c = 0; c < 3; ++c) sum[c] += toLinear(picture.rgba[i * 4 + c] / 255.0);
    ++count;
  }
  for (double& channel : sum) channel /= count ? static_cast<double>(count) : 1;
  return sum;
}

std::array<double, 3> simulate(const Matrix& m, const std::array<double, 3>& rgb) {
  std::array<double, 3> out{};
  for (int r = 0; r < 3; ++r)
    out[r] = std::clamp(m[r][0] * rgb[0] + m[r][1] * rgb[1] + m[r][2] * rgb[2], 0.0, 1.0);
  return out;
}

// Two patterns differ when at least a quarter of the pixels either one marks are marked
// by only one of them; two empty ones do not differ.
bool patternsDiffer(const Picture& one, const Picture& two) {
  size_t either = 0, onlyOne = 0;
  for (size_t i = 0; i < one.rgba.size() / 4 && i < two.rgba.size() / 4; ++i) {
    const bool a = one.opaqueAt(i), b = two.opaqueAt(i);
    either += a || b;
    onlyOne += a != b;
  }
  return either > 0 && onlyOne * 4 >= either;
}

std::string bagPath(int bag) {
  return "trainGame/find_bag/find_bag_bag" + std::to_string(bag) + ".png";
}

TEST(ColourBlindness, TheColourDistanceMatchesPublishedCiede2000Pairs) {
  // Sharma, Wu and Dalal's test data.
  struct Case {
    Lab one, two;
    double expected;
  };
  const Case cases[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const Case& c : cases) EXPECT_NEAR(deltaE2000(c.one, c.two), c.expected, 1e-4);
}

TEST(ColourBlindness, AnyTwoBagsOfOneQuestionDifferByColourOrByPattern) {
  std::vector<Picture> bags, patterns;
  for (int bag = 0; bag <= 11; ++bag) {
    bags.push_back(load(bagPath(bag)));
    patterns.push_back(load("trainGame/find_bag/find_bag_pattern" + std::to_string(bag) + ".png"));
  }
  int closeInColour = 0;
  for (const Simulation& simulation : kSimulations) {
    std::vector<Lab> seen;
    for (const Picture& bag : bags)
      seen.push_back(toLab(simulate(simulation.matrix, meanColour(bag))));
    for (int one = 0; one <= 11; ++one)
      for (int two = one + 1; two <= 11; ++two) {
        // The dotted orange bag never stands beside the orange one.
        if (one == 1 && two == 11) continue;
        const double distance =
            deltaE2000(seen[static_cast<size_t>(one)], seen[static_cast<size_t>(two)]);
        if (distance >= 10) continue;
        ++closeInColour;
        EXPECT_TRUE(
            patternsDiffer(patterns[static_cast<size_t>(one)], patterns[static_cast<size_t>(two)]))
            << simulation.name << ": bags " << one << " and " << two << " are " << distance
            << " apart and look alike";
      }
  }
  // Without their patterns some bags do look alike to a colour-blind child: the check has
  // something to check.
  EXPECT_GT(closeInColour, 0);
}

TEST(ColourBlindness, TheAskedColoursPictureCarriesTheBagsPattern) {
  for (int colour = 0; colour <= 10; ++colour) {
    SCOPED_TRACE(colour);
    const Picture swatch =
        load("trainGame/find_bag/find_bag_color_pattern" + std::to_string(colour) + ".png");
    size_t marked = 0;
    for (size_t i = 0; i < swatch.rgba.size() / 4; ++i) marked += swatch.opaqueAt(i);
    // A pattern a child can see: a good part of the picture, never all of it.
    EXPECT_GT(marked * 10, swatch.rgba.size() / 4);
    EXPECT_LT(marked * 10, swatch.rgba.size() / 4 * 8);
    for (int other = 0; other <= 10; ++other) {
      if (other == colour) continue;
      const Picture otherSwatch =
          load("trainGame/find_bag/find_bag_color_pattern" + std::to_string(other) + ".png");
      EXPECT_TRUE(patternsDiffer(swatch, otherSwatch)) << "colour " << other;
    }
  }
}

} // namespace
