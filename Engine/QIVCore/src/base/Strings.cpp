// UTF conversions and case-insensitive comparisons.
#include "qivcore/Strings.h"

#include <clocale>
#include <cwctype>

namespace qivcore {

// Converts between wide strings, UTF-8 and UTF-16, and compares text without regard to case. A
// wide character is taken as one whole code point, and input that does not form a valid one
// becomes U+FFFD instead of raising an error. Case folding uses towlower, which depends on the
// LC_CTYPE set here, so this must run before letters outside ASCII are compared. LC_NUMERIC stays
// "C" so that the C library reads and prints numbers with a decimal point.
void InitTextLocale() {
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
  std::setlocale(LC_NUMERIC, "C");
}

namespace {
// Expects a code point already checked by ValidCodePoint. For example, U+20AC takes the three-byte
// branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The range D800 to DFFF is reserved for the halves of UTF-16 pairs and is no character by itself.
bool ValidCodePoint(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }
}  // namespace

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, std::wstring_view text) {
  for (wchar_t w : text) {
    const char32_t c = static_cast<char32_t>(w);
    AppendUtf8(out, ValidCodePoint(c) ? c : 0xFFFD);
  }
}

std::wstring FromUtf8(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t c = 0;
    if (b < 0x80) { c = b; len = 1; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; }
    else { out += L'\xFFFD'; ++i; continue; }
    if (i + len > s.size()) { out += L'\xFFFD'; break; }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const unsigned char cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (cb & 0x3F);
    }
    // The smallest value each length may encode, indexed by that length. It refuses overlong
    // forms: C0 80 decodes to 0, which is below 0x80.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || c < kMin[len] || !ValidCodePoint(c)) {
      out += L'\xFFFD';
      // A complete sequence with a bad value is skipped whole. After a wrong continuation byte
      // only the lead is skipped, since the byte that broke the sequence may start a valid
      // character.
      i += ok ? len : 1;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i += len;
  }
  return out;
}

std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    char32_t c = static_cast<char32_t>(w);
    if (!ValidCodePoint(c)) c = 0xFFFD;
    // Code points above FFFF need a pair. U+1F600 leaves F600 after the subtraction, whose upper
    // bits give D83D and lower ten bits DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::wstring FromUtf16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // The length is tested before the next unit is read, so a high half at the very end falls
    // through to the U+FFFD branch.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out += L'\xFFFD';
    } else {
      out += static_cast<wchar_t>(u);
    }
  }
  return out;
}

std::wstring ToLower(std::wstring_view text) {
  std::wstring out(text);
  for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

// Folding works character by character and never changes the length, so different sizes settle the
// answer at once.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return true;
}

// Decoded first, because towlower needs whole characters and not single UTF-8 bytes.
bool EqualsNoCase(std::string_view a, std::string_view b) { return EqualsNoCase(FromUtf8(a), FromUtf8(b)); }

// A strict ordering for sorted containers: the first differing folded character decides, and a
// prefix comes before the longer text. Two strings are equivalent here exactly when EqualsNoCase
// holds.
bool LessNoCase::operator()(std::wstring_view a, std::wstring_view b) const {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const wint_t ca = std::towlower(static_cast<wint_t>(a[i]));
    const wint_t cb = std::towlower(static_cast<wint_t>(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

}  // namespace qivcore
