// The key order of every map in the save state: plain lexicographic order of UTF-16 code units, exact and
// case-sensitive. In memory texts are 32-bit wide strings, whose own order puts characters above U+FFFF after
// U+E000..U+FFFF; UTF-16 puts them before (their surrogates lie below U+E000). Maps use this order so that the
// profile file lists keys in the order its format fixes.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The position of one character in UTF-16 unit order. Values that UTF-16 cannot hold are written to files as
// U+FFFD and sort as it.
constexpr uint32_t Utf16SortKey(wchar_t c) {
  uint32_t v = static_cast<uint32_t>(c);
  if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) v = 0xFFFD;
  if (v < 0xD800) return v;
  if (v >= 0x10000) return 0xD800 + (v - 0x10000);  // below every unit from U+E000 up
  return v + 0x100000;                              // U+E000..U+FFFF: above every surrogate pair
}

struct LessUtf16 {
  using is_transparent = void;
  bool operator()(std::wstring_view a, std::wstring_view b) const {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
      const uint32_t ka = Utf16SortKey(a[i]), kb = Utf16SortKey(b[i]);
      if (ka != kb) return ka < kb;
    }
    return a.size() < b.size();
  }
};

// An ordered map keyed by text in UTF-16 unit order; lookups take any wide text without a copy.
template <typename T>
using TTextMap = std::map<std::wstring, T, LessUtf16>;
