// Case-insensitive resolution of path components on disk. A component whose spelling exists is taken at once;
// otherwise its folder's listing (cached, refreshed when the folder changes) is searched without case.
#pragma once
#include <sys/types.h>

#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

namespace qivfile {

// Splits a game path at "\" and "/". Empty and "." components go. With `confine`, ".." removes the previous
// component and the split fails when it would climb above the start; without, ".." stays a component (the
// installer's own folders may name a parent). `absolute` tells whether the path starts at "/".
bool SplitGamePath(const std::wstring& path, bool confine, std::vector<std::wstring>& parts, bool& absolute);

class CDiskResolver {
public:
  // The native path of an existing regular file (or folder with `wantFolder`) below `base` ("" is the working
  // folder, "/" the file system root), or empty.
  std::string Resolve(const std::string& base, const std::vector<std::wstring>& parts, bool wantFolder);
  // Like Resolve for a file about to be written: existing entries are reused whatever their case, the missing
  // rest keeps the spelling given.
  std::string ResolveForWrite(const std::string& base, const std::vector<std::wstring>& parts);
  // The names in a native folder, in the order of the cache (lower case, then bytes).
  std::vector<std::string> List(const std::string& folder);
  void Clear() { mListings.clear(); }

private:
  struct SEntry {
    std::wstring mLower;
    std::string mName;
  };
  struct SListing {
    dev_t mDevice = 0;
    ino_t mInode = 0;
    timespec mModified{};
    std::vector<SEntry> mEntries;
  };
  const SListing* GetListing(const std::string& folder);
  // The entry of `folder` named `part` in any case, or empty.
  std::string MatchNoCase(const std::string& folder, const std::wstring& part);

  std::unordered_map<std::string, SListing> mListings;
};

std::string JoinNative(const std::string& folder, const std::string& name);

}  // namespace qivfile
