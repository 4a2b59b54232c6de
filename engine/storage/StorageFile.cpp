/*
 * Reads a JSON object file member by member and replaces it atomically. Read() waits for queued
 * writes, parses with SalvagingReader, offers each top-level member to the store and, if anything
 * was wrong, copies the old bytes aside before it queues a rewrite of what was accepted. Write()
 * only queues a job: the JSON is built and dumped when the StorageWriter runs it, and the outcome
 * comes back through the job's `done`. The flag `held_` links the two sides: a read that must not
 * lose the file sets it, and Write() then refuses until a new Read() or a successful Remove()
 * clears it.
 */
#include "engine/storage/StorageFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/platform/BrowserStorage.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/StorageWriter.h"

namespace engine {

namespace {

// Call it straight after the failing call, before another one can change errno.
std::string ErrnoText() { return std::strerror(errno); }

bool WriteAll(int fd, const std::string& bytes, std::string& error) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      // Interrupted by a signal before any byte went out: the same range is tried again.
      if (errno == EINTR) continue;
      error = ErrnoText();
      return false;
    }
    if (n == 0) {
      error = "nothing written";
      return false;
    }
    // A write may be partial: if 4 of 10 bytes went out, the next round starts at byte 4 with 6
    // left.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; some file systems refuse to sync a directory, which is fine.
void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Strings that are not valid UTF-8 cannot be written as JSON; write them with replacement
// characters rather than losing the whole file (the note is warned about with the outcome).
std::string Dump(const nlohmann::json& value, std::string& note) {
  try {
    return value.dump(2);
  } catch (const nlohmann::json::type_error&) {
    note = "a text is not valid UTF-8; writing it with replacement characters";
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

// Builds the document like the ordinary parser, but when the bytes break off or go wrong it still
// knows which top-level members were read whole, so a damaged file keeps what came before the
// damage. It stops at nesting deeper than StorageFile::kMaxDepth: copying or printing a deeper
// document would recurse as deep.
class SalvagingReader {
 public:
  using json = nlohmann::json;

  bool null() { return Value(nullptr); }
  bool boolean(bool v) { return Value(v); }
  bool number_integer(json::number_integer_t v) { return Value(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Value(v); }
  bool string(json::string_t& v) { return Value(std::move(v)); }
  bool binary(json::binary_t& v) { return Value(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool key(json::string_t& k) {
    json& object = *open_.back();
    // Indexing creates the member as null at once, so the root may hold a key whose value never
    // arrived; that is why `complete_` is kept apart.
    slot_ = &object[k];
    if (open_.size() == 1) topKey_ = k;
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const json::exception&) {
    errorAt_ = position;
    return false;
  }

  // The whole document when it parsed, else an object of the top-level members read whole.
  json Result(bool parsed) {
    // Moves the root out, so this is good for one call.
    if (parsed) return std::move(root_);
    json kept = json::object();
    if (root_.is_object())
      for (auto& key : complete_) {
        auto it = root_.find(key);
        if (it != root_.end()) kept[key] = *it;  // a key may come twice
      }
    return kept;
  }
  std::size_t ErrorAt() const { return errorAt_; }
  bool TooDeep() const { return tooDeep_; }

 private:
  // Puts a value where the parser stands (root, end of the open array, or the slot of the last
  // key) and returns its address there, so that Open can go on filling a container in place.
  json* Place(json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool Value(json&& v) {
    Place(std::move(v));
    // With only the root open, this value was a top-level member. For {"a":1,"b":[2 the list holds
    // just "a": the 2 arrives with two containers open, and "b" would be added only when its array
    // closes.
    if (open_.size() == 1) complete_.push_back(topKey_);
    return true;
  }
  bool Open(json&& container) {
    // The root counts as a level, so eight containers may be open at once and the ninth stops the
    // parse.
    if (open_.size() >= StorageFile::kMaxDepth) {
      tooDeep_ = true;
      return false;
    }
    open_.push_back(Place(std::move(container)));
    return true;
  }
  bool Close() {
    open_.pop_back();
    if (open_.size() == 1) complete_.push_back(topKey_);
    return true;
  }

  json root_;
  // The containers now open, outermost first. The pointers stay valid because a parent gets no new
  // element while a child of it is open.
  std::vector<json*> open_;
  json* slot_ = nullptr;
  std::string topKey_;
  std::vector<std::string> complete_;
  std::size_t errorAt_ = 0;
  bool tooDeep_ = false;
};

// Keeps the warning short: five problems read as the first three, then " and 2 more".
std::string Summary(const std::vector<std::string>& problems) {
  constexpr size_t shown = 3;
  std::string out;
  for (size_t i = 0; i < problems.size() && i < shown; ++i) {
    if (i > 0) out += ", ";
    out += problems[i];
  }
  if (problems.size() > shown) out += Format(" and {0} more", problems.size() - shown);
  return out;
}

}  // namespace

StorageFile::StorageFile(std::string fileName) : fileName_(std::move(fileName)) {}

const std::filesystem::path& StorageFile::Path() const {
  const std::filesystem::path& directory = DataDirectory::Get();
  // The flag is needed besides the comparison: `pathIn_` starts empty and would match an empty
  // directory path before `path_` was ever made.
  if (!pathMade_ || pathIn_.native() != directory.native()) {
    pathIn_ = directory;
    path_ = directory / fileName_;
    pathMade_ = true;
  }
  return path_;
}

void StorageFile::Read(const Take& take) {
  // What was handed over before is on disk first, as it would be for a relaunch.
  StorageWriter::Shared().Flush();
  const std::filesystem::path path = Path();
  // Each read judges the file afresh, so a reload can lift an earlier hold. The last error is
  // cleared after the flush, whose callbacks may just have set it.
  held_ = false;
  lastWriteError_.clear();
  try {
    DataDirectory::RemoveLeftovers(fileName_);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Nothing is handed to `take` and the file is not held, so a first save can create it.
    if (!std::filesystem::exists(status)) return;
    std::string bytes, error;
    if (!std::filesystem::is_regular_file(status)) {
      Hold(path, "it is not a regular file");
      return;
    }
    // On failure file_size returns the largest possible value, so `ec` is looked at after the
    // call; such a file goes on to the read below, which reports its own error.
    if (std::filesystem::file_size(path, ec) > kMaxBytes && !ec) {
      const std::filesystem::path aside = MoveAside(path, error);
      if (aside.empty())
        Hold(path, Format("it is larger than {0} bytes and could not be moved aside: {1}", kMaxBytes, error));
      else
        Log::Warning("storage: {0} is larger than {1} bytes; moved it aside as {2}; using defaults", path.string(),
                     kMaxBytes, aside.filename().string());
      return;
    }
    if (!ReadFileBytes(path, kMaxBytes, bytes, error)) {
      Hold(path, error);
      return;
    }

    std::vector<std::string> problems;
    SalvagingReader reader;
    const bool parsed = nlohmann::json::sax_parse(bytes, &reader);
    nlohmann::json doc = reader.Result(parsed);
    // Tested first because stopping at the depth limit makes no parse_error call: the error
    // position would still be 0 and the message wrong.
    if (reader.TooDeep()) {
      problems.push_back(Format("nests deeper than {0} levels", kMaxDepth));
    } else if (!parsed) {
      // An error at or past the last byte means the input ran out. An empty file lands here too,
      // as truncated with no members.
      problems.push_back(reader.ErrorAt() >= bytes.size() ? std::string("is truncated")
                                                          : Format("is not valid JSON (at byte {0})", reader.ErrorAt()));
    } else if (!doc.is_object()) {
      // Only a document that parsed gets here, such as [1, 2]; after a failed parse Result() gives
      // an object, perhaps an empty one.
      problems.push_back("is not a JSON object");
    }
    nlohmann::json kept = nlohmann::json::object();
    if (doc.is_object()) {
      for (auto& [key, value] : doc.items()) {
        std::string problem = take(key, value);
        if (problem.empty())
          kept[key] = value;
        else
          problems.push_back("key \"" + key + "\" " + problem);
      }
    }
    if (problems.empty()) return;

    // The copy must stand before the rewrite is queued, since that replaces the only other copy of
    // the rejected members.
    const std::filesystem::path aside = KeepAside(path, bytes, error);
    if (aside.empty()) {
      // Without a copy the file stays as it is, so nothing is lost.
      Hold(path, Format("{0}, and no copy could be kept: {1}", Summary(problems), error));
      return;
    }
    Log::Warning("storage: {0}: {1}; kept the file as {2}; using what could be read", path.string(),
                 Summary(problems), aside.filename().string());
    Write([kept = std::move(kept)] { return kept; });
  } catch (const std::exception& e) {
    // Also catches what `take` throws. Members it accepted before that stay with the store, but
    // nothing is written back.
    Hold(path, e.what());
  }
}

void StorageFile::Hold(const std::filesystem::path& path, const std::string& why) {
  held_ = true;
  Log::Warning("storage: {0} cannot be read ({1}); it is left as it is, and this run saves nothing to it",
               path.string(), why);
}

bool StorageFile::Write(Build build) {
  if (held_ || !DataDirectory::WritesRefused().empty()) return false;
  StorageWriter::Job job;
  job.target = Path();
  job.bytes = [build = std::move(build)](std::string& note) { return Dump(build(), note) + "\n"; };
  // Captures `this`, so the StorageFile must still exist when the writer's outcomes are collected.
  job.done = [this, path = job.target.string()](const std::string& error, const std::string& note) {
    if (!note.empty()) Log::Warning("storage: {0}", note);
    if (error.empty()) {
      lastWriteError_.clear();
      BrowserStorage::Changed();  // the browser build keeps the file past a reload
      return;
    }
    // A disk that stays full is logged once, not on every save; a success clears the text, so the
    // next failure is logged again.
    if (error != lastWriteError_)
      Log::Warning("storage: cannot write {0} ({1}); any previous file is unchanged", path, error);
    lastWriteError_ = error;
  };
  StorageWriter::Shared().Submit(std::move(job));
  return true;
}

bool StorageFile::Remove() {
  StorageWriter::Shared().Flush();  // an earlier save must not bring the file back
  const std::filesystem::path path = Path();
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (!ec) {
    // Cleared only on success: a held file that could not be removed stays protected from writes.
    held_ = false;
    BrowserStorage::Changed();
    return true;
  }
  Log::Warning("storage: cannot remove {0} ({1})", path.string(), ec.message());
  return false;
}

bool StorageFile::WriteAtomically(const std::filesystem::path& target, const std::string& bytes, std::string& error) {
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // Hidden, and unique per writer, so two writers never share a temporary file.
  const std::string pattern = (dir / DataDirectory::TemporaryPattern(target.filename().string())).string();
  // mkstemp writes the chosen name into its argument, so it needs a writable, null-terminated
  // buffer; later steps use the name from there.
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot create a temporary file: " + ErrnoText();
    return false;
  }
  bool ok = WriteAll(fd, bytes, error);
  // Synced before the rename, or a crash could leave the new name pointing at contents that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) {
    error = "sync failed: " + ErrnoText();
    ok = false;
  }
  // Close runs even after a failure, so the descriptor is released; the first error is the one
  // kept.
  if (::close(fd) != 0 && ok) {
    error = "close failed: " + ErrnoText();
    ok = false;
  }
  if (ok && ::rename(temp.data(), target.c_str()) != 0) {
    error = "rename failed: " + ErrnoText();
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.data());
    return false;
  }
  SyncDirectory(dir);
  return true;
}

namespace {
// NAME.corrupt, then NAME.1.corrupt, NAME.2.corrupt, ...
std::filesystem::path AsideName(const std::filesystem::path& file, int i) {
  return file.parent_path() /
         (file.filename().string() + (i == 0 ? std::string() : "." + std::to_string(i)) + ".corrupt");
}
// Bounds the search: i runs from 0 to 9999, and when all those names are taken the caller gets an
// error.
constexpr int kAsideNames = 10000;
}  // namespace

std::filesystem::path StorageFile::KeepAside(const std::filesystem::path& file, const std::string& bytes,
                                             std::string& error) {
  for (int i = 0; i < kAsideNames; ++i) {
    const std::filesystem::path candidate = AsideName(file, i);
    // "x": create only if absent, so an earlier copy is never overwritten, even by a racing writer.
    std::FILE* f = std::fopen(candidate.c_str(), "wbx");
    if (!f) {
      if (errno == EEXIST) continue;
      error = ErrnoText();
      return {};
    }
    // fflush passes the stdio buffer to the system and fsync passes it on to the disk, so the
    // order matters.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
              ::fsync(::fileno(f)) == 0;
    if (!ok) error = ErrnoText();
    if (std::fclose(f) != 0 && ok) {
      error = ErrnoText();
      ok = false;
    }
    if (ok) return candidate;
    // Our own incomplete copy would be misleading.
    std::error_code ec;
    std::filesystem::remove(candidate, ec);
    return {};
  }
  error = "no free name for a copy";
  return {};
}

std::filesystem::path StorageFile::MoveAside(const std::filesystem::path& file, std::string& error) {
  for (int i = 0; i < kAsideNames; ++i) {
    const std::filesystem::path candidate = AsideName(file, i);
    // A hard link never replaces an existing name; the original goes only once the link stands.
    if (::link(file.c_str(), candidate.c_str()) != 0) {
      if (errno == EEXIST) continue;
      error = ErrnoText();
      return {};
    }
    // For a moment the file has both names, so a crash here loses nothing. If the old name cannot
    // go, the new one is taken back.
    if (::unlink(file.c_str()) != 0) {
      error = ErrnoText();
      ::unlink(candidate.c_str());
      return {};
    }
    SyncDirectory(file.parent_path());
    return candidate;
  }
  error = "no free name for a copy";
  return {};
}

bool StorageFile::ToInt(const nlohmann::json& value, int& out) {
  // Must come first: is_number_integer() is true for unsigned values as well, and
  // 18446744073709551615 read as int64 would become -1 and pass. A number stored as floating
  // point, such as 3.0, is refused.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

}  // namespace engine
