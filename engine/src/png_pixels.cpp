#include "engine/png_pixels.hpp"

#if TRAIN_GAME_HAVE_LIBDEFLATE

#include "engine/picture_limits.hpp"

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
  const int towardsAbove = above - aboveLeft, towardsLeft = left - aboveLeft;
  const int fromLeft = std::abs(towardsAbove), fromAbove = std::abs(towardsLeft),
            fromAboveLeft = std::abs(towardsAbove + towardsLeft);
  if (fromLeft <= fromAbove && fromLeft <= fromAboveLeft) return static_cast<unsigned char>(left);
  return static_cast<unsigned char>(fromAbove <= fromAboveLeft ? above : aboveLeft);
}

// One row back to its bytes: `out` may be `in` itself; `above` is the row before, unfiltered
// (zeros for the first). The byte count of a pixel is fixed, so each loop unrolls.
template <int kPixelBytes>
bool unfilterRow(unsigned char filter, const unsigned char* in, unsigned char* out,
                 const unsigned char* above, size_t length) {
  constexpr size_t k = kPixelBytes;
  switch (filter) {
  case 0: // none
    if (out != in) std::memcpy(out, in, length);
    return true;
  case 1: // sub
    for (size_t i = 0; i < k; ++i) out[i] = in[i];
    for (size_t i = k; i < length; ++i) out[i] = static_cast<unsigned char>(in[i] + out[i - k]);
    return true;
  case 2: // up
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(in[i] + above[i]);
    return true;
  case 3: // average
    for (size_t i = 0; i < k; ++i) out[i] = static_cast<unsigned char>(in[i] + (above[i] >> 1));
    for (size_t i = k; i < length; ++i)
      out[i] = static_cast<unsigned char>(in[i] + ((out[i - k] + above[i]) >> 1));
    return true;
  case 4: // Paeth
    for (size_t i = 0; i < k; ++i) out[i] = static_cast<unsigned char>(in[i] + above[i]);
    for (size_t i = k; i < length; ++i)
      out[i] = static_cast<unsigned char>(in[i] + paeth(out[i - k], above[i], above[i - k]));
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

  const size_t pixelBytes = header.alpha ? 4 : 3;
  const size_t rowBytes = header.width * pixelBytes;
  const size_t filteredBytes = (rowBytes + 1) * header.height;
  // Not zeroed: the inflater fills every byte or fails.
  std::unique_ptr<unsigned char[]> filtered(new unsigned char[filteredBytes]);
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (!inflater) return nullptr;
  // Exactly the rows the header promises: fewer or more is a damaged file.
  const libdeflate_result inflated = libdeflate_zlib_decompress(
      inflater, compressed, compressedLength, filtered.get(), filteredBytes, nullptr);
  libdeflate_free_decompressor(inflater);
  if (inflated != LIBDEFLATE_SUCCESS) return nullptr;

  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(header.width),
                                     static_cast<int>(header.height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  const std::vector<unsigned char> zeros(rowBytes, 0);
  const unsigned char* above = zeros.data();
  auto* pixels = static_cast<unsigned char*>(surface->pixels);
  for (uint32_t y = 0; y < header.height; ++y) {
    unsigned char* row = filtered.get() + y * (rowBytes + 1);
    unsigned char* target = pixels + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
    bool known;
    if (header.alpha) {
      // Straight into the surface, whose rows are the picture's bytes.
      known = unfilterRow<4>(row[0], row + 1, target, above, rowBytes);
      above = target;
    } else {
      known = unfilterRow<3>(row[0], row + 1, row + 1, above, rowBytes);
      above = row + 1;
      for (uint32_t x = 0; x < header.width; ++x) {
        std::memcpy(target + 4 * x, row + 1 + 3 * x, 3);
        target[4 * x + 3] = 0xff;
      }
    }
    if (!known) {
      SDL_FreeSurface(surface);
      return nullptr;
    }
  }
  return surface;
}

} // namespace engine

#else

namespace engine {

// Where libdeflate is not built in (the page), SDL_image decodes every picture.
SDL_Surface* decodePngQuickly(const std::string&) { return nullptr; }

} // namespace engine

#endif
