// The game's own PNG reader gives exactly the pixels SDL_image gives, and leaves every file it
// does not take (another kind of PNG, a damaged one) to SDL_image, whose verdict stands.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/file_utils.hpp"
#include "engine/picture_decoder.hpp"
#include "engine/png_pixels.hpp"
#include "engine/sprite.hpp"
#include "engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using engine_test::EngineTest;

std::string bigEndian(uint32_t value) {
  return {char(value >> 24), char((value >> 16) & 0xff), char((value >> 8) & 0xff),
          char(value & 0xff)};
}

std::string chunk(const std::string& type, const std::string& body) {
  const std::string typed = type + body;
  const auto crc =
      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  return bigEndian(static_cast<uint32_t>(body.size())) + typed +
         bigEndian(static_cast<uint32_t>(crc));
}

std::string compressed(const std::string& raw) {
  uLongf length = compressBound(raw.size());
  std::string out(length, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                      reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 6),
            Z_OK);
  out.resize(length);
  return out;
}

// A PNG written by hand, so each part can be chosen (or spoilt) on purpose.
struct Png {
  uint32_t width = 5, height = 6;
  int depth = 8, colour = 6, interlace = 0;
  std::string raw{};    // the rows, each after its filter byte
  std::string before{}; // chunks between the header and the pixels
  std::string after{};  // chunks between the pixels and the end
  int dataChunks = 1;   // the compressed pixels split over this many chunks
  bool withEnd = true;

  int channels() const { return colour == 6 ? 4 : colour == 2 ? 3 : colour == 4 ? 2 : 1; }
  size_t rowBytes() const { return (size_t(width) * channels() * depth + 7) / 8; }

  // Random bytes in every row, the rows' filters taken in turn (none, sub, up, average, Paeth).
  Png& randomRows(unsigned seed) {
    std::mt19937 random(seed);
    raw.clear();
    for (uint32_t y = 0; y < height; ++y) {
      raw.push_back(char(y % 5));
      for (size_t i = 0; i < rowBytes(); ++i) raw.push_back(char(random() & 0xff));
    }
    return *this;
  }

  std::string header() const {
    return bigEndian(width) + bigEndian(height) +
           std::string{char(depth), char(colour), 0, 0, char(interlace)};
  }

  std::string bytes() const { return bytesWithData(compressed(raw)); }

  std::string bytesWithData(const std::string& data) const {
    std::string out = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header()) + before;
    const size_t part = data.size() / size_t(dataChunks) + 1;
    for (size_t at = 0; at < data.size(); at += part) out += chunk("IDAT", data.substr(at, part));
    out += after;
    if (withEnd) out += chunk("IEND", "");
    return out;
  }
};

class PngPixels : public EngineTest {
protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path file = root_ / "trainGame" / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
};

// The pixels SDL_image gives, in the one format the game keeps; empty when it cannot decode.
std::vector<unsigned char> sdlImagePixels(const std::string& path, int& width, int& height) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return {};
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!converted) return {};
  width = converted->w;
  height = converted->h;
  const auto* pixels = static_cast<const unsigned char*>(converted->pixels);
  std::vector<unsigned char> out;
  for (int y = 0; y < converted->h; ++y)
    out.insert(out.end(), pixels + y * converted->pitch, pixels + y * converted->pitch + 4 * width);
  SDL_FreeSurface(converted);
  return out;
}

// Whether the reader decodes the file to what SDL_image gives (both sizes and every byte).
::testing::AssertionResult decodesAsSdlImage(const std::string& path) {
  int width = 0, height = 0;
  const auto expected = sdlImagePixels(path, width, height);
  SDL_Surface* quick = engine::decodePngQuickly(path);
  if (!quick) return ::testing::AssertionFailure() << "the reader left " << path << " alone";
  if (expected.empty()) {
    SDL_FreeSurface(quick);
    return ::testing::AssertionFailure() << "SDL_image refuses " << path << ": " << IMG_GetError();
  }
  bool same =
      quick->w == width && quick->h == height && quick->format->format == SDL_PIXELFORMAT_RGBA32;
  const auto* pixels = static_cast<const unsigned char*>(quick->pixels);
  for (int y = 0; same && y < height; ++y)
    same = std::memcmp(pixels + y * quick->pitch, expected.data() + size_t(y) * 4 * width,
                       size_t(4) * width) == 0;
  SDL_FreeSurface(quick);
  if (!same) return ::testing::AssertionFailure() << path << " decodes to other pixels";
  return ::testing::AssertionSuccess();
}

TEST_F(PngPixels, EveryRowFilterGivesThePixelsSdlImageGives) {
  struct Case {
    const char* name;
    Png png;
  };
  const auto rows = [](Png png, unsigned seed) { return png.randomRows(seed); };
  const Case cases[] = {
      {"see-through, five pixels a row", rows({}, 1)},
      {"opaque, five pixels a row", rows({.colour = 2}, 2)},
      {"see-through, one pixel a row", rows({.width = 1, .height = 10}, 3)},
      {"opaque, one pixel a row", rows({.width = 1, .height = 10, .colour = 2}, 4)},
      {"opaque and wide", rows({.width = 257, .height = 11, .colour = 2}, 5)},
      {"pixels over three chunks", rows({.width = 40, .height = 15, .dataChunks = 3}, 6)},
      {"with a gamma and a note before the pixels",
       rows({.before =
                 chunk("gAMA", bigEndian(45455)) + chunk("tEXt", std::string("Title\0train", 11))},
            7)},
      {"a note after the pixels",
       rows({.after = chunk("tEXt", std::string("Author\0artist", 13))}, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(decodesAsSdlImage(write("rows.png", c.png.bytes())));
  }
}

// What the build draws the pack with, and what an artist's tools write most often.
TEST(PngPixelsOfThePack, EveryPictureOfTheEnergyGameDecodesAsSdlImageDoes) {
  const fs::path folder =
      fs::path(engine::FileUtils::instance().assetRoot()) / "trainGame" / "supplementary_energy";
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  int pictures = 0, opaque = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().string());
    EXPECT_TRUE(decodesAsSdlImage(entry.path().string()));
    ++pictures;
    std::ifstream in(entry.path(), std::ios::binary);
    char header[26] = {};
    in.read(header, sizeof header);
    opaque += header[25] == 2;
  }
  // Both kinds the pack holds were among them.
  EXPECT_GT(pictures, 10);
  EXPECT_GT(opaque, 0);
  EXPECT_LT(opaque, pictures);
}

TEST_F(PngPixels, OtherKindsOfPngAreLeftToSdlImageAndStillShown) {
  struct Case {
    const char* name;
    Png png;
    std::string extra; // chunks the kind needs before its pixels
  };
  const Case cases[] = {
      {"grey", Png{.colour = 0}.randomRows(1), ""},
      {"grey with alpha", Png{.colour = 4}.randomRows(2), ""},
      {"sixteen bits a channel", Png{.depth = 16, .colour = 2}.randomRows(3), ""},
      {"a palette", Png{.depth = 8, .colour = 3}.randomRows(4),
       chunk("PLTE", std::string(256 * 3, '\x40'))},
      {"opaque with a see-through colour", Png{.colour = 2}.randomRows(5),
       chunk("tRNS", std::string("\0\x10\0\x20\0\x30", 6))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Png png = c.png;
    png.before = c.extra;
    const std::string name = "kind-" + std::to_string(&c - cases) + ".png";
    const std::string path = write(name, png.bytes());
    EXPECT_EQ(engine::decodePngQuickly(path), nullptr);
    director().textureCache().removeAllTextures();
    const auto sprite = engine::Sprite::create("trainGame/" + name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->contentSize().width, 5);
    EXPECT_EQ(sprite->contentSize().height, 6);
  }
}

TEST_F(PngPixels, ADamagedPictureIsRefusedAndTheDecoderSaysWhatSdlImageSays) {
  const Png good = Png{.width = 12, .height = 9}.randomRows(11);
  const std::string data = compressed(good.raw);
  const std::string whole = good.bytes();
  const auto withFilter = [&](char filter) {
    Png png = good;
    png.raw[0] = filter;
    return png.bytes();
  };
  const auto withRows = [&](uint32_t height) {
    Png png = good;
    png.height = height;
    return png.bytesWithData(data);
  };
  std::string badCrc = whole;
  badCrc[whole.size() - 12 - 1] ^= 0x01; // the pixels' checksum
  std::string badHeaderCrc = whole;
  badHeaderCrc[8 + 8 + 13] ^= 0x01;
  std::string spoiltStream = data;
  spoiltStream[spoiltStream.size() / 2] ^= 0x55;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut short in its pixels", whole.substr(0, whole.size() - 30)},
      {"cut short before its end", whole.substr(0, whole.size() - 12)},
      {"the pixels' checksum wrong", badCrc},
      {"the header's checksum wrong", badHeaderCrc},
      {"a row filter that does not exist", withFilter(5)},
      {"the compressed pixels spoilt", good.bytesWithData(spoiltStream)},
      {"fewer rows than the header says", withRows(10)},
      {"more rows than the header says", withRows(8)},
      {"no pixels", good.bytesWithData("")},
      {"a chunk longer than the file", whole.substr(0, 33) + bigEndian(1 << 20) + "IDAT" + data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "damaged-" + std::to_string(&c - cases) + ".png";
    const std::string path = write(name, c.bytes);
    SDL_Surface* quick = engine::decodePngQuickly(path);
    EXPECT_EQ(quick, nullptr);
    SDL_FreeSurface(quick);
    SDL_Surface* sdlImage = IMG_Load(path.c_str());
    const std::string reason = sdlImage ? "" : IMG_GetError();
    SDL_FreeSurface(sdlImage);
    SDL_Surface* game = engine::PictureDecoder::instance().acquire(path);
    EXPECT_EQ(game != nullptr, reason.empty());
    if (game)
      SDL_FreeSurface(game);
    else
      EXPECT_EQ(SDL_GetError(), reason);
  }
}

// A byte changed anywhere: in the rows before they are compressed (a filter that does not exist,
// other pixels), in the header or in the compressed pixels (the checksums mended, so that the
// reader looks further). The reader decodes what SDL_image decodes, to the same pixels, or leaves
// the file to it, and never reads outside what it was given.
TEST_F(PngPixels, AnyChangedByteDecodesAsSdlImageDecodesOrIsLeftToIt) {
  const Png good = Png{.width = 9, .height = 7, .colour = 2}.randomRows(21);
  const std::string data = compressed(good.raw);
  std::mt19937 random(2027);
  int decoded = 0, left = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const char change = char(1 + random() % 255);
    std::string header = good.header(), rows = good.raw, spoilt = data;
    size_t at = 0;
    if (trial % 2 == 0) {
      at = random() % rows.size();
      rows[at] ^= change;
      spoilt = compressed(rows);
    } else if ((at = random() % (header.size() + spoilt.size())) < header.size()) {
      header[at] ^= change;
    } else {
      spoilt[at - header.size()] ^= change;
    }
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
                              chunk("IDAT", spoilt) + chunk("IEND", "");
    const std::string path = write("changed.png", bytes);
    SDL_Surface* quick = engine::decodePngQuickly(path);
    if (!quick) {
      ++left;
      continue;
    }
    SDL_FreeSurface(quick);
    SCOPED_TRACE("byte " + std::to_string(at) + " of trial " + std::to_string(trial));
    EXPECT_TRUE(decodesAsSdlImage(path));
    ++decoded;
  }
  // Both ways were taken often.
  EXPECT_GT(decoded, 50);
  EXPECT_GT(left, 50);
}

} // namespace
