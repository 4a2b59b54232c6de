#include "engine/platform/BrowserStorage.h"

#include "engine/core/Log.h"
#include "engine/platform/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

namespace {

struct StorageState {
  bool opened = false;
  bool loaded = false;
  bool persistent = true;
  bool told = false;
};

StorageState& State() {
  static StorageState state;
  return state;
}

void TellOnce(const std::string& why) {
  StorageState& s = State();
  s.persistent = false;
  if (s.told) return;
  s.told = true;
  Log::Warning("{0} ({1}); playing on", BrowserStorage::kNotKept, why.empty() ? std::string("refused") : why);
  BrowserPage::ShowNotice(BrowserStorage::kNotKept, 12);  // then out of the player's way
}

}  // namespace

#ifdef __EMSCRIPTEN__

extern "C" {
EMSCRIPTEN_KEEPALIVE void tr_storage_loaded(int ok, const char* why) {
  BrowserStorage::LoadFinished(ok != 0, why ? why : "");
}
EMSCRIPTEN_KEEPALIVE void tr_storage_sync_failed(const char* why) { BrowserStorage::SyncFailed(why ? why : ""); }
}

// Mounts IndexedDB at the directory and reads it into memory; any refusal ends in
// tr_storage_loaded(0, why), so that the game boots either way. Copies back to IndexedDB go one
// at a time: a change during a copy starts one more when it ends, so the last change always gets
// there and two copies never race.
EM_JS(void, tr_storage_mount, (const char* dir), {
  var path = UTF8ToString(dir);
  var text = function(e) { return String(e && e.message ? e.message : e); };
  var done = function(ok, why) { ccall('tr_storage_loaded', null, ['number', 'string'], [ok, why]); };
  try {
    FS.mkdirTree(path);
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    done(0, text(e));
    return;
  }
  var sync = { busy: false, again: false };
  sync.request = function() {
    if (sync.busy) { sync.again = true; return; }
    sync.busy = true;
    FS.syncfs(false, function(err) {
      sync.busy = false;
      if (err) ccall('tr_storage_sync_failed', null, ['string'], [text(err)]);
      if (sync.again) { sync.again = false; sync.request(); }
    });
  };
  Module.storageSync = sync;
  FS.syncfs(true, function(err) { done(err ? 0 : 1, err ? text(err) : ""); });
});

EM_JS(void, tr_storage_sync, (), {
  if (Module.storageSync) Module.storageSync.request();
});

#endif

void BrowserStorage::Open(const std::filesystem::path& dataDirectory) {
  StorageState& s = State();
  if (s.opened) return;
  s.opened = true;
#ifdef __EMSCRIPTEN__
  tr_storage_mount(dataDirectory.string().c_str());
#else
  (void)dataDirectory;
  s.loaded = true;
#endif
}

void BrowserStorage::Close() { State() = StorageState{}; }

bool BrowserStorage::Loaded() { return State().loaded; }
bool BrowserStorage::Persistent() { return State().persistent; }

void BrowserStorage::LoadFinished(bool ok, const std::string& why) {
  StorageState& s = State();
  s.loaded = true;
  if (!ok) TellOnce(why);
}

void BrowserStorage::SyncFailed(const std::string& why) { TellOnce(why); }

void BrowserStorage::Changed() {
#ifdef __EMSCRIPTEN__
  const StorageState& s = State();
  if (s.opened && s.loaded && s.persistent) tr_storage_sync();
#endif
}

}  // namespace engine
