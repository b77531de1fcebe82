// The game's small helpers.
#include "Utils.h"

#include <cmath>
#include <cstdint>

#include "qivcore/Rand.h"

// Rounds numbers, cuts up text and paths, and draws random fractions. The helpers keep no state of
// their own; the splitters write into the caller's strings or vector.
float RoundFloat(float value) {
  if (std::isnan(value)) return 0.0f;
  // From 2^23 on every float is a whole number already (infinities included), and the truncation below
  // would leave the range of a 32-bit integer.
  if (std::fabs(value) >= 8388608.0f) return value;
  const double x = value;
  const double t = static_cast<double>(static_cast<int32_t>(value));
  // The strict comparison sends halves toward zero: 2.5 gives 2.5 + 0.5 - 2 = 1.0, so 2, while
  // 2.75 gives 1.25, so 3.
  if (x >= 0) return static_cast<float>((x + 0.5 - t > 1.0) ? t + 1 : t);
  return static_cast<float>((x - 0.5 - t < -1.0) ? t - 1 : t);
}

void SplitString(const std::wstring& text, const std::wstring& delimiters, std::vector<std::wstring>& pieces) {
  pieces.clear();
  if (text.empty()) return;
  size_t pos = 0;
  for (;;) {
    pos = text.find_first_not_of(delimiters, pos);
    if (pos == std::wstring::npos) {
      // "a,b," ends here with a third, empty piece, and "," alone gives one; empty text gives
      // none.
      pieces.emplace_back();  // only delimiters were left
      return;
    }
    const size_t end = text.find_first_of(delimiters, pos);
    if (end == std::wstring::npos) {
      pieces.push_back(text.substr(pos));
      return;
    }
    pieces.push_back(text.substr(pos, end - pos));
    // Stays on the delimiter; the next pass skips the whole run.
    pos = end;
  }
}

float RandFloat() { return static_cast<float>(qivcore::Rand()) / static_cast<float>(qivcore::kRandMax); }

// The outputs are written while path is still being read, so none may be the same string as path.
void SplitPath(const std::wstring& path, std::wstring* drive, std::wstring* folder, std::wstring* name,
               std::wstring* extension) {
  size_t start = 0;
  if (path.size() >= 2 && path[1] == L':') start = 2;
  if (drive) *drive = path.substr(0, start);
  const size_t slash = path.find_last_of(L"\\/");
  // For "/:a" the slash lies before start; using it would make the folder length wrap below zero.
  const size_t nameStart = (slash == std::wstring::npos || slash < start) ? start : slash + 1;
  if (folder) *folder = path.substr(start, nameStart - start);
  const std::wstring file = path.substr(nameStart);
  // The last dot counts: "a.tar.gz" gives "a.tar" and ".gz".
  const size_t dot = file.rfind(L'.');
  if (name) *name = (dot == std::wstring::npos) ? file : file.substr(0, dot);
  if (extension) *extension = (dot == std::wstring::npos) ? std::wstring() : file.substr(dot);
}
