#include "engine/core/Dispatch.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
std::string Describe(std::exception_ptr fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown fault";
  }
}
}  // namespace

void ReportFault(const Component* component, const char* callback, std::exception_ptr fault) {
  if (!component) {
    ReportFault(std::string(callback), fault);
    return;
  }
  Log::Error("{0} in {1} on '{2}': {3}", callback, component->Class().name, component->Owner().Path(),
             Describe(fault));
}

void ReportFault(const std::string& where, std::exception_ptr fault) {
  Log::Error("{0}: {1}", where, Describe(fault));
}

}  // namespace engine
