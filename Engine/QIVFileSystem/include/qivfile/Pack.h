// Pack files: many game files in one, looked up by their game path. The format is ours (all numbers
// little-endian):
//   header  "QIVPACK1", u32 entry count, u32 index size in bytes
//   index   per entry: u16 name length, the name (UTF-8, "/" between folders), u64 data offset, u64 size,
//           u32 CRC-32 of the data
//   data    the files, anywhere after the index
// A pack whose header, index or entry ranges do not fit the file is rejected whole; an entry whose data does
// not match its CRC is reported when it is read. tools/make-pack builds packs from a folder.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qivcore/Strings.h"

namespace qivfile {

struct SPackEntry {
  std::string mName;  // as stored: UTF-8 with "/"
  uint64_t mOffset = 0;
  uint64_t mSize = 0;
  uint32_t mCrc = 0;
};

class CPack {
public:
  // Reads and checks the header and index of the pack at `nativePath`. False with `error` set when the file
  // is missing, truncated or garbled.
  [[nodiscard]] bool Open(const std::string& nativePath, std::wstring& error);

  const std::string& GetNativePath() const { return mNativePath; }
  const std::vector<SPackEntry>& GetEntries() const { return mEntries; }
  // The index of the entry stored under this normalised name (lower case, "/" separators), or -1.
  int FindEntry(const std::wstring& normalisedName) const;
  // Reads an entry's data. False (error set) when the pack can no longer be read or the data is damaged.
  [[nodiscard]] bool ReadEntry(size_t index, std::vector<uint8_t>& data, std::wstring& error) const;

private:
  std::string mNativePath;
  std::vector<SPackEntry> mEntries;
  std::map<std::wstring, size_t> mByName;  // normalised name -> entry
};

// One file to store in a new pack.
struct SPackSource {
  std::string mName;  // game path inside the pack, "/" or "\" separators
  std::vector<uint8_t> mData;
};
// Writes a pack (tools and tests). False when the file cannot be written or a name is empty or climbs with "..".
[[nodiscard]] bool WritePack(const std::string& nativePath, const std::vector<SPackSource>& files);

uint32_t Crc32(const uint8_t* data, size_t size);

// A game path as the lower-case components joined with "/": "\" and "/" separate, empty and "." components
// go, ".." removes the previous one. False when ".." would climb above the start.
bool NormaliseGamePath(const std::wstring& path, std::wstring& normalised);

}  // namespace qivfile
