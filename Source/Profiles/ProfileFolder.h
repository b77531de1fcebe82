// The folder that holds the profile files and every disk operation on it. Files are addressed by their names
// inside the folder (native bytes, as the directory lists them), never through the current directory.
// Writes are atomic: a temporary file beside the target is written, flushed and synced, then renamed over the
// target and the folder synced, so a crash, a full disk or a power cut leaves either the old or the new file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CProfileFolder {
public:
  enum class EReadResult { Ok, CannotOpen, Failed, TooLarge };

  explicit CProfileFolder(std::filesystem::path path) : mPath(std::move(path)) {}

  const std::filesystem::path& GetPath() const { return mPath; }

  // Creates the folder and its parents when missing; `created` tells whether it had to. False (logged) when it
  // cannot be made, the path is not a folder, or it is a symbolic link (which is never followed).
  [[nodiscard]] bool Ensure(bool* created = nullptr) const;
  // Names of the regular files (links followed) whose names end in ".dat" in any case, sorted bytewise.
  std::vector<std::string> ListProfileFiles() const;
  // Every name in the folder, of any kind (to choose names that clash with nothing).
  std::vector<std::string> ListAll() const;
  // Removes the temporary files that interrupted writes left behind.
  void RemoveStaleTemporaries() const;

  // Reads a whole regular file. CannotOpen when it cannot be opened or is no regular file; TooLarge when it is
  // larger than any profile can be; Failed when reading it fails.
  EReadResult ReadFile(const std::string& name, std::vector<uint8_t>& bytes) const;
  // Replaces (or creates) the file atomically. On any failure the old file is kept, the temporary removed and
  // the error logged.
  [[nodiscard]] bool WriteFile(const std::string& name, std::span<const uint8_t> bytes) const;
  // Renames the file to a free name ending in ".bad" so that it is no longer loaded but stays on disk.
  [[nodiscard]] bool MoveAside(const std::string& name, std::string& newName) const;
  [[nodiscard]] bool Remove(const std::string& name) const;

  // The file name stem that stands for a player's name: the name itself when it is a plain, safe file name,
  // else an escaped form (unsafe characters as %XX bytes of their UTF-8 form; a long name cut and followed by
  // "~" and a hash of its lower-case form). No stem can leave the folder, be "." or "..", or hold "~" other
  // than before the hash; names equal but for letter case give stems equal but for letter case.
  static std::string MakeFileStem(std::wstring_view playerName);
  static bool IsProfileFileName(std::string_view name);
  // Characters that draw nothing yet hide or turn the text around them: the zero-width space, the byte-order
  // mark, soft hyphens, word joiners and the controls of writing direction (not the joiners that emoji and
  // some scripts need).
  static bool IsHiddenChar(wchar_t c);
  // Characters that draw as blank space (spaces of every width, blank fillers) or draw nothing.
  static bool IsBlankLooking(wchar_t c);
  static bool IsTemporaryFileName(std::string_view name);
  // File names as the player sees them.
  static std::wstring ToDisplay(const std::string& name);
  // Case-insensitive equality of two file names.
  static bool SameFileName(const std::string& a, const std::string& b);

  // Files larger than this are not profiles.
  static constexpr uintmax_t kMaxFileBytes = 64u << 20;

private:
  [[nodiscard]] bool SyncFolder() const;

  std::filesystem::path mPath;
};
