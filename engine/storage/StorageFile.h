#pragma once
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// One JSON object file in the data directory; the stores share its reading and writing.
//
// Writing goes to a temporary file in the same folder, which is flushed, synced and then renamed
// over the target: a crash mid-save leaves the old file whole.
//
// Reading keeps whatever it can. When the file cannot be read whole (truncated, not JSON, not an
// object, or a member the store rejects), its bytes are first copied aside as NAME.corrupt (or
// NAME.1.corrupt, NAME.2.corrupt, ... when taken; an existing copy is never overwritten), a
// warning names the file and what was wrong, and the file is rewritten with the members that were
// kept, so the next launch reads cleanly and nothing is lost.
class StorageFile {
 public:
  // Takes one member of the object. Returns an empty string when it was taken, else what is wrong
  // with it ("is not an integer").
  using Take = std::function<std::string(const std::string& key, const nlohmann::json& value)>;

  explicit StorageFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }
  // Inside the current data directory.
  std::filesystem::path Path() const;

  // Hands every member to `take`. A missing file reads as empty. Never throws.
  void Read(const Take& take) const;
  // Writes `object` atomically, creating the data directory if needed. On failure logs a
  // warning, leaves the old file as it was and returns false.
  bool Write(const nlohmann::json& object) const;
  // A missing file counts as removed.
  bool Remove() const;

  // The write step on its own: `target`'s directory must exist. Fills `error` on failure.
  static bool WriteAtomically(const std::filesystem::path& target, const std::string& bytes, std::string& error);
  // Stores `bytes` under the first free NAME.corrupt / NAME.N.corrupt beside `file`. Returns the
  // path written, or an empty path (and `error`) on failure.
  static std::filesystem::path KeepAside(const std::filesystem::path& file, const std::string& bytes,
                                         std::string& error);
  // For values read as integers: a JSON integer within int's range.
  static bool ToInt(const nlohmann::json& value, int& out);

 private:
  std::string fileName_;
};

}  // namespace engine
