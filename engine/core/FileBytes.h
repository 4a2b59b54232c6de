#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Reads a whole regular file of at most `maxBytes` into `bytes`. Anything else (a directory, a
// device such as /dev/zero, a file that is too large, a read error) returns false with `error`
// saying what, so outside input never decides how much is allocated.
bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& bytes, std::string& error);

}  // namespace engine
