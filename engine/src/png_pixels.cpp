#include "engine/png_pixels.hpp"

#if TRAIN_GAME_HAVE_LIBDEFLATE

#include "engine/picture_limits.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

// Larger than any art; such a file is left to SDL_image, which reads it a row at a time.
constexpr off_t kLargestFile = 64 << 20;

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t bigEndian(const unsigned char* bytes) {
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
         uint32_t(bytes[3]);
}

bool readWhole(const std::string& path, std::vector<unsigned char>& bytes) {
  // Without blocking, in case the path is a FIFO by now.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool whole = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
               info.st_size <= kLargestFile;
  if (whole) {
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t read = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (read < 0 && errno == EINTR) continue;
      if (read <= 0) break;
      got += static_cast<size_t>(read);
    }
    whole = got == bytes.size();
  }
  close(fd);
  return whole;
}

unsigned char paeth(int left, int above, int aboveLeft) {
  const int fromLeft = std::abs(above - aboveLeft), fromAbove = std::abs(left - aboveLeft),
            fromAboveLeft = std::abs(above + left - 2 * aboveLeft);
  const int nearer = fromAbove <= fromAboveLeft ? above : aboveLeft;
  return static_cast<unsigned char>(fromLeft <= fromAbove && fromLeft <= fromAboveLeft ? left
                                                                                       : nearer);
}

// One row back to its pixels, straight into the surface's row `out` (kOut bytes a pixel, the
// fourth opaque when the file has three): `in` may lie in the same buffer ahead of `out`, as
// each pixel is read before its place is written. `above` is the surface's row before (zeros
// for the first). The byte counts are fixed, so each loop unrolls.
template <int kIn, int kOut>
bool unfilterRow(unsigned char filter, const unsigned char* in, unsigned char* out,
                 const unsigned char* above, size_t width) {
  // The first pixel has nothing at its left; the others loop without asking.
  auto each = [&](auto first, auto predict) {
    for (int c = 0; c < kIn; ++c) out[c] = static_cast<unsigned char>(in[c] + first(above[c]));
    if constexpr (kOut > kIn) out[3] = 0xff;
    for (size_t x = 1; x < width; ++x) {
      const unsigned char* from = in + x * kIn;
      unsigned char* to = out + x * kOut;
      const unsigned char* up = above + x * kOut;
      if constexpr (kIn == kOut) {
        for (int c = 0; c < kIn; ++c)
          to[c] = static_cast<unsigned char>(from[c] + predict(to[c - kOut], up[c], up[c - kOut]));
      } else {
        // Read whole before the pixel's four bytes are written over what follows it.
        const unsigned char r = from[0], g = from[1], b = from[2];
        to[0] = static_cast<unsigned char>(r + predict(to[0 - kOut], up[0], up[0 - kOut]));
        to[1] = static_cast<unsigned char>(g + predict(to[1 - kOut], up[1], up[1 - kOut]));
        to[2] = static_cast<unsigned char>(b + predict(to[2 - kOut], up[2], up[2 - kOut]));
        to[3] = 0xff;
      }
    }
  };
  switch (filter) {
  case 0: // none
    each([](int) { return 0; }, [](int, int, int) { return 0; });
    return true;
  case 1: // sub
    each([](int) { return 0; }, [](int left, int, int) { return left; });
    return true;
  case 2: // up
    each([](int up) { return up; }, [](int, int up, int) { return up; });
    return true;
  case 3: // average
    each([](int up) { return up >> 1; }, [](int left, int up, int) { return (left + up) >> 1; });
    return true;
  case 4: // Paeth: at the left edge it is the byte above
    each([](int up) { return up; },
         [](int left, int up, int upLeft) { return paeth(left, up, upLeft); });
    return true;
  default:
    return false;
  }
}

struct Header {
  uint32_t width = 0, height = 0;
  bool alpha = false;
};

// The header chunk of a picture this reader takes, checked as libpng checks it.
bool readHeader(const std::vector<unsigned char>& bytes, Header& header) {
  if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
      bigEndian(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0 ||
      libdeflate_crc32(0, &bytes[12], 17) != bigEndian(&bytes[29]))
    return false;
  header.width = bigEndian(&bytes[16]);
  header.height = bigEndian(&bytes[20]);
  const unsigned char depth = bytes[24], colour = bytes[25], compression = bytes[26],
                      filtering = bytes[27], interlace = bytes[28];
  const uint32_t limit = kLargestPictureSide;
  header.alpha = colour == 6;
  return header.width > 0 && header.height > 0 && header.width <= limit && header.height <= limit &&
         depth == 8 && (colour == 2 || colour == 6) && compression == 0 && filtering == 0 &&
         interlace == 0;
}

// The compressed pixels: the image data chunks, which must follow one another, each whole and
// unchanged, up to the end chunk. False for anything this reader leaves to SDL_image.
bool gatherImageData(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& data,
                     const unsigned char*& start, size_t& length) {
  size_t at = 33;
  int dataChunks = 0;
  bool dataEnded = false;
  while (bytes.size() - at >= 12) {
    const uint32_t chunkLength = bigEndian(&bytes[at]);
    if (chunkLength > bytes.size() - at - 12) return false;
    const unsigned char* type = &bytes[at + 4];
    const unsigned char* body = &bytes[at + 8];
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && libdeflate_crc32(0, type, chunkLength + 4) != bigEndian(body + chunkLength))
      return false;
    if (std::memcmp(type, "IEND", 4) == 0) return dataChunks > 0;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (dataEnded) return false;
      if (dataChunks++ == 0) {
        start = body;
        length = chunkLength;
      } else {
        if (dataChunks == 2) data.assign(start, start + length);
        data.insert(data.end(), body, body + chunkLength);
        start = data.data();
        length = data.size();
      }
    } else {
      // A palette, another header or a transparent colour: SDL_image's to read.
      if (critical || std::memcmp(type, "tRNS", 4) == 0) return false;
      dataEnded = dataChunks > 0;
    }
    at += 12 + chunkLength;
  }
  return false; // cut short before its end chunk
}

} // namespace

SDL_Surface* decodePngQuickly(const std::string& path) {
  std::vector<unsigned char> bytes;
  Header header;
  if (!readWhole(path, bytes) || !readHeader(bytes, header)) return nullptr;
  std::vector<unsigned char> joined;
  const unsigned char* compressed = nullptr;
  size_t compressedLength = 0;
  if (!gatherImageData(bytes, joined, compressed, compressedLength)) return nullptr;

  // The compressed rows are inflated into the surface's own buffer and unfiltered there, so a
  // picture touches no memory but its pixels (a fresh buffer costs as much as inflating into
  // it). Three bytes a pixel sit at the buffer's end, four at its start (the rows' filter
  // bytes make them a little longer than the pixels): either way a row is read before its
  // pixels are written over it.
  const size_t width = header.width, height = header.height;
  const size_t pitch = 4 * width;
  const size_t inBytes = header.alpha ? 4 : 3;
  const size_t filteredRow = inBytes * width + 1;
  const size_t filteredBytes = filteredRow * height;
  const size_t pixelBytes = pitch * height;
  const size_t bufferBytes = std::max(pixelBytes, filteredBytes);
  auto* buffer = static_cast<unsigned char*>(SDL_SIMDAlloc(bufferBytes));
  if (!buffer) return nullptr;
  unsigned char* filtered = buffer + (bufferBytes - filteredBytes);
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  // Exactly the rows the header promises: fewer or more is a damaged file.
  const bool inflated =
      inflater && libdeflate_zlib_decompress(inflater, compressed, compressedLength, filtered,
                                             filteredBytes, nullptr) == LIBDEFLATE_SUCCESS;
  if (inflater) libdeflate_free_decompressor(inflater);
  bool known = inflated;
  const std::vector<unsigned char> zeros(known ? pitch : 0, 0);
  const unsigned char* above = zeros.data();
  for (size_t y = 0; known && y < height; ++y) {
    const unsigned char* row = filtered + y * filteredRow;
    unsigned char* target = buffer + y * pitch;
    known = header.alpha ? unfilterRow<4, 4>(row[0], row + 1, target, above, width)
                         : unfilterRow<3, 4>(row[0], row + 1, target, above, width);
    above = target;
  }
  SDL_Surface* surface = known ? SDL_CreateRGBSurfaceWithFormatFrom(
                                     buffer, static_cast<int>(width), static_cast<int>(height), 32,
                                     static_cast<int>(pitch), SDL_PIXELFORMAT_RGBA32)
                               : nullptr;
  if (!surface) {
    SDL_SIMDFree(buffer);
    return nullptr;
  }
  // The surface owns its pixels from here, as one SDL allocates itself: SDL_FreeSurface frees
  // them the way they were allocated.
  surface->flags = (surface->flags & ~SDL_PREALLOC) | SDL_SIMD_ALIGNED;
  return surface;
}

} // namespace engine

#else

namespace engine {

// Where libdeflate is not built in (the page), SDL_image decodes every picture.
SDL_Surface* decodePngQuickly(const std::string&) { return nullptr; }

} // namespace engine

#endif
