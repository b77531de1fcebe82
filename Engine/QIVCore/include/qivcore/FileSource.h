// How engine code reads game files. The file system library (search paths, packs, case-insensitive
// resolution of "\" paths) installs itself as the source; until then plain files are read, with "\" taken
// as "/". Every loader of the engine reads through here, so packs and search paths apply everywhere.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qivcore {

class IFileSource {
public:
  virtual ~IFileSource() = default;
  // Reads a whole game file. False when it is not found or cannot be read.
  virtual bool ReadFile(const std::wstring& path, std::vector<uint8_t>& data) = 0;
  virtual bool FileExists(const std::wstring& path) = 0;
  // A real path on disk for libraries that open files themselves; empty when the file is not a loose file.
  virtual std::string NativePath(const std::wstring& path) = 0;
};

// Installs a source (not owned; null restores the plain one).
void SetFileSource(IFileSource* source);
IFileSource& GetFileSource();

bool ReadGameFile(const std::wstring& path, std::vector<uint8_t>& data);
bool GameFileExists(const std::wstring& path);
std::string GameFileNativePath(const std::wstring& path);

// "\" to "/"; nothing else changes.
std::string ToNativeSeparators(const std::wstring& path);

}  // namespace qivcore
