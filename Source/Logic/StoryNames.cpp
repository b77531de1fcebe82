// The check of the file names story data gives.
#include "Logic/StoryNames.h"

#include <cstdint>

#include "qivcore/Log.h"

// Two checks on names from story data: one walks a path and tests each component between slashes,
// the other measures a name against a width in the profile.
bool IsSafeDataName(std::wstring_view name) {
  if (name.empty() || name.front() == L'\\' || name.front() == L'/') return false;
  size_t start = 0;
  // Runs one step past the end so that the last component is tested too.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size()) {
      const wchar_t c = name[i];
      if (c == L':' || c < 0x20) return false;
      if (c != L'\\' && c != L'/') continue;
    }
    if (name.substr(start, i - start) == L"..") return false;
    start = i + 1;
  }
  return true;
}

bool CheckProfileName(const wchar_t* kind, const std::wstring& name, size_t units) {
  size_t length = 0;
  // Where wchar_t is 32 bits wide, a character above 0xFFFF needs two UTF-16 units.
  for (wchar_t c : name) length += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
  if (length <= units) return true;
  QIV_ERROR(L"%s name %s is longer than the profile keeps", std::wstring(kind), name);
  return false;
}
