// How engine code reads game files. The file system library (search paths, packs, case-insensitive
// resolution of "\" paths) installs itself as the source; until then plain files are read, with "\" taken
// as "/". Every loader of the engine reads through here, so packs and search paths apply everywhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qivcore {

// The largest file read whole into memory. No file of the game comes near it (the largest, an uncompressed
// picture of the largest texture, holds 64 MB); larger ones are refused unread. Clips are streamed instead.
inline constexpr uint64_t kMaxWholeFileBytes = uint64_t{128} << 20;

// A game file read piece by piece, from wherever it lies (a loose file, a stretch of a pack, memory).
class IFileStream {
public:
  virtual ~IFileStream() = default;
  virtual int64_t GetSize() const = 0;
  // Reads up to `size` bytes from `offset` on: the count read, 0 at or past the end, -1 when reading fails.
  virtual int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t size) = 0;
};

// `size` bytes of a regular file from `offset` on (the rest of the file for a negative size), read as asked;
// a link at the name is followed (the data's own files), a pipe or device is refused. Null when it cannot be
// opened or is no regular file.
std::unique_ptr<IFileStream> OpenFileStream(const std::string& nativePath, int64_t offset = 0, int64_t size = -1);
// Bytes in memory as a stream.
std::unique_ptr<IFileStream> MakeMemoryStream(std::vector<uint8_t> bytes);

class IFileSource {
public:
  virtual ~IFileSource() = default;
  // Reads a whole game file. False when it is not found or cannot be read, or is larger than
  // kMaxWholeFileBytes (logged).
  virtual bool ReadFile(const std::wstring& path, std::vector<uint8_t>& data) = 0;
  virtual bool FileExists(const std::wstring& path) = 0;
  // A real path on disk for libraries that open files themselves; empty when the file is not a loose file.
  virtual std::string NativePath(const std::wstring& path) = 0;
  // Where the file lies, as a name that tells apart any two files the source serves whatever name they
  // were asked by: a loose file's native path, or a pack's native path, "|" and the entry's name. Empty
  // when it is not found or the source cannot tell (then nothing may be cached for it).
  virtual std::string Locate(const std::wstring& path) { return NativePath(path); }
  // Opens a game file to be read piece by piece; null when it is not found. A loose file is streamed from
  // disk; a source that has no native path for it reads it whole.
  virtual std::unique_ptr<IFileStream> OpenStream(const std::wstring& path);
};

// Installs a source (not owned; null restores the plain one).
void SetFileSource(IFileSource* source);
// A number that changes whenever a game path may come to name another file: a source installed, or a
// source's search folders or packs changed (it calls GameFilesMoved). Caches of game files keep it.
uint64_t GameFilesGeneration();
void GameFilesMoved();
IFileSource& GetFileSource();

bool ReadGameFile(const std::wstring& path, std::vector<uint8_t>& data);
// Why ReadGameFile failed for `path`, for its caller's log line: "file not found", its size when it is larger
// than a file read whole may be, or "the file cannot be read".
std::wstring GameFileReadFailure(const std::wstring& path);
bool GameFileExists(const std::wstring& path);
std::string GameFileNativePath(const std::wstring& path);
// IFileSource::Locate of the installed source.
std::string LocateGameFile(const std::wstring& path);
std::unique_ptr<IFileStream> OpenGameFileStream(const std::wstring& path);

// "\" to "/"; nothing else changes.
std::string ToNativeSeparators(const std::wstring& path);

}  // namespace qivcore
