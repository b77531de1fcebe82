// The game's file system: search folders, packs and case-insensitive game paths.
#include "qivfile/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "DiskResolver.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivfile/Pack.h"

namespace qivfile {

// Looks game paths up in one fixed order and hands out what is found as bytes, a stream or a
// native path. Find tries the path as given and then the search folders; for each of these FindIn
// tries the disk and then the packs. Folders, packs and the disk cache are guarded by mMutex: the
// public methods that touch them take it, while Find, FindIn and RefuseLarge expect it to be held.
// It is not recursive, so no method may call a locking one while holding it. CFile sits on top and
// keeps its own copy of the bytes.
CFileSystem::CFileSystem() : mDisk(std::make_unique<CDiskResolver>()) {}

CFileSystem::~CFileSystem() {
  // Another file source installed since then is left in place.
  if (&qivcore::GetFileSource() == this) qivcore::SetFileSource(nullptr);
}

void CFileSystem::Install() { qivcore::SetFileSource(this); }

qivcore::HRESULT CFileSystem::InsertPath(const std::wstring& folder, int language, uint32_t kinds) {
  if (folder.empty()) return qivcore::E_INVALIDARG;
  std::lock_guard lock(mMutex);
  mPaths.push_back({folder, language, kinds});
  qivcore::GameFilesMoved();
  return qivcore::S_DONE;
}

// The pack itself is looked for only on disk, from the working folder or the root, not in search
// folders or other packs. Its path is split unconfined, so it may name a parent folder with "..".
qivcore::HRESULT CFileSystem::InsertPack(const std::wstring& packPath) {
  std::lock_guard lock(mMutex);
  std::vector<std::wstring> parts;
  bool absolute = false;
  std::string native;
  if (SplitGamePath(packPath, false, parts, absolute)) native = mDisk->Resolve(absolute ? "/" : "", parts, false);
  if (native.empty()) {
    QIV_ERROR(L"InsertPack. No find pack file %s.", packPath);
    return qivcore::E_FAIL;
  }
  auto pack = std::make_unique<CPack>();
  std::wstring error;
  // The pack joins mPacks only after its index has been accepted, so lookups never meet a
  // half-read one.
  if (!pack->Open(native, error)) {
    QIV_ERROR(L"InsertPack. Pack file %s rejected: %s.", packPath, error);
    return qivcore::E_FAIL;
  }
  QIV_INFO(L"InsertPack. %s: %i files.", packPath, static_cast<int>(pack->GetEntries().size()));
  mPacks.push_back(std::move(pack));
  qivcore::GameFilesMoved();
  return qivcore::S_DONE;
}

// Looks for the path below one root, where an empty root is the working folder. A loose file wins
// over a packed one, and among packs the one inserted first wins. On success mPack tells the two
// cases apart: it stays null for a loose file.
bool CFileSystem::FindIn(const std::wstring& root, const std::wstring& path, SFound& found) {
  std::vector<std::wstring> parts;
  bool absolute = false;
  // The data's own ".." may move about below its root but never above it.
  if (!SplitGamePath(path, true, parts, absolute) || parts.empty()) return false;
  std::string base;
  if (absolute) {
    // An absolute path does not combine with a search folder; it is looked up only in the call
    // with the empty root.
    if (!root.empty()) return false;
    base = "/";
  } else if (!root.empty()) {
    std::vector<std::wstring> rootParts;
    bool rootAbsolute = false;
    SplitGamePath(root, false, rootParts, rootAbsolute);
    base = mDisk->Resolve(rootAbsolute ? "/" : "", rootParts, true);
  }
  // An empty base is ambiguous: it is right for the working folder, but for a search folder it
  // means the folder is not on disk. Without this test such a path would be looked up in the
  // working folder instead. The packs are still tried, as they may hold the folder.
  if (absolute || root.empty() || !base.empty()) {
    found.mNative = mDisk->Resolve(base, parts, false);
    if (!found.mNative.empty()) return true;
  }
  if (absolute || mPacks.empty()) return false;
  std::wstring key;
  // Pack names are matched from the pack's start, so the root becomes part of the key: root
  // "Data\Textures" and path "Stone.dds" give "data/textures/stone.dds".
  if (!NormaliseGamePath(root.empty() ? path : root + L"/" + path, key)) return false;
  for (const auto& pack : mPacks) {
    const int entry = pack->FindEntry(key);
    if (entry >= 0) {
      found.mPack = pack.get();
      found.mEntry = static_cast<size_t>(entry);
      return true;
    }
  }
  return false;
}

// The first hit ends the search, and each folder is tried on disk and in the packs before the next
// one. So a packed file under a language folder hides a loose one under a common folder. The mPack
// pointer in the result is valid only while the lock is held, since Release destroys the packs.
bool CFileSystem::Find(const std::wstring& path, int useSearchPaths, uint32_t kinds, SFound& found) {
  found = SFound{};
  if (path.empty()) return false;
  if (FindIn(L"", path, found)) return true;
  if (!useSearchPaths || path[0] == L'/' || path[0] == L'\\') return false;
  for (int language : {1, 0})
    for (const SSearchPath& sp : mPaths)
      if ((sp.mLanguage != 0) == (language != 0) && (sp.mKinds & kinds) != 0 && FindIn(sp.mFolder, path, found))
        return true;
  return false;
}

bool CFileSystem::FileExist(const std::wstring& path, std::wstring* found, int useSearchPaths, uint32_t kinds,
                            int flags) {
  std::lock_guard lock(mMutex);
  SFound where;
  if (!Find(path, useSearchPaths, kinds, where)) return false;
  // The caller's string is written only on success; after a failed lookup it keeps its old value.
  if (found) {
    *found = where.mPack ? qivcore::FromUtf8(where.mPack->GetNativePath() + "|" +
                                             where.mPack->GetEntries()[where.mEntry].mName)
                         : qivcore::FromUtf8(where.mNative);
  }
  return true;
}

bool CFileSystem::ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& data, int useSearchPaths,
                                uint32_t kinds) {
  data.clear();
  std::lock_guard lock(mMutex);
  SFound where;
  if (!Find(path, useSearchPaths, kinds, where)) return false;
  if (where.mPack) {
    const SPackEntry& entry = where.mPack->GetEntries()[where.mEntry];
    // The size is checked before the entry is read, so an oversized one never gets a buffer.
    if (entry.mSize > qivcore::kMaxWholeFileBytes) return RefuseLarge(path, entry.mSize);
    std::wstring error;
    if (where.mPack->ReadEntry(where.mEntry, data, error)) return true;
    QIV_ERROR(L"Read file %s from pack %s: %s.", path, qivcore::FromUtf8(where.mPack->GetNativePath()), error);
    return false;
  }
  const std::unique_ptr<qivcore::IFileStream> stream = qivcore::OpenFileStream(where.mNative);
  if (!stream) return false;
  // One read of the size the file has now.
  const int64_t size = stream->GetSize();
  if (static_cast<uint64_t>(size) > qivcore::kMaxWholeFileBytes) return RefuseLarge(path, static_cast<uint64_t>(size));
  data.resize(static_cast<size_t>(size));
  size_t done = 0;
  // ReadAt may return fewer bytes than asked, so reading goes on from where the last piece ended
  // until the buffer is full.
  while (done < data.size()) {
    const int64_t n = stream->ReadAt(static_cast<int64_t>(done), data.data() + done, data.size() - done);
    if (n < 0) {
      data.clear();
      return false;
    }
    if (n == 0) break;  // the file shrank while it was read
    done += static_cast<size_t>(n);
  }
  // The unread tail is cut off and the read still succeeds: a file that shrinks from 1000 to 600
  // bytes gives 600 bytes.
  data.resize(done);
  return true;
}

bool CFileSystem::RefuseLarge(const std::wstring& path, uint64_t size) {
  // The insert succeeds only the first time, which keeps repeated attempts out of the log. The key
  // is the path as the caller spelled it, so another spelling of the same file is logged again.
  if (mRefusedLarge.insert(path).second)
    QIV_ERROR(L"Read file %s: %llu bytes, more than the %llu a file read whole may have; it is not read.", path,
              static_cast<unsigned long long>(size), static_cast<unsigned long long>(qivcore::kMaxWholeFileBytes));
  return false;
}

std::unique_ptr<qivcore::IFileStream> CFileSystem::OpenStream(const std::wstring& path, int useSearchPaths,
                                                              uint32_t kinds) {
  std::lock_guard lock(mMutex);
  SFound where;
  if (!Find(path, useSearchPaths, kinds, where)) return nullptr;
  if (!where.mPack) return qivcore::OpenFileStream(where.mNative);
  // A pack's stretch of the file is read as it lies: its checksum would need the whole entry.
  const SPackEntry& entry = where.mPack->GetEntries()[where.mEntry];
  // The offset and size limit the stream to this entry; it is given the pack's path, not the CPack
  // object.
  return qivcore::OpenFileStream(where.mPack->GetNativePath(), static_cast<int64_t>(entry.mOffset),
                                 static_cast<int64_t>(entry.mSize));
}

// Search folders and packs play no part here: the target lies under the path as given, even when a
// file of that name would be read from elsewhere.
std::string CFileSystem::NativePathForWrite(const std::wstring& path) {
  std::vector<std::wstring> parts;
  bool absolute = false;
  if (!SplitGamePath(path, true, parts, absolute) || parts.empty()) return {};
  std::lock_guard lock(mMutex);
  return mDisk->ResolveForWrite(absolute ? "/" : "", parts);
}

std::vector<std::wstring> CFileSystem::ListFolder(const std::wstring& folder, bool withFolders) {
  // The map both sorts and removes duplicates. The first spelling added stays, so loose names,
  // added first, win over packed ones.
  std::map<std::wstring, std::wstring, qivcore::LessNoCase> names;
  std::vector<std::wstring> parts;
  bool absolute = false;
  if (!SplitGamePath(folder, true, parts, absolute)) return {};
  std::lock_guard lock(mMutex);
  const std::string native = mDisk->Resolve(absolute ? "/" : "", parts, true);
  if (!native.empty()) {
    for (const std::string& name : mDisk->List(native)) {
      // Resolving the name as a folder is the test for one; a link to a folder counts too, because
      // stat follows links.
      const bool isFolder = !mDisk->Resolve(native, {qivcore::FromUtf8(name)}, true).empty();
      if (isFolder && !withFolders) continue;
      const std::wstring shown = qivcore::FromUtf8(name) + (isFolder ? L"/" : L"");
      names.emplace(shown, shown);
    }
  }
  std::wstring prefix;
  if (!absolute && NormaliseGamePath(folder, prefix)) {
    // The closing "/" keeps neighbours out: "data/level/" does not match "data/levels.xml". For
    // the working folder the prefix stays empty and matches every entry.
    if (!prefix.empty()) prefix += L'/';
    for (const auto& pack : mPacks) {
      for (const SPackEntry& entry : pack->GetEntries()) {
        std::wstring key;
        NormaliseGamePath(qivcore::FromUtf8(entry.mName), key);
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        // The stored spelling of the part below the folder.
        std::wstring stored = qivcore::FromUtf8(entry.mName);
        std::vector<std::wstring> storedParts;
        bool ignored = false;
        SplitGamePath(stored, true, storedParts, ignored);
        const size_t depth = parts.size();
        if (storedParts.size() <= depth) continue;
        // Packs store no listing of folders, so they are inferred from depth. Listing "Data\Level"
        // (depth 2), the entry "Data/Level/Levels.xml" has 3 parts and is a file, while
        // "Data/Level/Sub/a.xml" has 4 and yields "Sub/", once however many files lie below it.
        const bool isFolder = storedParts.size() > depth + 1;
        if (isFolder && !withFolders) continue;
        const std::wstring shown = storedParts[depth] + (isFolder ? L"/" : L"");
        names.emplace(shown, shown);
      }
    }
  }
  std::vector<std::wstring> out;
  out.reserve(names.size());
  for (auto& [key, name] : names) out.push_back(name);
  return out;
}

void CFileSystem::Release() {
  std::lock_guard lock(mMutex);
  mPaths.clear();
  mPacks.clear();
  mDisk->Clear();
  qivcore::GameFilesMoved();
}

bool CFileSystem::ReadFile(const std::wstring& path, std::vector<uint8_t>& data) {
  return ReadWholeFile(path, data, 1, FK_ALL);
}

bool CFileSystem::FileExists(const std::wstring& path) { return FileExist(path); }

std::unique_ptr<qivcore::IFileStream> CFileSystem::OpenStream(const std::wstring& path) {
  return OpenStream(path, 1, FK_ALL);
}

std::string CFileSystem::NativePath(const std::wstring& path) {
  std::lock_guard lock(mMutex);
  SFound where;
  // A packed file has no native path of its own, so it gives an empty result just like a missing
  // one; Locate tells them apart.
  if (!Find(path, 1, FK_ALL, where) || where.mPack) return {};
  return where.mNative;
}

std::string CFileSystem::Locate(const std::wstring& path) {
  std::lock_guard lock(mMutex);
  SFound where;
  if (!Find(path, 1, FK_ALL, where)) return {};
  return where.mPack ? where.mPack->GetNativePath() + "|" + where.mPack->GetEntries()[where.mEntry].mName
                     : where.mNative;
}

CFile::CFile(CFileSystem* fileSystem) : mFileSystem(fileSystem) {}
CFile::~CFile() { Close(); }

qivcore::HRESULT CFile::OpenFS(const std::wstring& path, int mode, std::wstring* found, int useSearchPaths,
                               uint32_t kinds) {
  // Closing first means that a failed open leaves the object closed, not still holding the
  // previous file.
  Close();
  if (!mFileSystem || mode != 1) return qivcore::E_INVALIDARG;
  // The extra lookup is made only when the caller wants the location, which is therefore filled in
  // even if the read below fails.
  if (found && !mFileSystem->FileExist(path, found, useSearchPaths, kinds)) return qivcore::E_FAIL;
  if (!mFileSystem->ReadWholeFile(path, mData, useSearchPaths, kinds)) return qivcore::E_FAIL;
  mOpen = true;
  return qivcore::S_DONE;
}

size_t CFile::Read(void* buffer, size_t size, size_t count) {
  if (!mOpen || size == 0 || !buffer) return 0;
  // Dividing the remaining bytes keeps items * size within the data. With 10 bytes left, size 4
  // and count 3, 2 items (8 bytes) are copied; as that is short of 3, the position then moves on
  // to the end, past the last 2 bytes.
  const size_t items = std::min(count, (mData.size() - mPosition) / size);
  std::memcpy(buffer, mData.data() + mPosition, items * size);
  mPosition += items * size;
  // fread leaves a partial item consumed as well; keep that so short reads behave alike.
  if (items < count) mPosition = mData.size();
  return items;
}

bool CFile::Seek(int64_t offset, int origin) {
  if (!mOpen) return false;
  // An origin other than 0 or 1 counts from the end: in a 10-byte file, offset -4 with origin 2
  // leads to 6. The end itself is a valid position, from which Read returns 0.
  const int64_t from = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(mPosition) : static_cast<int64_t>(mData.size());
  const int64_t target = from + offset;
  if (target < 0 || target > static_cast<int64_t>(mData.size())) return false;
  mPosition = static_cast<size_t>(target);
  return true;
}

void CFile::Close() {
  mData.clear();
  mPosition = 0;
  mOpen = false;
}

}  // namespace qivfile
