// A temporary folder of a test's own: a fresh name below the system's temporary folder (TMPDIR), so that
// test programs running side by side never share one, removed with everything in it at the end.
#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

class CTempFolder {
 public:
  // `tag` starts the folder's name, to tell whose it is when one is left behind.
  explicit CTempFolder(const std::string& tag = "qiv-test");
  ~CTempFolder();
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  const std::filesystem::path& Path() const { return mPath; }
  std::string Root() const { return mPath.string(); }
  std::wstring Wide() const;
  // Writes a file below the folder, making its folders; `path` may use the game's "\" separators.
  void Write(std::string path, const std::string& text) const;

 private:
  std::filesystem::path mPath;
};

}  // namespace testsupport
