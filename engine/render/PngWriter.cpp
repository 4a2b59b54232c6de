#include "engine/render/PngWriter.h"

// Builds with the system's zlib only (the browser build writes no files).
#ifdef TR_USE_ZLIB
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/render/ParallelJobs.h"

namespace engine {

namespace {

constexpr unsigned kMaxBands = 8;
constexpr int kRowsPerBandAtLeast = 64;  // smaller bands compress worse and gain nothing

// One band's rows, filtered and deflated.
struct Band {
  int firstRow = 0, rows = 0;
  std::vector<uint8_t> deflated;
  uLong adler = 1;  // of the filtered bytes
  uLong filteredBytes = 0;
  bool ok = false;
};

// `out` = `row` - `above`, byte by byte, eight bytes at a time (subtracting within each byte,
// never borrowing from the next).
void SubtractRow(const uint8_t* row, const uint8_t* above, uint8_t* out, size_t bytes) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, row + i, 8);
    std::memcpy(&b, above + i, 8);
    const uint64_t d = ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
    std::memcpy(out + i, &d, 8);
  }
  for (; i < bytes; ++i) out[i] = static_cast<uint8_t>(row[i] - above[i]);
}

// Each row as "up" (the difference to the row above; the image's first row as it is): rendered
// pictures have long runs down their columns. Then the quickest deflate, ended by a sync flush
// (or the final block in the last band). The rows are filtered a few at a time into one small
// buffer that deflate reads while it is still in the cache, and the output grows as it needs:
// a whole band filtered, and room for it uncompressed, cost more in fresh memory than deflate.
void Encode(Band& band, int width, const uint8_t* pixels, bool last) {
  constexpr int kRowsAtOnce = 16;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  std::vector<uint8_t> filtered(static_cast<size_t>(std::min(kRowsAtOnce, band.rows)) * (rowBytes + 1));
  band.deflated.resize(std::max<size_t>(4096, static_cast<size_t>(band.rows) * rowBytes / 16));
  z.next_out = band.deflated.data();
  z.avail_out = static_cast<uInt>(band.deflated.size());
  int result = Z_OK;
  for (int first = 0; first < band.rows && result != Z_STREAM_ERROR; first += kRowsAtOnce) {
    const int rows = std::min(kRowsAtOnce, band.rows - first);
    for (int r = 0; r < rows; ++r) {
      const int y = band.firstRow + first + r;
      const uint8_t* row = pixels + static_cast<size_t>(y) * rowBytes;
      uint8_t* out = filtered.data() + static_cast<size_t>(r) * (rowBytes + 1);
      out[0] = y == 0 ? 0 : 2;
      if (y == 0)
        std::copy(row, row + rowBytes, out + 1);
      else
        SubtractRow(row, row - rowBytes, out + 1, rowBytes);
    }
    const auto bytes = static_cast<uInt>(static_cast<size_t>(rows) * (rowBytes + 1));
    band.adler = adler32(band.adler, filtered.data(), bytes);
    band.filteredBytes += bytes;
    z.next_in = filtered.data();
    z.avail_in = bytes;
    const int flush = first + rows < band.rows ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    do {
      if (z.avail_out == 0) {
        const size_t used = band.deflated.size();
        band.deflated.resize(used * 2);
        z.next_out = band.deflated.data() + used;
        z.avail_out = static_cast<uInt>(used);
      }
      result = deflate(&z, flush);  // Z_BUF_ERROR only says that this call had nothing to do
    } while (result != Z_STREAM_ERROR && (z.avail_in > 0 || z.avail_out == 0));
  }
  band.ok = (last ? result == Z_STREAM_END : result == Z_OK || result == Z_BUF_ERROR) && z.avail_in == 0;
  band.deflated.resize(z.total_out);
  deflateEnd(&z);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  out.insert(out.end(), b, b + 4);
}

// Writing over a file in place (cut to nothing, then written) makes ext4 push the new data to
// disk when the file is closed, which holds up the end of a launch for as long as a busy disk
// takes; renaming a new file over the old one does the same. So an existing file of one link is
// removed first and the picture goes to a fresh file of its name. Anything else (a link, a file of
// several names, a device) is written as it stands.
void RemoveIfOnlyName(const std::string& path) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1) ::unlink(path.c_str());
}

bool PutChunk(std::FILE* f, const char type[4], const std::vector<uint8_t>& data) {
  std::vector<uint8_t> head;
  PutU32(head, static_cast<uint32_t>(data.size()));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0L, head.data() + 4, 4);
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  std::vector<uint8_t> tail;
  PutU32(tail, static_cast<uint32_t>(crc));
  return std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
         (data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size()) &&
         std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
}

}  // namespace

bool PngWriter::Write(const std::string& path, int width, int height, const uint8_t* pixels) {
  // A chunk holds at most 2^31 - 1 bytes; no picture of ours comes near.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !pixels) return false;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int count = std::max(1, std::min({static_cast<int>(std::min(cores, kMaxBands)), height / kRowsPerBandAtLeast}));
  std::vector<Band> bands(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    bands[i].firstRow = static_cast<int>(static_cast<int64_t>(height) * i / count);
    bands[i].rows = static_cast<int>(static_cast<int64_t>(height) * (i + 1) / count) - bands[i].firstRow;
  }
  ParallelJobs::Run(bands.size(), kMaxBands,
                    [&](size_t i) { Encode(bands[i], width, pixels, i + 1 == bands.size()); });

  std::vector<uint8_t> idat = {0x78, 0x01};  // zlib's header for a 32 KB window and the quickest level
  uLong adler = 1;
  for (const Band& b : bands) {
    if (!b.ok) return false;
    idat.insert(idat.end(), b.deflated.begin(), b.deflated.end());
    adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.filteredBytes));
  }
  PutU32(idat, static_cast<uint32_t>(adler));
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  const uint8_t rest[5] = {8, 6, 0, 0, 0};  // 8 bits a channel, RGBA, deflate, no interlace
  header.insert(header.end(), rest, rest + 5);

  RemoveIfOnlyName(path);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bool ok = std::fwrite(kSignature, 1, 8, f) == 8 && PutChunk(f, "IHDR", header) && PutChunk(f, "IDAT", idat) &&
            PutChunk(f, "IEND", {});
  return std::fclose(f) == 0 && ok;
}

}  // namespace engine

#endif  // TR_USE_ZLIB
