/*
 * Reads the command line in one pass from left to right into an AppOptions. The first problem
 * stores its message in error and ends the loop, leaving the options read so far in place. A
 * repeated option overwrites the earlier one.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <limits>

namespace app {

namespace {
// The end check rejects trailing text such as "12x"; empty text and numbers beyond long long fail
// through the error code.
bool ParseInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

AppOptions ParseOptions(const std::vector<std::string>& args) {
  AppOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances the loop's own index, so the value is not read again as an option. It is taken as
    // it stands, even when it begins with dashes.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        o.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--bench") {
      o.bench = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) break;
      if (o.dataDir.empty()) {
        // An empty value would fall back to the player's own saves.
        o.error = "--data-dir needs a directory, got an empty value";
        break;
      }
    } else if (a == "--script") {
      if (!value(o.script)) break;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) break;
    } else if (a == "--scene") {
      if (!value(o.scene)) break;
    } else if (a == "--content-dir") {
      if (!value(o.contentDir)) break;
    } else if (a == "--seed" || a == "--frames") {
      if (!value(v)) break;
      long long n = 0;
      // The frames limit of 10,368,000 keeps the later cast to int from overflowing.
      const long long most = a == "--seed" ? std::numeric_limits<long long>::max() : AppOptions::kMaxFrames;
      if (!ParseInt(v, n) || n < 0 || n > most) {
        o.error = a + " needs an integer from 0 to " + std::to_string(most) + ", got '" + v + "'";
        break;
      }
      if (a == "--seed")
        o.seed = static_cast<unsigned long long>(n);
      else
        o.frames = static_cast<int>(n);
    } else {
      o.error = "unknown option '" + a + "'";
      break;
    }
  }
  // Checked after the loop because the two options may come in either order; an earlier error is
  // kept.
  if (o.error.empty() && o.bench && !o.screenshot.empty()) o.error = "--bench and --screenshot do not go together";
  return o;
}

std::string UsageText() {
  return "usage: tilerescue [--headless] [--data-dir DIR] [--seed N] [--script FILE]\n"
         "                  [--screenshot FILE.png] [--frames N] [--scene ID] [--content-dir DIR]\n"
         "       tilerescue --bench [--headless] [--script FILE] [--frames N] [--seed N] [--data-dir DIR]\n";
}

}  // namespace app
