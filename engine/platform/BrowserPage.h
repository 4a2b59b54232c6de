#pragma once
#include <functional>
#include <string>

namespace engine {

// Questions the page may ask the running game, by name, with one text argument and a text
// answer (JSON by convention): the page's script calls Module.ask(name, argument). The game says
// what it answers; the browser test reads the game's state this way. Native builds may register
// answers too (tests ask them directly).
class BrowserPage {
 public:
  using Answer = std::function<std::string(const std::string& argument)>;
  static void SetAnswer(const std::string& name, Answer answer);
  // The answer, or a JSON object {"error": ...} when nobody answers that name or the answer threw.
  static std::string Ask(const std::string& name, const std::string& argument);
  static void ClearAnswers();
  // A line the page shows over the game (an error that stops it, a notice), for `seconds` or
  // (0) until replaced; "" hides it.
  static void ShowNotice(const std::string& text, int seconds = 0);
};

}  // namespace engine
