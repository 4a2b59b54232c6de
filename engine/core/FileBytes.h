#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Reads a whole file of at most `maxBytes` into `bytes`: a regular file, or a stream such as a
// pipe, read until its end. Anything else (a missing file, a directory, a file or stream that goes
// past `maxBytes`, such as /dev/zero, a read error) returns false with `error` saying what, so
// outside input never decides how much is allocated.
bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes, std::string& error);

}  // namespace engine
