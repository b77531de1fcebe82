// The game's file system: game paths ("Data\Level\Levels.xml", any letter case) are resolved against the
// working folder, then the registered search folders, each as a loose file first and then in the packs.
// Every path component is matched case-insensitively on disk. Installed as the engine's file source, it makes
// every loader of the engine see the same files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "qivcore/FileSource.h"
#include "qivcore/Result.h"

namespace qivfile {

class CPack;
class CDiskResolver;

// Kinds of files a search folder holds (bits; a folder may hold several kinds).
enum EFileKind : uint32_t {
  FK_TEXTURES = 2,
  FK_MODELS = 4,
  FK_SOUNDS = 8,
  FK_VIDEOS = 16,
  FK_XML = 32,
  FK_ANIMATIONS = 64,
  FK_ALL = 0xFFFFFFFFu,
};

class CFileSystem final : public qivcore::IFileSource {
public:
  CFileSystem();
  ~CFileSystem() override;  // uninstalls itself when it is the engine's file source
  CFileSystem(const CFileSystem&) = delete;
  CFileSystem& operator=(const CFileSystem&) = delete;

  // Makes this the engine's file source (qivcore::ReadGameFile and every loader read through it).
  void Install();

  // Adds a search folder for files of the given kinds. Folders with `language` 1 are searched before those
  // with 0, each group in the order added. Returns 1, or E_INVALIDARG for an empty folder.
  qivcore::HRESULT InsertPath(const std::wstring& folder, int language, uint32_t kinds);
  // Opens a pack file (a game path) and adds its files. A missing, truncated or garbled pack is rejected
  // with a log entry and E_FAIL; nothing of it is added.
  qivcore::HRESULT InsertPack(const std::wstring& packPath);

  // True when the game path names a file. `found` (optional) receives where it was found: the native path
  // of a loose file, or the pack's path, "|" and the entry name. `useSearchPaths` 0 tries the path only as
  // given; `kinds` limits the search folders tried; `flags` is reserved (0).
  bool FileExist(const std::wstring& path, std::wstring* found = nullptr, int useSearchPaths = 1,
                 uint32_t kinds = FK_ALL, int flags = 0);
  // Reads a whole file. False when it is not found or cannot be read (logged when a pack entry is damaged),
  // or when it is larger than qivcore::kMaxWholeFileBytes (logged once for each file).
  [[nodiscard]] bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& data, int useSearchPaths = 1,
                                   uint32_t kinds = FK_ALL);
  // Opens a file to be read piece by piece (a clip, of any length): a loose file from disk, a packed one from
  // its stretch of the pack (its checksum is not checked). Null when it is not found or cannot be opened.
  std::unique_ptr<qivcore::IFileStream> OpenStream(const std::wstring& path, int useSearchPaths, uint32_t kinds);

  // Where a file written under this game path should go: the directories and the file name reuse existing
  // entries that match case-insensitively; missing parts keep the spelling given. Relative to the working
  // folder; empty when the path is empty or climbs above its start with "..".
  std::string NativePathForWrite(const std::wstring& path);

  // The names in a folder given relative to the working folder (or absolute), loose and packed, sorted
  // case-insensitively without duplicates. Sub-folders are listed, with a trailing "/", when `withFolders`
  // is set. Search folders are not consulted.
  std::vector<std::wstring> ListFolder(const std::wstring& folder, bool withFolders = false);

  // Drops every search folder and pack.
  void Release();

  // qivcore::IFileSource
  bool ReadFile(const std::wstring& path, std::vector<uint8_t>& data) override;
  bool FileExists(const std::wstring& path) override;
  std::string NativePath(const std::wstring& path) override;
  std::string Locate(const std::wstring& path) override;
  std::unique_ptr<qivcore::IFileStream> OpenStream(const std::wstring& path) override;

private:
  struct SSearchPath {
    std::wstring mFolder;
    int mLanguage = 0;
    uint32_t mKinds = 0;
  };
  struct SFound {
    std::string mNative;                // loose file on disk
    const CPack* mPack = nullptr;       // or an entry of this pack
    size_t mEntry = 0;
  };
  bool Find(const std::wstring& path, int useSearchPaths, uint32_t kinds, SFound& found);
  bool FindIn(const std::wstring& root, const std::wstring& path, SFound& found);
  // Logs, once for each path, that a file is too large to be read whole; false.
  bool RefuseLarge(const std::wstring& path, uint64_t size);

  std::mutex mMutex;
  std::vector<SSearchPath> mPaths;
  std::vector<std::unique_ptr<CPack>> mPacks;
  std::unique_ptr<CDiskResolver> mDisk;
  std::set<std::wstring> mRefusedLarge;
};

// One file opened for reading through the file system (the whole file is held in memory).
class CFile {
public:
  explicit CFile(CFileSystem* fileSystem);
  ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens a game path. `mode` 1 is reading (the only mode). `found`, `useSearchPaths` and `kinds` as for
  // CFileSystem::FileExist. Returns 1, or E_FAIL when the file is not found or cannot be read, E_INVALIDARG
  // for another mode or without a file system.
  qivcore::HRESULT OpenFS(const std::wstring& path, int mode = 1, std::wstring* found = nullptr,
                          int useSearchPaths = 1, uint32_t kinds = FK_ALL);
  // Reads up to `count` items of `size` bytes; returns the number of whole items read (fread's rule: a short
  // count means the end of the file). Nothing is read when the file is not open.
  size_t Read(void* buffer, size_t size, size_t count);
  // Moves the read position (origin 0 start, 1 current, 2 end). False when it would leave the file.
  bool Seek(int64_t offset, int origin = 0);
  size_t Tell() const { return mPosition; }
  size_t GetSize() const { return mData.size(); }
  bool IsOpen() const { return mOpen; }
  void Close();

private:
  CFileSystem* mFileSystem = nullptr;  // not owned
  std::vector<uint8_t> mData;
  size_t mPosition = 0;
  bool mOpen = false;
};

}  // namespace qivfile
