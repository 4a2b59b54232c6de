/*
 * Reads a file in bounded pieces, after turning away what can be refused from its status or size
 * alone. A failure during reading can leave `bytes` partly filled.
 */
#include "engine/core/FileBytes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = ec ? ec.message() : "no such file";
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    error = "is a directory";
    return false;
  }
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
  // A failed size query returns the largest value, which would pass for too large; `ec`, tested
  // after the call, rules that out.
  if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, ec) > maxBytes && !ec) {
    error = tooLarge;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  // In pieces, so that a stream without an end stops at the bound.
  bytes.clear();
  char piece[64 * 1024];
  // The last short piece fails the read but still has bytes to keep: 100,000 bytes arrive as
  // 65,536, then 34,464 through `gcount`.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    // Checked before appending, so `bytes` never exceeds the bound.
    if (bytes.size() + static_cast<size_t>(in.gcount()) > maxBytes) {
      error = tooLarge;
      return false;
    }
    bytes.append(piece, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) {
    error = "read error";
    return false;
  }
  return true;
}

}  // namespace engine
