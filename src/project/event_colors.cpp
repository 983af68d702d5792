/*
 * Keeps the live event colour table and the palette that resolves colours marked as system
 * colours, and turns stored colour pairs into the colours actually drawn. A colour is either a
 * fixed 0x00BBGGRR value or a system colour whose low 24 bits are a palette index. TranslateColor
 * resolves one colour through the scoped palette or the classic one. ColorsToDraw resolves a pair
 * through a given palette, and when the palette-given side no longer reads against a fixed side,
 * it moves that side towards black or white through ReadableOn. ScopedSystemColors swaps the
 * palette for a scope, and FormatColorSet and ParseColorSet give each set a hex text form.
 */
#include "project/event_colors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/numeric.h"

namespace tesmiro::EventListModule {
namespace {

// EventColors hands out this very table, so writing through it changes what every later reader
// sees.
EventColorTable gColors = DefaultDisplayColors();
// Empty until a ScopedSystemColors sets it; while it is empty, TranslateColor falls back to
// ClassicSystemColor.
SystemColorFunction gSystemColors;

// The characters from 1-based position `from`, at most `count` of them.
std::string_view Mid(std::string_view s, size_t from, size_t count) {
  // A from of 0 wraps to the largest size_t and so yields an empty view; a count that runs past
  // the end is cut short by substr.
  if (from - 1 >= s.size()) return {};
  return s.substr(from - 1, count);
}

bool IsSystemColor(uint32_t colour) { return (colour & 0xFF000000u) == kSystemColorFlag; }

uint32_t HexField(std::string_view digits) {
  // For example, the digits 00DFDFFF give 0xDFDFFF.
  const double v = num::Val("&H" + std::string(digits));
  // Values of eight digits from 8 up are the system colours (negative as
  // signed numbers); keep the bit pattern either way.
  return static_cast<uint32_t>(static_cast<int64_t>(v) & 0xFFFFFFFF);
}

}  // namespace

EventColorTable& EventColors() { return gColors; }

EventColorTable DefaultDisplayColors() {
  EventColorTable t;
  // Every category starts as window text on window background, not bold. Only label, script,
  // unknown kind, sprite with script and button differ, and the first two of those are bold.
  t.fill(EventColorSet{kSysWindowText, kSysWindowBackground, 0});
  t[kColorLabel] = {kSysWindowText, 0xDFDFFF, 1};
  t[kColorScript] = {kSysWindowText, 0xDFFFDF, 1};
  t[kColorUnknownKind] = {0xFFFFFF, 0x0000DF, 0};
  t[kColorSpriteWithScript] = {kSysWindowText, 0xDFFFDF, 0};
  t[kColorButton] = {kSysWindowText, 0xDFFFDF, 0};
  return t;
}

void ResetDisplayColors() { gColors = DefaultDisplayColors(); }

uint32_t ClassicSystemColor(int32_t index) {
  switch (index) {
    case 5: return 0xFFFFFF;    // window background
    case 8: return 0x000000;    // window text
    case 13: return 0x6A240A;   // highlight
    case 14: return 0xFFFFFF;   // highlight text
    case 15: return 0xC8D0D4;   // button face
    case 20: return 0xFFFFFF;   // highlight edge
    case 21: return 0x404040;   // dark shadow
    // Indices not listed give black.
    default: return 0;
  }
}

uint32_t TranslateColor(uint32_t colour) {
  // Fixed colours come back unchanged. For a system colour the low 24 bits are the index, and the
  // palette's answer is masked so that no flag survives.
  if (!IsSystemColor(colour)) return colour;
  const auto index = static_cast<int32_t>(colour & 0x00FFFFFFu);
  return (gSystemColors ? gSystemColors(index) : ClassicSystemColor(index)) & 0x00FFFFFFu;
}

double ContrastRatio(uint32_t a, uint32_t b) {
  // Each channel is linearised, then weighted red (shift 0) 0.2126, green 0.7152 and blue 0.0722.
  // The ratio runs from 1 for equal luminance to 21 for black against white.
  const auto luminance = [](uint32_t c) {
    const auto linear = [c](int shift) {
      const double v = static_cast<double>((c >> shift) & 0xFF) / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(0) + 0.7152 * linear(8) + 0.0722 * linear(16);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t ReadableOn(uint32_t ink, uint32_t back, double contrast) {
  ink &= 0x00FFFFFFu;
  back &= 0x00FFFFFFu;
  if (ContrastRatio(ink, back) >= contrast) return ink;
  // One of the two always reads: on any colour black or white gives at
  // least 4.58:1.
  const uint32_t end = ContrastRatio(0xFFFFFF, back) >= ContrastRatio(0, back) ? 0xFFFFFFu : 0u;
  constexpr int kSteps = 64;
  // Each mix moves every channel step/64 of the way towards end using integer division; at step
  // 32, a channel of 128 moving to black becomes 64. The first mix that reaches the ratio is
  // returned, so the result keeps as much of ink as it can.
  for (int step = 1; step < kSteps; ++step) {
    uint32_t mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int from = static_cast<int>((ink >> shift) & 0xFF), to = static_cast<int>((end >> shift) & 0xFF);
      mixed |= static_cast<uint32_t>(from + (to - from) * step / kSteps) << shift;
    }
    if (ContrastRatio(mixed, back) >= contrast) return mixed;
  }
  return end;
}

DrawnColors ColorsToDraw(uint32_t text, uint32_t back, const SystemColorFunction& palette) {
  const auto index = [](uint32_t c) { return static_cast<int32_t>(c & 0x00FFFFFFu); };
  const auto given = [&](uint32_t c) { return (IsSystemColor(c) ? palette(index(c)) : c) & 0x00FFFFFFu; };
  DrawnColors drawn{given(text), given(back)};
  // A pair whose sides are both system colours or both fixed is drawn as given, readable or not;
  // only a mixed pair can have been made unreadable by the palette.
  if (IsSystemColor(text) == IsSystemColor(back) || ContrastRatio(drawn.text, drawn.back) >= kReadableContrast)
    return drawn;
  // Example: a system text colour whose classic value is black, on a fixed back of 0xDFDFFF, under
  // a palette that gives white text. Where that pair falls short of kReadableContrast, the text
  // becomes ReadableOn(black, 0xDFDFFF).
  const bool textGiven = IsSystemColor(text);
  uint32_t& paletteSide = textGiven ? drawn.text : drawn.back;
  const uint32_t classic = ClassicSystemColor(index(textGiven ? text : back));
  // The fixed side was chosen beside the classic colour: where the palette
  // gives that very colour, the pair stays as it was chosen.
  if (paletteSide != classic) paletteSide = ReadableOn(classic, textGiven ? drawn.back : drawn.text);
  return drawn;
}

// The previous palette is moved out here and restored by the destructor, so nested scopes undo in
// reverse order.
ScopedSystemColors::ScopedSystemColors(SystemColorFunction f) : previous_(std::move(gSystemColors)) {
  gSystemColors = std::move(f);
}

ScopedSystemColors::~ScopedSystemColors() { gSystemColors = std::move(previous_); }

std::string FormatColorSet(const EventColorSet& set) {
  char buf[40];
  // The text and back colours are written as eight upper-case hex digits each, followed by bold in
  // decimal. {0x000000, 0xDFDFFF, 1} gives 0000000000DFDFFF1, the layout ParseColorSet reads back
  // from positions 1, 9 and 17.
  std::snprintf(buf, sizeof buf, "%08X%08X%d", static_cast<unsigned>(set.textColor),
                static_cast<unsigned>(set.backColor), static_cast<int>(set.bold));
  return buf;
}

void ParseColorSet(std::string_view text, EventColorSet& set) {
  // Empty text leaves the set as it was. Otherwise all three fields are overwritten, and only one
  // character is read for bold.
  if (text.empty()) return;
  set.textColor = HexField(Mid(text, 1, 8));
  set.backColor = HexField(Mid(text, 9, 8));
  set.bold = num::RoundToInt16(num::Val(Mid(text, 17, 1)));
}

}  // namespace tesmiro::EventListModule
