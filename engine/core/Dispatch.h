#pragma once
#include <exception>
#include <string>

namespace engine {

class Component;

// The engine's dispatch boundaries: a fault (an editor fault or any other exception) thrown inside
// a lifecycle call, a routine step, a delayed call, a tween callback or an input dispatch is logged
// as an error naming the object and the callback, and the frame goes on.
void ReportFault(const Component* component, const char* callback, std::exception_ptr fault);
void ReportFault(const std::string& where, std::exception_ptr fault);
// How many reported faults the content caused (see EditorFault), and the first one's log text.
int ContentFaultCount();
const std::string& FirstContentFault();

template <class F>
bool Guarded(const Component* component, const char* callback, F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    ReportFault(component, callback, std::current_exception());
    return false;
  }
}

template <class F>
bool Guarded(const std::string& where, F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    ReportFault(where, std::current_exception());
    return false;
  }
}

}  // namespace engine
