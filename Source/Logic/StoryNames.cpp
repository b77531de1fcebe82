// The check of the file names story data gives.
#include "Logic/StoryNames.h"

bool IsSafeDataName(std::wstring_view name) {
  if (name.empty() || name.front() == L'\\' || name.front() == L'/') return false;
  size_t start = 0;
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
