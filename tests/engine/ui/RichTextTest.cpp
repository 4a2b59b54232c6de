/*
 * Checks that rich text markup is split into styled spans and that UTF-8 is decoded and encoded
 * correctly. Show turns the spans of a parsed string into one readable line, so each parser case
 * is a pair of strings. The decoder is tested apart from the parser, on valid and on broken bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

namespace {

using engine::RichText;
using engine::RichTextSpan;

// "'text'#RRGGBBAA@size" per span (colour and size only where they differ from the label's),
// "[sprite N]" and "[br]", joined by spaces.
std::string Show(const std::string& src) {
  std::vector<RichTextSpan> spans;
  // The label's own size is 40, so 50% comes out as 20. Show leaves out the size of spans that
  // keep 40.
  RichText::Parse(src, 40.f, spans);
  std::string out;
  for (const RichTextSpan& s : spans) {
    if (!out.empty()) out += ' ';
    // Sprites and line breaks are written without text or style, so they are finished before the
    // source is sliced.
    if (s.kind == RichTextSpan::Kind::Sprite) {
      out += "[sprite " + std::to_string(s.sprite) + "]";
      continue;
    }
    if (s.kind == RichTextSpan::Kind::LineBreak) {
      out += "[br]";
      continue;
    }
    // Spans hold byte offsets into the source rather than text of their own, so `src` has to be
    // the very string that was parsed.
    out += "'" + src.substr(s.begin, s.end - s.begin) + "'";
    if (s.hasColor) {
      char buf[16];
      // Adding a half rounds to the nearest integer; a bare cast would turn a channel that lands
      // just below 128 into 127.
      auto b = [](float v) { return static_cast<int>(v * 255.f + 0.5f); };
      std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b(s.color.r), b(s.color.g), b(s.color.b), b(s.color.a));
      out += buf;
    }
    if (s.size != 40.f) out += "@" + std::to_string(static_cast<int>(s.size));
  }
  return out;
}

TEST(RichTextTest, ParsesTheMarkupAndKeepsEverythingElseAsText) {
  struct Case {
    const char* source;
    const char* spans;
  };
  // Colour and size nest independently: </size> inside an open colour restores the size and keeps
  // the colour. A closing tag splits the text even when it changes nothing, which is why
  // "a</color>b</size>c" gives three spans.
  const Case cases[] = {
      {"plain", "'plain'"},
      {"<color=#FF0000>red</color> rest", "'red'#FF0000FF ' rest'"},
      {"<color=#00FF0080>half</color>", "'half'#00FF0080"},
      {"<COLOR=\"#0000ff\">q</Color>", "'q'#0000FFFF"},
      {"a<size=50%>b</size>c", "'a' 'b'@20 'c'"},
      {"<size=50%>x </size>0", "'x '@20 '0'"},
      {"<size=24>abs", "'abs'@24"},
      {"<sprite index=0>12", "[sprite 0] '12'"},
      {"<sprite=2><sprite index=1>", "[sprite 2] [sprite 1]"},
      {"<color=#FF0000><sprite index=0></color>", "[sprite 0]"},
      {"one<br>two", "'one' [br] 'two'"},
      // Nesting: each closing tag restores what its opening tag replaced.
      {"<color=#111111>a<color=#222222>b</color>c</color>d", "'a'#111111FF 'b'#222222FF 'c'#111111FF 'd'"},
      {"<size=50%><color=#FF0000>a</size>b</color>c", "'a'#FF0000FF@20 'b'#FF0000FF 'c'"},
      // Unknown tags and unreadable values stay as they are; a stray closing tag does nothing.
      {"<b>bold</b>", "'<b>bold</b>'"},
      {"<color=red>x</color>", "'<color=red>x'"},
      {"<size=big>x", "'<size=big>x'"},
      {"<sprite index=x>", "'<sprite index=x>'"},
      {"<sprite name=coin>", "'<sprite name=coin>'"},
      {"a < b > c", "'a < b > c'"},
      {"1 <2 <color=#FFFFFF>3", "'1 <2 ' '3'#FFFFFFFF"},
      {"open<", "'open<'"},
      {"a</color>b</size>c", "'a' 'b' 'c'"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(c.source), c.spans) << c.source;
}

TEST(RichTextTest, TheHeaderLineKeepsItsBulletAndSpacing) {
  const std::string header =
      "<color=#545454>CHAPTER</color> <color=#000000>3</color>  \u2022  <color=#545454>Level</color> "
      "<color=#000000>2/10</color>";
  // The two spaces on either side of the bullet must survive, as they lie between tags and belong
  // to the text.
  EXPECT_EQ(RichText::PlainText(header), "CHAPTER 3  \u2022  Level 2/10");
  EXPECT_EQ(Show(header), "'CHAPTER'#545454FF ' ' '3'#000000FF '  \u2022  ' 'Level'#545454FF ' ' '2/10'#000000FF");
}

TEST(RichTextTest, Utf8DecodesTheBulletAndReplacesBrokenSequences) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codepoints;
  };
  // The valid rows cover sequences of one to four bytes. In the broken ones each bad byte gives
  // its own U+FFFD, so decoding picks up again at the very next byte, as with the 'x' after 0xFF.
  const Case cases[] = {
      {"a\u2022b", {'a', 0x2022, 'b'}},
      {"\u0416\U0001F600", {0x416, 0x1F600}},
      {"\xE2\x80", {0xFFFD, 0xFFFD}},        // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},        // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"\xFFx", {0xFFFD, 'x'}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    // Next moves `pos` forward itself; the loop ends only because even a broken byte is consumed.
    for (size_t pos = 0; pos < c.text.size();) got.push_back(engine::Utf8::Next(c.text, pos));
    EXPECT_EQ(got, c.codepoints) << c.text;
    std::string back;
    for (uint32_t cp : c.codepoints) engine::Utf8::Append(back, cp);
    // A replaced byte cannot be restored, so only valid rows are compared. Looking at the first
    // code point is enough, as each broken row begins with a broken byte.
    if (c.codepoints[0] != 0xFFFD) {
      EXPECT_EQ(back, c.text);
    }
  }
}

}  // namespace
