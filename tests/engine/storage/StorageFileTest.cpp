#include "engine/storage/StorageFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "TempDataDirectory.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
using engine::SaveData;

namespace {

class StorageFileTest : public TempDataDirectory {};

struct DamagedFile {
  const char* label;
  const char* file;
  std::string bytes;
  const char* problem;                 // in the warning
  std::function<void()> expectKept;    // what could be read, and the defaults for the rest
  std::function<void()> reload;
};

void ReloadPreferences() { PreferenceStore::Reload(); }
// An array nested `depth` deep, as a damaged or hostile save might hold.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }
void ReloadSaveData() { SaveData::Reload(); }
// Saves are written off the frame: whether they reached the disk shows once they are done.
bool Written() { return engine::StorageWriter::Shared().Flush(); }

// A damaged file is kept aside byte for byte, a warning names it and what was wrong, whatever
// could be read is kept, and the file is rewritten so the next launch reads cleanly. A second
// damage gets a new copy and leaves the first one alone.
TEST_F(StorageFileTest, DamagedFileIsKeptAsideAndWhatCanBeReadIsKept) {
  const DamagedFile cases[] = {
      {"truncated", "preferences.json", R"({"coins": 5, "level": 3, "sou)", "is truncated",
       [] {
         EXPECT_EQ(PreferenceStore::GetInt("coins"), 5);
         EXPECT_EQ(PreferenceStore::GetInt("level"), 3);
         EXPECT_FALSE(PreferenceStore::HasKey("sou"));
       },
       ReloadPreferences},
      {"cut inside a value", "preferences.json", R"({"coins": 5, "list": [1, 2, {"x": )", "is truncated",
       [] {
         EXPECT_EQ(PreferenceStore::GetInt("coins"), 5);
         EXPECT_FALSE(PreferenceStore::HasKey("list"));
       },
       ReloadPreferences},
      {"not JSON", "preferences.json", std::string("\x00\xff garbage", 10), "is not valid JSON",
       [] { EXPECT_EQ(PreferenceStore::GetInt("coins", -1), -1); }, ReloadPreferences},
      {"garbage after good members", "preferences.json", R"({"coins": 5, @@})", "is not valid JSON (at byte",
       [] { EXPECT_EQ(PreferenceStore::GetInt("coins"), 5); }, ReloadPreferences},
      {"empty", "preferences.json", "", "is truncated", [] { EXPECT_FALSE(PreferenceStore::HasKey("coins")); },
       ReloadPreferences},
      {"not an object", "preferences.json", "[1, 2, 3]", "is not a JSON object",
       [] { EXPECT_FALSE(PreferenceStore::HasKey("0")); }, ReloadPreferences},
      {"wrong types", "preferences.json",
       R"({"a": 1, "b": "x", "c": 2.5, "d": true, "e": 99999999999, "f": -4, "g": null})",
       "key \"b\" is not an integer",
       [] {
         EXPECT_EQ(PreferenceStore::GetInt("a"), 1);
         EXPECT_EQ(PreferenceStore::GetInt("f"), -4);
         for (const char* k : {"b", "c", "d", "e", "g"}) EXPECT_FALSE(PreferenceStore::HasKey(k)) << k;
       },
       ReloadPreferences},
      {"truncated", "savedata.json", R"({"level": {"type": "int", "value": 4}, "name": {"type": "string", "val)",
       "is truncated",
       [] {
         EXPECT_EQ(SaveData::Load("level", 0), 4);
         EXPECT_FALSE(SaveData::KeyExists("name"));
       },
       ReloadSaveData},
      {"wrong types", "savedata.json",
       R"({"ok": {"type": "float", "value": 0.5}, "s": {"type": "string", "value": "hi"},
           "a": {"type": "int", "value": "3"}, "b": 5, "c": {"type": "float", "value": 1e300},
           "d": {"type": "colour", "value": 1}, "e": {"type": "bool"}, "f": {"type": "int", "value": 1.5}})",
       "key \"a\" is not a valid int",
       [] {
         EXPECT_EQ(SaveData::Load("ok", 0.0f), 0.5f);
         EXPECT_EQ(SaveData::Load("s", ""), "hi");
         for (const char* k : {"a", "b", "c", "d", "e", "f"}) EXPECT_FALSE(SaveData::KeyExists(k)) << k;
       },
       ReloadSaveData},
      {"deeply nested member", "savedata.json",
       R"({"level": {"type": "int", "value": 4}, "deep": {"type": "int", "value": )" + Nested(150000) + "}}",
       "nests deeper than 8 levels",
       [] {
         EXPECT_EQ(SaveData::Load("level", 0), 4);
         EXPECT_FALSE(SaveData::KeyExists("deep"));
       },
       ReloadSaveData},
      {"deeply nested extra member", "savedata.json",
       R"({"coins": {"type": "int", "value": 7, "extra": )" + Nested(200000) +
           R"(}, "later": {"type": "bool", "value": true}})",
       "nests deeper than 8 levels",
       [] {
         EXPECT_FALSE(SaveData::KeyExists("coins"));
         EXPECT_FALSE(SaveData::KeyExists("later"));  // past the damage
       },
       ReloadSaveData},
      {"deeply nested member before garbage", "preferences.json",
       R"({"CurrentLevel": 2, "x": )" + Nested(150000) + " @@garbage",
       "nests deeper than 8 levels",
       [] {
         EXPECT_EQ(PreferenceStore::GetInt("CurrentLevel"), 2);
         EXPECT_FALSE(PreferenceStore::HasKey("x"));
       },
       ReloadPreferences},
      {"entry with members of its own", "savedata.json",
       R"({"a": {"type": "int", "value": 1}, "b": {"type": "int", "value": 2, "note": [1]}})",
       "key \"b\" has members other than its type and value",
       [] {
         EXPECT_EQ(SaveData::Load("a", 0), 1);
         EXPECT_FALSE(SaveData::KeyExists("b"));
       },
       ReloadSaveData},
  };
  for (const DamagedFile& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.label);
    RemoveDataDirectory();
    const std::string file = c.file;
    WriteBytes(file, c.bytes);
    {
      LogCapture log;
      c.reload();
      EXPECT_TRUE(log.Contains(LogLevel::Warning, (dir / file).string()));
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.problem)) << (log.lines.empty() ? "" : log.lines[0].text);
      EXPECT_TRUE(log.Contains(LogLevel::Warning, file + ".corrupt"));
    }
    EXPECT_EQ(ReadBytes(dir / (file + ".corrupt")), c.bytes);
    c.expectKept();

    {
      LogCapture log;
      c.reload();  // the rewritten file reads cleanly
      EXPECT_TRUE(log.lines.empty());
    }
    c.expectKept();

    WriteBytes(file, c.bytes + "#");
    {
      LogCapture log;
      c.reload();
      EXPECT_TRUE(log.Contains(LogLevel::Warning, file + ".1.corrupt"));
    }
    EXPECT_EQ(ReadBytes(dir / (file + ".corrupt")), c.bytes);
    EXPECT_EQ(ReadBytes(dir / (file + ".1.corrupt")), c.bytes + "#");
  }
}

TEST_F(StorageFileTest, AtomicWriteReplacesTheWholeFile) {
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(engine::StorageFile::WriteAtomically(dir / "f.json", std::string(5000, 'a'), error)) << error;
  ASSERT_TRUE(engine::StorageFile::WriteAtomically(dir / "f.json", "short", error)) << error;
  EXPECT_EQ(ReadBytes(dir / "f.json"), "short");
  EXPECT_EQ(FileNames(), std::vector<std::string>{"f.json"});
}

// Lets writes in this process fail once a file would grow past `bytes`, the way a full disk
// fails a save halfway; works even for a user that ignores file permissions.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(StorageFileTest, WriteFailingHalfwayLeavesTheOldFileWhole) {
  PreferenceStore::SetInt("coins", 5);
  ASSERT_TRUE(PreferenceStore::Save());
  ASSERT_TRUE(SaveData::Save("level", 2));
  const std::string oldPreferences = ReadBytes(dir / "preferences.json");
  const std::string oldSaveData = ReadBytes(dir / "savedata.json");

  for (int i = 0; i < 50; ++i) PreferenceStore::SetInt("key" + std::to_string(i), i);
  LogCapture log;
  {
    FileSizeLimit limit(64);
    PreferenceStore::Save();
    SaveData::Save("name", std::string(500, 'x'));
    EXPECT_FALSE(Written());
  }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot write " + (dir / "preferences.json").string()));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot write " + (dir / "savedata.json").string()));
  EXPECT_EQ(ReadBytes(dir / "preferences.json"), oldPreferences);
  EXPECT_EQ(ReadBytes(dir / "savedata.json"), oldSaveData);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{"preferences.json", "savedata.json"}));  // no partial temporaries

  // Memory still holds the new values, and the next save that works writes them.
  EXPECT_EQ(SaveData::Load("name", ""), std::string(500, 'x'));
  ASSERT_TRUE(PreferenceStore::Save());
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("key49"), 49);
}

TEST_F(StorageFileTest, UnusableDataDirectoryOnlyWarns) {
  std::filesystem::create_directories(root);
  std::ofstream(root / "blocker") << "a file where a directory should be";
  engine::DataDirectory::Set(root / "blocker" / "data");

  LogCapture log;
  PreferenceStore::SetInt("coins", 1);
  PreferenceStore::Save();
  SaveData::Save("level", 1);
  engine::Analytics::CustomEvent("level_start");
  EXPECT_FALSE(Written());
  EXPECT_EQ(log.Count("cannot write"), 3);
  EXPECT_EQ(PreferenceStore::GetInt("coins"), 1);
  EXPECT_EQ(SaveData::Load("level", 0), 1);

  // The same failure again is not said again.
  PreferenceStore::Save();
  SaveData::Save("level", 2);
  engine::Analytics::CustomEvent("level_start");
  EXPECT_FALSE(Written());
  EXPECT_EQ(log.Count("cannot write"), 3);
}

// Checked at start-up: a place that takes no files is reported once, by the caller, and every
// write after it is skipped without a word.
TEST_F(StorageFileTest, UnwritableDataDirectoryIsFoundOnceAtStartUp) {
  const std::filesystem::path places[] = {"/dev/null", root / "blocker"};
  std::filesystem::create_directories(root);
  std::ofstream(root / "blocker") << "a file where a directory should be";
  for (const auto& place : places) {
    SCOPED_TRACE(place.string());
    engine::DataDirectory::Set(place);
    std::string why;
    EXPECT_FALSE(engine::DataDirectory::CheckWritable(why));
    EXPECT_FALSE(why.empty());
    LogCapture log;
    PreferenceStore::SetInt("coins", 1);
    EXPECT_FALSE(PreferenceStore::Save());
    EXPECT_FALSE(SaveData::Save("level", 1));
    engine::Analytics::CustomEvent("level_start");
    EXPECT_EQ(log.Count("cannot write"), 0);
    EXPECT_EQ(SaveData::Load("level", 0), 1);
  }
  engine::DataDirectory::Set(dir);
  std::string why;
  EXPECT_TRUE(engine::DataDirectory::CheckWritable(why)) << why;
  EXPECT_TRUE(SaveData::Save("level", 1));
  EXPECT_EQ(FileNames(), std::vector<std::string>{"savedata.json"});  // the probe is gone
}

// A file that exists but cannot be read is the only copy of the player's progress: it is left
// alone, said once, and nothing in this run writes over it.
TEST_F(StorageFileTest, UnreadableFileIsNeverOverwritten) {
  std::filesystem::create_directories(dir / "preferences.json");  // reading a directory fails
  WriteBytes("savedata.json", R"({"coins": {"type": "int", "value": 9}})");
  const bool root_user = ::geteuid() == 0;  // permissions do not stop root
  if (!root_user) std::filesystem::permissions(dir / "savedata.json", std::filesystem::perms::none);
  LogCapture log;
  PreferenceStore::Reload();
  SaveData::Reload();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, (dir / "preferences.json").string() + " cannot be read"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "this run saves nothing to it"));
  PreferenceStore::SetInt("CurrentLevel", 1);
  EXPECT_FALSE(PreferenceStore::Save());
  EXPECT_FALSE(PreferenceStore::Save());
  if (!root_user) {
    EXPECT_FALSE(SaveData::Save("coins", 0));
    std::filesystem::permissions(dir / "savedata.json", std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(dir / "savedata.json"), R"({"coins": {"type": "int", "value": 9}})");
  }
  EXPECT_EQ(log.Count("cannot be read"), root_user ? 1 : 2);
  EXPECT_EQ(log.Count("cannot write"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "preferences.json"));
}

// Writes cut short by a crash leave hidden temporaries; the next launch removes those of its own
// files and nothing else.
TEST_F(StorageFileTest, LeftoverTemporariesAreRemovedAtTheNextLaunch) {
  WriteBytes(".preferences.json.a1B2c3", "{}");
  WriteBytes(".savedata.json.Zz9yY8", "{\"half");
  WriteBytes(".preferences.json.toolong1", "{}");
  WriteBytes(".preferences.json.ab-cd_", "{}");
  WriteBytes("notes.txt", "mine");
  PreferenceStore::Reload();
  SaveData::Reload();
  PreferenceStore::GetInt("x");
  SaveData::KeyExists("x");
  EXPECT_EQ(FileNames(), (std::vector<std::string>{".preferences.json.ab-cd_", ".preferences.json.toolong1", "notes.txt"}));
}

// A file far larger than any save is moved aside unread, and the game starts from defaults.
TEST_F(StorageFileTest, OversizedFileIsMovedAsideUnread) {
  std::string big = R"({"coins": 5, "pad": ")" + std::string(engine::StorageFile::kMaxBytes, ' ') + "\"}";
  WriteBytes("preferences.json", big);
  LogCapture log;
  PreferenceStore::Reload();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved it aside as preferences.json.corrupt"));
  EXPECT_FALSE(PreferenceStore::HasKey("coins"));
  EXPECT_EQ(std::filesystem::file_size(dir / "preferences.json.corrupt"), big.size());
  PreferenceStore::SetInt("coins", 1);
  EXPECT_TRUE(PreferenceStore::Save());
}

}  // namespace
