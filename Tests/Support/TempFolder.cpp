// Temporary folders made with mkdtemp: a name no other process can have taken.
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "qivcore/Strings.h"

namespace testsupport {

CTempFolder::CTempFolder(const std::string& tag) {
  std::error_code error;
  std::string name = (std::filesystem::temp_directory_path(error) / (tag + "-XXXXXX")).string();
  // mkdtemp overwrites the six X's in place and creates the folder; on failure mPath stays empty,
  // which tells the destructor to remove nothing.
  if (mkdtemp(name.data())) mPath = name;
  EXPECT_FALSE(mPath.empty()) << "cannot make a temporary folder " << name;
}

CTempFolder::~CTempFolder() {
  std::error_code error;
  // With the error_code overload a failed removal does not throw out of the destructor.
  if (!mPath.empty()) std::filesystem::remove_all(mPath, error);
}

std::wstring CTempFolder::Wide() const { return qivcore::FromUtf8(mPath.string()); }

void CTempFolder::Write(std::string path, const std::string& text) const {
  // POSIX treats a backslash as part of a name: unconverted, "Data\a.xml" would be one file, not
  // a.xml inside Data.
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::filesystem::path file = mPath / path;
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace testsupport
