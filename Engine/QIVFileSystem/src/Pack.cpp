// Reading and writing pack files (format in qivfile/Pack.h).
#include "qivfile/Pack.h"

#include <array>
#include <cstring>
#include <fstream>

#include "qivcore/Log.h"

namespace qivfile {

namespace {

// Reads and writes pack files: a 16-byte header (signature, entry count, index size), an index of
// names with offsets, sizes and checksums, then the files' data end to end. Opening a pack checks
// the whole index against the file's real size and keeps only the entries and a map from
// normalised name to entry number. Data is fetched later, one entry at a time, from a freshly
// opened stream and checked against its checksum. Writing lays out the same format, and both
// directions pass names through the same path normalisation, so a name that cannot be looked up is
// refused on either side.
constexpr char kMagic[8] = {'Q', 'I', 'V', 'P', 'A', 'C', 'K', '1'};
constexpr size_t kHeaderSize = 16;
// The smallest entry is a 2-byte name length, one name byte, offset, size and checksum: 23 bytes.
constexpr size_t kMinEntrySize = 2 + 1 + 8 + 8 + 4;
// The largest index a pack may have, read whole when the pack opens: millions of entries, where a game's packs
// hold thousands. A larger one (a small sparse file may declare gigabytes) is refused.
constexpr uint64_t kMaxIndexBytes = uint64_t{64} << 20;

// Goes from the highest byte down, so the bytes 34 12 (hex) give 0x1234 whatever the machine's
// byte order; `bytes` may be at most 8.
uint64_t ReadLe(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void WriteLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Built on the first call and shared afterwards; each slot holds the CRC-32 remainder of one byte
// value, lowest bit first.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

// The standard CRC-32, starting from all ones and inverted at the end; empty data gives 0, which
// is what an empty file's entry stores.
uint32_t Crc32(const uint8_t* data, size_t size) {
  const auto& table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Gives every spelling of a path one key: "Data\.\Maps//..\A.TXT" becomes "data/a.txt". Returns
// false when ".." would climb above the root, leaving `normalised` untouched. A path such as "" or
// "/" succeeds with an empty result, so callers that need a name test for that too.
bool NormaliseGamePath(const std::wstring& path, std::wstring& normalised) {
  std::vector<std::wstring> parts;
  std::wstring part;
  auto flush = [&]() -> bool {
    if (part.empty() || part == L".") {
    } else if (part == L"..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else {
      parts.push_back(qivcore::ToLower(part));
    }
    part.clear();
    return true;
  };
  for (wchar_t c : path) {
    if (c == L'\\' || c == L'/') {
      if (!flush()) return false;
    } else {
      part += c;
    }
  }
  // The last part has no separator after it, so it is flushed here.
  if (!flush()) return false;
  normalised.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) normalised += L'/';
    normalised += parts[i];
  }
  return true;
}

// The entries may be used only after this returns true: a failure part-way through the index
// leaves those already parsed in place.
bool CPack::Open(const std::string& nativePath, std::wstring& error) {
  mNativePath = nativePath;
  mEntries.clear();
  mByName.clear();
  // Opened at the end so that tellg gives the file size, the bound for the checks below.
  std::ifstream in(nativePath, std::ios::binary | std::ios::ate);
  if (!in) {
    error = L"cannot open the file";
    return false;
  }
  const uint64_t fileSize = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  uint8_t header[kHeaderSize];
  if (fileSize < kHeaderSize || !in.read(reinterpret_cast<char*>(header), kHeaderSize)) {
    error = L"truncated header";
    return false;
  }
  if (std::memcmp(header, kMagic, sizeof(kMagic)) != 0) {
    error = L"not a pack (bad signature)";
    return false;
  }
  const uint64_t count = ReadLe(header + 8, 4);
  const uint64_t indexSize = ReadLe(header + 12, 4);
  // The header check above guarantees at least 16 bytes, so the subtraction cannot wrap.
  if (indexSize > fileSize - kHeaderSize) {
    error = L"truncated index";
    return false;
  }
  if (indexSize > kMaxIndexBytes) {
    error = fmt::sprintf(L"an index of %llu bytes, more than the %llu a pack's may have",
                         static_cast<unsigned long long>(indexSize), static_cast<unsigned long long>(kMaxIndexBytes));
    return false;
  }
  // Rejects an impossible count before parsing: a 46-byte index can hold at most 2 entries. The
  // count comes from 4 bytes, so the 64-bit product cannot overflow.
  if (count * kMinEntrySize > indexSize) {
    error = L"entry count does not fit the index";
    return false;
  }
  std::vector<uint8_t> index(indexSize);
  if (!in.read(reinterpret_cast<char*>(index.data()), static_cast<std::streamsize>(indexSize))) {
    error = L"truncated index";
    return false;
  }
  const uint64_t dataStart = kHeaderSize + indexSize;
  size_t pos = 0;
  for (uint64_t i = 0; i < count; ++i) {
    if (index.size() - pos < 2) {
      error = L"index ends inside an entry";
      return false;
    }
    const size_t nameLength = static_cast<size_t>(ReadLe(&index[pos], 2));
    pos += 2;
    // The 20 bytes after the name are offset (8), size (8) and checksum (4).
    if (nameLength == 0 || index.size() - pos < nameLength + 20) {
      error = L"index ends inside an entry";
      return false;
    }
    SPackEntry entry;
    entry.mName.assign(reinterpret_cast<const char*>(&index[pos]), nameLength);
    pos += nameLength;
    entry.mOffset = ReadLe(&index[pos], 8);
    entry.mSize = ReadLe(&index[pos + 8], 8);
    entry.mCrc = static_cast<uint32_t>(ReadLe(&index[pos + 16], 4));
    pos += 20;
    std::wstring key;
    if (!NormaliseGamePath(qivcore::FromUtf8(entry.mName), key) || key.empty()) {
      error = fmt::sprintf(L"bad entry name \"%s\"", qivcore::FromUtf8(entry.mName));
      return false;
    }
    // The offset is tested first so that the subtraction cannot wrap; adding offset and size
    // instead could overflow. In a 100-byte file an entry at 90 may hold 10 bytes, not 11.
    if (entry.mOffset < dataStart || entry.mOffset > fileSize || entry.mSize > fileSize - entry.mOffset) {
      error = fmt::sprintf(L"entry \"%s\" lies outside the file", qivcore::FromUtf8(entry.mName));
      return false;
    }
    // Stores the position the entry is about to take in mEntries, so the push_back below must
    // follow directly. Names differing only in case or slashes count as the same.
    if (!mByName.emplace(key, mEntries.size()).second) {
      error = fmt::sprintf(L"entry \"%s\" is stored twice", qivcore::FromUtf8(entry.mName));
      return false;
    }
    mEntries.push_back(std::move(entry));
  }
  if (pos != index.size()) {
    error = L"index size does not match its entries";
    return false;
  }
  return true;
}

// Expects a name already passed through NormaliseGamePath; returns -1 when there is none.
int CPack::FindEntry(const std::wstring& normalisedName) const {
  const auto it = mByName.find(normalisedName);
  return it == mByName.end() ? -1 : static_cast<int>(it->second);
}

// Opens the pack anew on each call, so calls share no read position. After a failed read or
// checksum `data` is empty.
bool CPack::ReadEntry(size_t index, std::vector<uint8_t>& data, std::wstring& error) const {
  if (index >= mEntries.size()) {
    error = L"no such entry";
    return false;
  }
  const SPackEntry& entry = mEntries[index];
  std::ifstream in(mNativePath, std::ios::binary);
  data.resize(static_cast<size_t>(entry.mSize));
  in.seekg(static_cast<std::streamoff>(entry.mOffset));
  if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(entry.mSize))) {
    data.clear();
    error = L"the pack cannot be read";
    return false;
  }
  if (Crc32(data.data(), data.size()) != entry.mCrc) {
    data.clear();
    error = L"damaged data (checksum mismatch)";
    return false;
  }
  return true;
}

// Checks every name before opening the output, so a bad one returns false without touching an
// existing file.
bool WritePack(const std::string& nativePath, const std::vector<SPackSource>& files) {
  std::vector<uint8_t> index;
  std::vector<std::string> names;
  for (const SPackSource& f : files) {
    std::wstring key;
    if (!NormaliseGamePath(qivcore::FromUtf8(f.mName), key) || key.empty()) return false;
    // Stored with "/" and the letter case given; lookups ignore the case.
    std::string name = f.mName;
    for (char& c : name)
      if (c == '\\') c = '/';
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    if (name.size() > 0xFFFF) return false;
    names.push_back(name);
  }
  // Offsets count from the start of the file, so the index size must be known before the first
  // entry is written. A single file "a.txt" takes 2 + 5 + 20 = 27 bytes, and its data starts at 16
  // + 27 = 43.
  size_t indexSize = 0;
  for (const std::string& n : names) indexSize += 2 + n.size() + 20;
  uint64_t offset = kHeaderSize + indexSize;
  for (size_t i = 0; i < files.size(); ++i) {
    WriteLe(index, names[i].size(), 2);
    index.insert(index.end(), names[i].begin(), names[i].end());
    WriteLe(index, offset, 8);
    WriteLe(index, files[i].mData.size(), 8);
    WriteLe(index, Crc32(files[i].mData.data(), files[i].mData.size()), 4);
    offset += files[i].mData.size();
  }
  std::vector<uint8_t> header(kMagic, kMagic + sizeof(kMagic));
  WriteLe(header, files.size(), 4);
  WriteLe(header, index.size(), 4);
  std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  out.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
  // Must keep the order of the index loop, which assigned the offsets by adding up these sizes.
  for (const SPackSource& f : files)
    out.write(reinterpret_cast<const char*>(f.mData.data()), static_cast<std::streamsize>(f.mData.size()));
  // Flushing first lets a write error still held in the buffer show in the result.
  return static_cast<bool>(out.flush());
}

}  // namespace qivfile
