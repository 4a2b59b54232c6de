/*
 * Keeps a table of named answer functions for the page's script and turns a missing, empty or
 * failing one into JSON error text. SetAnswer fills the table and Ask looks a name up and runs its
 * function; in the browser build `tr_page_ask` is the C entry that leads to Ask.
 */
#include "engine/platform/BrowserPage.h"

#include <map>
#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

namespace {

// Built on first call, so an answer may be registered even while other statics are still being
// initialized.
std::map<std::string, BrowserPage::Answer, std::less<>>& Answers() {
  static std::map<std::string, BrowserPage::Answer, std::less<>> answers;
  return answers;
}

std::string ErrorAnswer(const std::string& why) { return nlohmann::json{{"error", why}}.dump(); }

}  // namespace

void BrowserPage::SetAnswer(const std::string& name, Answer answer) { Answers()[name] = std::move(answer); }

void BrowserPage::ClearAnswers() { Answers().clear(); }

std::string BrowserPage::Ask(const std::string& name, const std::string& argument) {
  auto it = Answers().find(name);
  if (it == Answers().end() || !it->second) return ErrorAnswer("nothing answers \"" + name + "\"");
  try {
    return it->second(argument);
  } catch (const std::exception& e) {
    return ErrorAnswer(e.what());
  }
}

void BrowserPage::ShowNotice(const std::string& text, int seconds) {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.showNotice) Module.showNotice(UTF8ToString($0), $1); }, text.c_str(), seconds);
#else
  (void)text;
  (void)seconds;
#endif
}

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE const char* tr_page_ask(const char* name, const char* argument) {
  // The page copies the text out before it asks again.
  static std::string answer;
  // Static storage keeps the returned pointer valid after the return, until the next call
  // overwrites the text.
  answer = BrowserPage::Ask(name ? name : "", argument ? argument : "");
  return answer.c_str();
}
#endif

}  // namespace engine
