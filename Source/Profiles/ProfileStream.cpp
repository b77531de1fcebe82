// Little-endian field streams of the profile file.
#include "Profiles/ProfileStream.h"

#include <bit>
#include <cstring>

#include "qivcore/Strings.h"

// Appends values to one growing byte vector and turns a span of bytes back into values by moving a
// position forward. Signed integers, floats and counts pass through the unsigned 32-bit routines,
// so their byte order is settled there, whatever the host's. Each read gets its bytes from Take,
// which alone checks the length and advances. Fields carry no tags, so reads must repeat the order
// and widths of the writes.
void CProfileWriter::WriteU32(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  mBytes.insert(mBytes.end(), b, b + 4);
}

void CProfileWriter::WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }

void CProfileWriter::WriteF32(float value) { WriteU32(std::bit_cast<uint32_t>(value)); }

void CProfileWriter::WriteCount(size_t count) {
  // No container of a profile comes near this; a count that did would make the file unreadable.
  WriteI32(count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count));
}

void CProfileWriter::WriteUnits(std::span<const char16_t> units) {
  for (char16_t u : units) {
    mBytes.push_back(static_cast<uint8_t>(u));
    mBytes.push_back(static_cast<uint8_t>(u >> 8));
  }
}

void CProfileWriter::WriteText(std::wstring_view text, size_t bytes) {
  const size_t units = bytes / 2;
  std::u16string u = qivcore::ToUtf16(text);
  if (u.size() > units) {
    // With a 60-byte field, 30 units fit; if the 30th is a high surrogate, 29 stay and the padding
    // below fills the gap.
    size_t cut = units;
    // Never keep the first half of a surrogate pair: it would read back as a different character.
    if (cut > 0 && u[cut - 1] >= 0xD800 && u[cut - 1] <= 0xDBFF) --cut;
    u.resize(cut);
  }
  // Text that fills the field gets no terminating zero.
  u.resize(units, u'\0');
  WriteUnits(u);
}

// Comparing with the remainder avoids a sum that could overflow; the position never passes the
// end.
bool CProfileReader::Take(size_t n, const uint8_t*& at) {
  if (GetRemaining() < n) return false;
  at = mBytes.data() + mPos;
  mPos += n;
  return true;
}

bool CProfileReader::ReadU32(uint32_t& out) {
  const uint8_t* b = nullptr;
  if (!Take(4, b)) return false;
  // Bytes 78 56 34 12 give 0x12345678.
  out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
        static_cast<uint32_t>(b[3]) << 24;
  return true;
}

bool CProfileReader::ReadI32(int32_t& out) {
  uint32_t v = 0;
  if (!ReadU32(v)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool CProfileReader::ReadF32(float& out) {
  uint32_t v = 0;
  if (!ReadU32(v)) return false;
  out = std::bit_cast<float>(v);
  return true;
}

bool CProfileReader::ReadUnits(std::span<char16_t> out) {
  const uint8_t* b = nullptr;
  if (!Take(out.size() * 2, b)) return false;
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(b[2 * i] | b[2 * i + 1] << 8);
  return true;
}

bool CProfileReader::ReadText(std::wstring& out, size_t bytes) {
  const uint8_t* b = nullptr;
  // Taking the whole field first leaves the position at the next one even when the text ends
  // early.
  if (!Take(bytes, b)) return false;
  std::u16string u;
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    const char16_t c = static_cast<char16_t>(b[i] | b[i + 1] << 8);
    if (c == 0) break;
    u.push_back(c);
  }
  out = qivcore::FromUtf16(u);
  return true;
}

bool CProfileReader::ReadCount(size_t& out, size_t minEntryBytes, size_t maxCount) {
  int32_t stored = 0;
  if (!ReadI32(stored)) return false;
  const size_t count = stored <= 0 ? 0 : static_cast<size_t>(stored);
  if (count > maxCount) return false;
  // Dividing avoids an overflowing product: 100 bytes left at 64 each allow one entry.
  if (minEntryBytes > 0 && count > GetRemaining() / minEntryBytes) return false;
  out = count;
  return true;
}
