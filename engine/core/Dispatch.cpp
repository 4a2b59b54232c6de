/*
 * Turns a caught exception into one error line and keeps a tally of those the content caused. Both
 * reporting entries first extract the text and the content flag, then add where it happened, then
 * log and count. The tally lasts for the whole process, and nothing here resets it.
 */
#include "engine/core/Dispatch.h"

#include "engine/core/Component.h"
#include "engine/core/EditorFault.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
struct ContentFaults {
  int count = 0;
  std::string first;
};

ContentFaults& Faults() {
  static ContentFaults faults;
  return faults;
}

// The fault's text; counts it when the content caused it.
std::string Describe(std::exception_ptr fault, bool& causedByContent) {
  causedByContent = false;
  try {
    // Throwing it again is how the type behind the pointer is recovered. `EditorFault` is itself a
    // `std::exception`, so its handler has to come first or the content flag would be lost.
    std::rethrow_exception(fault);
  } catch (const EditorFault& e) {
    causedByContent = e.CausedByContent();
    return e.what();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown fault";
  }
}

void Report(const std::string& text, bool causedByContent) {
  Log::Error("{0}", text);
  if (!causedByContent) return;
  // The old count is tested: the first content fault sees 0 and stores its text, later ones only
  // add to the count.
  if (Faults().count++ == 0) Faults().first = text;
}
}  // namespace

void ReportFault(const Component* component, const char* callback, std::exception_ptr fault) {
  if (!component) {
    ReportFault(std::string(callback), fault);
    return;
  }
  bool content = false;
  const std::string what = Describe(fault, content);
  Report(Format("{0} in {1} on '{2}': {3}", callback, component->Class().name, component->Owner().Path(), what),
         content);
}

void ReportFault(const std::string& where, std::exception_ptr fault) {
  bool content = false;
  const std::string what = Describe(fault, content);
  Report(Format("{0}: {1}", where, what), content);
}

int ContentFaultCount() { return Faults().count; }
const std::string& FirstContentFault() { return Faults().first; }

}  // namespace engine
