/*
 * Splits a string with angle-bracket tags into a flat list of spans, each carrying the style in
 * force at its place. The parser walks the source once: a tag it reads changes the current style
 * or leaves a line break or sprite pending, while one it can't read stays in the surrounding text.
 * Text spans hold byte offsets into the source, not copies, so the caller needs the same source to
 * read them.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/NumberText.h"

namespace engine {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for negative values, which bytes above 127 can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  // Strips one matching pair only. The size test keeps a lone quote mark from counting as both
  // ends.
  if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\''))) {
    s.remove_prefix(1);
    s.remove_suffix(1);
  }
  return s;
}

bool ParseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  float v = 0;
  if (!NumberText::Parse(s, v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number, so "12px" fails, as does a value too large for int; `out` is
  // then left alone.
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}

bool ParseHexColor(std::string_view s, Color& out) {
  // Room for the longer form of 9 characters plus the terminator, which a string_view does not
  // supply.
  char buf[10];
  if (s.size() != 7 && s.size() != 9) return false;
  for (size_t i = 0; i < s.size(); ++i) buf[i] = s[i];
  buf[s.size()] = 0;
  return Color::FromHex(buf, out);
}

struct Style {
  bool hasColor = false;
  // Compared between styles only when hasColor is set.
  Color color;
  float size = 0;
};

// The parse state: the style in force and what the open tags replaced.
class Parser {
 public:
  Parser(std::string_view src, float baseSize, std::vector<RichTextSpan>& out) : src_(src), base_(baseSize), out_(out) {
    style_.size = baseSize;
  }

  // For "a<br>b" this gives text [0,1), a line break, then text [5,6). textStart moves only past
  // tags that were applied, so a refused tag remains part of the text run around it.
  void Run() {
    out_.clear();
    size_t textStart = 0;
    size_t i = 0;
    while (i < src_.size()) {
      if (src_[i] != '<') {
        ++i;
        continue;
      }
      size_t close = src_.find('>', i + 1);
      size_t nextOpen = src_.find('<', i + 1);
      // With no '>' left nothing further can be a tag; the rest goes out as text after the loop.
      if (close == std::string_view::npos) break;
      if (nextOpen != std::string_view::npos && nextOpen < close) {
        i = nextOpen;  // this '<' is text; the next one may open a tag
        continue;
      }
      std::string_view tag = src_.substr(i + 1, close - i - 1);
      // The text before the tag keeps the style in force before it.
      Style before = style_;
      if (Apply(tag)) {
        EmitText(textStart, i, before);
        // Kind::Text stands for "nothing pending". The break or sprite is added after the text
        // before it, which keeps the spans in source order.
        if (pending_ != RichTextSpan::Kind::Text) {
          RichTextSpan s = MakeSpan(before);
          s.kind = pending_;
          s.sprite = pendingSprite_;
          out_.push_back(s);
          pending_ = RichTextSpan::Kind::Text;
        }
        textStart = close + 1;
      }
      i = close + 1;
    }
    EmitText(textStart, src_.size(), style_);
  }

 private:
  RichTextSpan MakeSpan(const Style& st) const {
    RichTextSpan s;
    s.hasColor = st.hasColor;
    s.color = st.color;
    s.size = st.size;
    return s;
  }

  void EmitText(size_t begin, size_t end, const Style& st) {
    // Neighbouring tags, as in "<br><br>", leave an empty range between them, which makes no span.
    if (end <= begin) return;
    // Adjacent text of one style joins into one span.
    if (!out_.empty()) {
      RichTextSpan& last = out_.back();
      if (last.kind == RichTextSpan::Kind::Text && last.end == begin && last.hasColor == st.hasColor &&
          (!st.hasColor || last.color == st.color) && last.size == st.size) {
        last.end = static_cast<uint32_t>(end);
        return;
      }
    }
    RichTextSpan s = MakeSpan(st);
    s.begin = static_cast<uint32_t>(begin);
    s.end = static_cast<uint32_t>(end);
    out_.push_back(s);
  }

  // Applies a tag's effect; false when the tag is not one we read (it then stays as text).
  bool Apply(std::string_view tag) {
    if (tag.empty()) return false;
    if (tag.front() == '/') {
      std::string_view name = Trim(tag.substr(1));
      if (EqualsNoCase(name, "color")) {
        // A closing tag with nothing open is still consumed, without effect. Colors and sizes have
        // separate stacks, so the two kinds of tag may close in either order.
        if (!colors_.empty()) {
          style_.hasColor = colors_.back().hasColor;
          style_.color = colors_.back().color;
          colors_.pop_back();
        }
        return true;
      }
      if (EqualsNoCase(name, "size")) {
        if (!sizes_.empty()) {
          style_.size = sizes_.back();
          sizes_.pop_back();
        }
        return true;
      }
      return false;
    }
    size_t eq = tag.find('=');
    size_t space = tag.find(' ');
    // The name ends at the first '=' or space; npos is the largest value, so min picks whichever
    // exists. A space right after '<' gives an empty name, which matches nothing.
    std::string_view name = Trim(tag.substr(0, std::min(eq, space)));
    // "<br >" passes, but "<br/>" has the name "br/" and stays as text.
    if (EqualsNoCase(name, "br") && eq == std::string_view::npos && Trim(tag.substr(2)).empty()) {
      pending_ = RichTextSpan::Kind::LineBreak;
      return true;
    }
    if (EqualsNoCase(name, "color") && eq != std::string_view::npos && (space == std::string_view::npos || space > eq)) {
      Color c;
      if (!ParseHexColor(Unquote(tag.substr(eq + 1)), c)) return false;
      // Pushed only once the value has parsed, so a refused tag leaves the stack as it was. The
      // whole style is saved, but closing restores just its color.
      colors_.push_back(style_);
      style_.hasColor = true;
      style_.color = c;
      return true;
    }
    if (EqualsNoCase(name, "size") && eq != std::string_view::npos && (space == std::string_view::npos || space > eq)) {
      std::string_view v = Unquote(tag.substr(eq + 1));
      bool percent = !v.empty() && v.back() == '%';
      if (percent) v.remove_suffix(1);
      float n;
      if (!ParseFloat(v, n) || n < 0) return false;
      sizes_.push_back(style_.size);
      // Percentages count from the base size, not the enclosing one: with base 20, "50%" inside
      // "150%" gives 10, not 15.
      style_.size = percent ? base_ * n / 100.f : n;
      return true;
    }
    if (EqualsNoCase(name, "sprite")) {
      std::string_view value;
      if (eq != std::string_view::npos && (space == std::string_view::npos || eq < space)) {
        value = Unquote(tag.substr(eq + 1));  // <sprite=N>
      } else {
        // The other form, <sprite index=N>. All after the '=' is the value, so a second attribute
        // makes ParseInt fail and the tag stays as text.
        std::string_view attr = Trim(tag.substr(name.size()));
        size_t aeq = attr.find('=');
        if (aeq == std::string_view::npos || !EqualsNoCase(Trim(attr.substr(0, aeq)), "index")) return false;
        value = Unquote(attr.substr(aeq + 1));
      }
      int index;
      if (!ParseInt(value, index) || index < 0) return false;
      pending_ = RichTextSpan::Kind::Sprite;
      pendingSprite_ = index;
      return true;
    }
    return false;
  }

  std::string_view src_;
  float base_;
  std::vector<RichTextSpan>& out_;
  Style style_;
  // What each open tag replaced, innermost last.
  std::vector<Style> colors_;
  std::vector<float> sizes_;
  RichTextSpan::Kind pending_ = RichTextSpan::Kind::Text;
  int pendingSprite_ = -1;
};

}  // namespace

void RichText::Parse(std::string_view source, float baseSize, std::vector<RichTextSpan>& out) {
  Parser(source, baseSize, out).Run();
}

// Keeps only the text spans: "a<br>b" becomes "ab", with nothing put in for breaks or sprites. The
// base size of 1 is arbitrary, since sizes don't affect the result.
std::string RichText::PlainText(std::string_view source) {
  std::vector<RichTextSpan> spans;
  Parse(source, 1.f, spans);
  std::string out;
  for (const RichTextSpan& s : spans)
    if (s.kind == RichTextSpan::Kind::Text) out.append(source.substr(s.begin, s.end - s.begin));
  return out;
}

}  // namespace engine
