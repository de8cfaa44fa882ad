// Art the game refuses before decoding: files that are not regular files, and pictures whose
// header declares more pixels than the game decodes (a few kilobytes can declare gigabytes).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/picture_decoder.hpp"
#include "engine/picture_limits.hpp"
#include "engine/sprite.hpp"
#include "engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using engine_test::EngineTest;

// Builds picture files as raw bytes, enough to declare a size without holding pixels, and checks
// what the engine makes of them. The byte-order helpers feed the header builders, and the fixture
// writes the results under its root's trainGame folder. From there one table goes through
// engine::pictureProblem, and single files go through Sprite::create and the shared
// PictureDecoder, to show that the refusal holds on those paths too. The last test asks
// engine::pngIsWhole about a real picture and spoilt copies of it.
std::string bigEndian(uint32_t value, int bytes) {
  std::string out;
  // The shift has to be signed: with two bytes it runs 8, 0, -8 and stops, where an unsigned one
  // would wrap and never fall below zero.
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    out.push_back(char((value >> shift) & 0xff));
  return out;
}

std::string littleEndian(uint32_t value, int bytes) {
  std::string out;
  // Lowest byte first, so 5000 (0x1388) in two bytes becomes 88 13; bits above the requested bytes
  // are dropped.
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xff));
  return out;
}

std::string pngHeader(uint32_t width, uint32_t height) {
  // The explicit lengths keep the zero bytes inside the literals, which would otherwise end the
  // string early. Width lands at offset 16 and height at 20, so the first 24 bytes already hold
  // the whole size. Zeros stand where the checksum and later chunks would be.
  return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + bigEndian(width, 4) +
         bigEndian(height, 4) + std::string("\x08\x06\0\0\0", 5) + std::string(64, '\0');
}

std::string gifHeader(uint32_t width, uint32_t height) {
  // GIF stores each side in 16 bits, so arguments above 65535 would be cut.
  return "GIF89a" + littleEndian(width, 2) + littleEndian(height, 2) + std::string(32, '\0');
}

std::string bmpHeader(uint32_t width, int32_t height) {
  // The padding puts the width at offset 18 and the height at 22. A negative height means rows
  // stored top down; -9000 is written as its two's complement, 0xFFFFDCD8, and has to be read back
  // as signed to give 9000 rows.
  return "BM" + std::string(16, '\0') + littleEndian(width, 4) +
         littleEndian(static_cast<uint32_t>(height), 4) + std::string(32, '\0');
}

// A JPEG whose size comes after an application segment, as cameras write them.
std::string jpegHeader(uint32_t width, uint32_t height) {
  // A segment's length counts its own two bytes, hence 16 for 14 bytes of filler. A reader must
  // skip by that length to reach the frame header (ff c0), where the height comes before the
  // width.
  return std::string("\xff\xd8\xff\xe0", 4) + bigEndian(16, 2) + std::string(14, 'j') +
         std::string("\xff\xc0", 2) + bigEndian(17, 2) + "\x08" + bigEndian(height, 2) +
         bigEndian(width, 2) + std::string(32, '\0');
}

class PictureLimits : public EngineTest {
public:
  // Public, like the two makers below, because the table's lambdas reach the fixture through a
  // PictureLimits& from a derived test class, where protected access would be refused.
  fs::path root() const { return root_; }
  fs::path picture(const std::string& relative, int width, int height) {
    return root_ / makePicture(relative, width, height);
  }
  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path file = root_ / "trainGame" / name;
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before its path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
};

TEST_F(PictureLimits, TheHeaderDecidesBeforeAnyPixelIsDecoded) {
  struct Case {
    const char* name;
    // Runs only when the loop reaches the case, so a failure while making the file is reported
    // under that case's name. File names must differ between cases, as they share one folder and
    // mkfifo fails on an existing name.
    std::function<fs::path(PictureLimits&)> make;
    std::string problem; // "" when the picture may be decoded
  };
  // The limit is inclusive and applies to each side, not to the area: 4096x4096 passes, while
  // 4097x1 is refused despite having far fewer pixels.
  const std::string tooLarge = "more than the 4096 a side the game decodes";
  const Case cases[] = {
      {"a picture of the game",
       [](PictureLimits& t) { return t.picture("trainGame/a.png", 20, 10); }, ""},
      {"PNG at the limit",
       [](PictureLimits& t) { return t.write("edge.png", pngHeader(4096, 4096)); }, ""},
      {"PNG one pixel wider",
       [](PictureLimits& t) { return t.write("wide.png", pngHeader(4097, 1)); },
       "the picture declares 4097x1 pixels, " + tooLarge},
      {"PNG bomb", [](PictureLimits& t) { return t.write("bomb.png", pngHeader(30000, 30000)); },
       "the picture declares 30000x30000 pixels, " + tooLarge},
      {"truncated PNG bomb",
       [](PictureLimits& t) { return t.write("cut.png", pngHeader(65000, 65000).substr(0, 24)); },
       "the picture declares 65000x65000 pixels, " + tooLarge},
      {"PNG of no pixels", [](PictureLimits& t) { return t.write("none.png", pngHeader(0, 10)); },
       "the picture's header declares 0x10 pixels"},
      {"GIF bomb", [](PictureLimits& t) { return t.write("bomb.gif", gifHeader(5000, 5)); },
       "the picture declares 5000x5 pixels, " + tooLarge},
      {"BMP bomb drawn top down",
       [](PictureLimits& t) { return t.write("bomb.bmp", bmpHeader(8, -9000)); },
       "the picture declares 8x9000 pixels, " + tooLarge},
      {"JPEG bomb", [](PictureLimits& t) { return t.write("bomb.jpg", jpegHeader(20000, 300)); },
       "the picture declares 20000x300 pixels, " + tooLarge},
      {"small JPEG", [](PictureLimits& t) { return t.write("small.jpg", jpegHeader(200, 300)); },
       ""},
      {"too short", [](PictureLimits& t) { return t.write("short.png", "\x89PN"); },
       "the file is too short to be a picture"},
      {"something else",
       [](PictureLimits& t) { return t.write("x.png", "a child's story, not a picture"); },
       "the file is not a PNG, JPEG, GIF or BMP picture"},
      {"a FIFO",
       [](PictureLimits& t) {
         const fs::path file = t.root() / "trainGame/pipe.png";
         fs::create_directories(file.parent_path());
         // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this
         // lambda must return a path.
         EXPECT_EQ(mkfifo(file.c_str(), 0644), 0);
         return file;
       },
       "the file is a named pipe (FIFO), not a file"},
      {"a folder",
       [](PictureLimits& t) {
         fs::create_directories(t.root() / "trainGame/folder.png");
         return t.root() / "trainGame/folder.png";
       },
       "the file is a directory, not a file"},
      {"a link that loops",
       [](PictureLimits& t) {
         fs::create_directories(t.root() / "trainGame");
         // A relative target is resolved from the link's own folder, so this link points at
         // itself.
         fs::create_symlink("loop.png", t.root() / "trainGame/loop.png");
         return t.root() / "trainGame/loop.png";
       },
       "the file is a symbolic link that loops"},
      {"a link to nothing",
       [](PictureLimits& t) {
         fs::create_directories(t.root() / "trainGame");
         fs::create_symlink("gone.png", t.root() / "trainGame/dangling.png");
         return t.root() / "trainGame/dangling.png";
       },
       "the file is a symbolic link to nothing (its target does not exist)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::pictureProblem(c.make(*this).string()), c.problem);
  }
}

// The game's own loading says "cannot decode" with the reason, and never tries.
TEST_F(PictureLimits, AnOversizedPictureIsNotDecodedAndTheLogSaysWhy) {
  const fs::path bomb = write("bomb.png", pngHeader(30000, 30000));
  engine::LogCapture log;
  EXPECT_EQ(engine::Sprite::create("trainGame/bomb.png"), nullptr);
  // The expected text stops before the end of the message, and the count of one also catches a
  // reason logged twice.
  EXPECT_EQ(log.count("cannot decode " + bomb.string() +
                      ": the picture declares 30000x30000 pixels, more than the 4096 a side"),
            1u);
}

// Decoded ahead on a worker, a FIFO would hold the worker, and then the main thread, for ever.
TEST_F(PictureLimits, AFifoAmongThePicturesAheadIsRefusedWithoutWaiting) {
  const fs::path fifo = root_ / "trainGame/pipe.png";
  fs::create_directories(fifo.parent_path());
  // Fatal, because without a real FIFO the rest would prove nothing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string fine = picture("trainGame/fine.png", 8, 8).string();
  auto& decoder = engine::PictureDecoder::instance();
  // The FIFO is listed ahead of the good picture, so the test also covers a picture queued behind
  // a refused one.
  decoder.decodeAhead("scene", {fifo.string(), fine});
  // If the FIFO were opened for reading with no writer, this call could hang instead of failing.
  decoder.waitUntilIdle();
  EXPECT_EQ(decoder.acquire(fifo.string()), nullptr);
  SDL_Surface* decoded = decoder.acquire(fine);
  ASSERT_NE(decoded, nullptr);
  // The surface from acquire belongs to the caller, who has to free it.
  SDL_FreeSurface(decoded);
}

} // namespace

// A texture may be made before its picture is decoded only from a PNG whose chunks are all
// there: a file cut short or something else under a picture's name is decoded at once instead.
TEST_F(PictureLimits, OnlyAWholePngIsTakenForAPictureBeforeItIsDecoded) {
  const fs::path whole = picture("trainGame/whole.png", 30, 20);
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    // Stream buffer iterators copy raw bytes, whereas istream_iterator would skip those that look
    // like whitespace.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Guards the subtraction below, which would wrap on a file shorter than five bytes.
  ASSERT_GT(bytes.size(), 60u);
  struct Case {
    const char* name;
    fs::path file;
    bool isWhole;
  };
  // These files are written while the table is built. Dropping five bytes cuts into the closing
  // 12-byte IEND chunk, taking its checksum and the last letter of its type, so the pixel data
  // stays intact. The header-only file declares the same 30x20, so a readable size alone must not
  // be enough.
  const Case cases[] = {
      {"a picture of the game", whole, true},
      {"cut short", write("cut.png", bytes.substr(0, bytes.size() - 5)), false},
      {"with more after its end", write("more.png", bytes + "more"), false},
      {"only a header", write("header.png", pngHeader(30, 20)), false},
      {"something else", write("x.png", "a child's story, not a picture"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so a size left by an earlier one cannot satisfy the checks below.
    int width = 0, height = 0;
    EXPECT_EQ(engine::pngIsWhole(c.file.string(), width, height), c.isWhole);
    if (c.isWhole) {
      EXPECT_EQ(width, 30);
      EXPECT_EQ(height, 20);
    }
  }
}
