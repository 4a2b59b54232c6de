#pragma once
#include <filesystem>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// One JSON object file in the data directory; the stores share its reading and writing.
//
// Writing goes to a temporary file in the same folder, which is flushed, synced and then renamed
// over the target: a crash mid-save leaves the old file whole. It happens off the frame, on the
// StorageWriter's thread; reading and removing wait for the writes handed over before them.
//
// Reading keeps whatever it can. When the file cannot be read whole (truncated, not JSON, not an
// object, or a member the store rejects), its bytes are first copied aside as NAME.corrupt (or
// NAME.1.corrupt, NAME.2.corrupt, ... when taken; an existing copy is never overwritten), a
// warning names the file and what was wrong, and the file is rewritten with the members that were
// kept, so the next launch reads cleanly and nothing is lost. Saves are flat, so nesting deeper than
// kMaxDepth counts as damage (found while parsing, so no deep document is ever built), and so does a
// file larger than kMaxBytes (moved aside unread).
//
// A file that exists but cannot be read at all (no permission, an I/O error, not a regular file) is
// the only copy of what it holds: it is left alone, a warning says so once, and this run writes
// nothing over it. What an interrupted write left behind is removed before the first read.
class StorageFile {
 public:
  // Takes one member of the object. Returns an empty string when it was taken, else what is wrong
  // with it ("is not an integer").
  using Take = std::function<std::string(const std::string& key, const nlohmann::json& value)>;

  static constexpr std::size_t kMaxDepth = 8;
  static constexpr std::uintmax_t kMaxBytes = 16u << 20;

  explicit StorageFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }
  // Inside the current data directory; made again only when that changes.
  const std::filesystem::path& Path() const;

  // The object to write, made on the writer's thread: it must own what it reads (a copy of the
  // store's values).
  using Build = std::function<nlohmann::json()>;

  // Hands every member to `take`. A missing file reads as empty. Never throws.
  void Read(const Take& take);
  // Hands the object `build` makes to the StorageWriter, to be written atomically, creating the data
  // directory if needed; a newer state handed over before the write began replaces it. A write that
  // fails leaves the old file as it was and is warned about (unless the same failure was just
  // reported) when the writer's outcomes are collected. Returns false, quietly, when this run must
  // not write the file (see above) or the data directory refuses writes
  // (DataDirectory::CheckWritable); true when the write is on its way.
  bool Write(Build build);
  // A missing file counts as removed. Removing is what the player asked for, so it is allowed
  // even for a file that could not be read, and later writes are allowed again. Done at once.
  bool Remove();
  // True when this run leaves the file alone because it could not be read.
  bool Held() const { return held_; }

  // The write step on its own: `target`'s directory must exist. Fills `error` on failure.
  static bool WriteAtomically(const std::filesystem::path& target, const std::string& bytes, std::string& error);
  // Stores `bytes` under the first free NAME.corrupt / NAME.N.corrupt beside `file`. Returns the
  // path written, or an empty path (and `error`) on failure.
  static std::filesystem::path KeepAside(const std::filesystem::path& file, const std::string& bytes,
                                         std::string& error);
  // Renames `file` to the first free NAME.corrupt / NAME.N.corrupt without reading it. Returns the
  // new path, or an empty path (and `error`) on failure, leaving `file` where it was.
  static std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error);
  // For values read as integers: a JSON integer within int's range.
  static bool ToInt(const nlohmann::json& value, int& out);

 private:
  void Hold(const std::filesystem::path& path, const std::string& why);

  std::string fileName_;
  mutable std::filesystem::path path_, pathIn_;  // the path and the data directory it was made in
  mutable bool pathMade_ = false;
  bool held_ = false;
  std::string lastWriteError_;  // the failure last reported, so a run of them is said once
};

}  // namespace engine
