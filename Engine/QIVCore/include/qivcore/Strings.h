// Text helpers shared by every engine library and the game: UTF-8 / UTF-16 / wide conversions and the
// case-insensitive comparisons that names in data files use.
#pragma once
#include <string>
#include <string_view>

namespace qivcore {

// Sets LC_CTYPE to C.UTF-8 (so towlower knows letters beyond ASCII) and keeps LC_NUMERIC at "C".
void InitTextLocale();

std::string ToUtf8(std::wstring_view text);
// Appends the text as UTF-8 (into the room `out` already has).
void AppendUtf8(std::string& out, std::wstring_view text);
std::wstring FromUtf8(std::string_view text);    // invalid sequences become U+FFFD
std::u16string ToUtf16(std::wstring_view text);  // code points above U+FFFF become surrogate pairs
std::wstring FromUtf16(std::u16string_view text);

std::wstring ToLower(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);  // UTF-8 texts, compared as wide
// Orders like a map keyed case-insensitively.
struct LessNoCase {
  bool operator()(std::wstring_view a, std::wstring_view b) const;
};

}  // namespace qivcore
