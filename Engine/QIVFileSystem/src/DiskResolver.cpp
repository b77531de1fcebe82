// Case-insensitive path resolution with cached folder listings.
#include "DiskResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "qivcore/Strings.h"

namespace qivfile {

// Turns game paths into native ones: a path is split into components, then each is tried on disk
// as spelled and, failing that, looked up without case in its folder's listing. Resolve and
// ResolveForWrite both walk the components from a base and share the listing cache, which
// GetListing checks against the folder's present state at each use. An empty native path means the
// working folder as input, but failure as the result of a lookup.
bool SplitGamePath(const std::wstring& path, bool confine, std::vector<std::wstring>& parts, bool& absolute) {
  parts.clear();
  absolute = !path.empty() && (path[0] == L'/' || path[0] == L'\\');
  std::wstring part;
  auto flush = [&]() -> bool {
    if (part.empty() || part == L".") {
    } else if (part == L".." && confine) {
      if (parts.empty()) return false;
      parts.pop_back();
    } else {
      parts.push_back(part);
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
  return flush();
}

std::string JoinNative(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

namespace {
bool StatPath(const std::string& path, struct stat& st) { return ::stat(path.empty() ? "." : path.c_str(), &st) == 0; }
}  // namespace

// A cached listing is reused only while device, inode and modification time all match, so an added
// or renamed entry, which changes the folder's time, or another folder put at this path leads to a
// new read. The pointer leads into mListings and holds until that listing is replaced, erased or
// cleared.
const CDiskResolver::SListing* CDiskResolver::GetListing(const std::string& folder) {
  struct stat st {};
  if (!StatPath(folder, st) || !S_ISDIR(st.st_mode)) {
    mListings.erase(folder);
    return nullptr;
  }
  auto it = mListings.find(folder);
  if (it != mListings.end() && it->second.mDevice == st.st_dev && it->second.mInode == st.st_ino &&
      it->second.mModified.tv_sec == st.st_mtim.tv_sec && it->second.mModified.tv_nsec == st.st_mtim.tv_nsec)
    return &it->second;
  SListing listing;
  listing.mDevice = st.st_dev;
  listing.mInode = st.st_ino;
  listing.mModified = st.st_mtim;
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      listing.mEntries.push_back({qivcore::ToLower(qivcore::FromUtf8(name)), name});
    }
    ::closedir(dir);
  }
  // MatchNoCase's binary search needs the lower-case order. Byte order breaks ties, so of "Data"
  // and "data" the first is picked whatever order readdir gives.
  std::sort(listing.mEntries.begin(), listing.mEntries.end(), [](const SEntry& a, const SEntry& b) {
    return a.mLower != b.mLower ? a.mLower < b.mLower : a.mName < b.mName;
  });
  return &(mListings[folder] = std::move(listing));
}

std::string CDiskResolver::MatchNoCase(const std::string& folder, const std::wstring& part) {
  const SListing* listing = GetListing(folder);
  if (!listing) return {};
  const std::wstring lower = qivcore::ToLower(part);
  const auto it = std::lower_bound(listing->mEntries.begin(), listing->mEntries.end(), lower,
                                   [](const SEntry& e, const std::wstring& key) { return e.mLower < key; });
  if (it == listing->mEntries.end() || it->mLower != lower) return {};
  return it->mName;
}

std::string CDiskResolver::Resolve(const std::string& base, const std::vector<std::wstring>& parts, bool wantFolder) {
  std::string current = base;
  struct stat st {};
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string given = qivcore::ToUtf8(parts[i]);
    std::string next = JoinNative(current, given);
    // The spelling given wins when it exists, which also spares the listing. A ".." kept by an
    // unconfined split is resolved here, since listings leave it out.
    if (!StatPath(next, st)) {
      const std::string match = MatchNoCase(current, parts[i]);
      if (match.empty()) return {};
      next = JoinNative(current, match);
      if (!StatPath(next, st)) return {};
    }
    const bool last = i + 1 == parts.size();
    // Nothing can lie below a file, so one in the middle of the path ends the walk.
    if (!last && !S_ISDIR(st.st_mode)) return {};
    current = std::move(next);
  }
  if (parts.empty()) {
    if (!StatPath(current, st)) return {};
    // An empty result would read as "not found", so the working folder itself is returned as ".".
    if (current.empty()) current.assign(1, '.');
  }
  if (wantFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return {};
  return current;
}

std::string CDiskResolver::ResolveForWrite(const std::string& base, const std::vector<std::wstring>& parts) {
  std::string current = base;
  // Once a component is missing, nothing below it can exist, so the rest is joined without asking
  // the disk. With only "data/save" present, "Data\Save\New\a.xml" gives "data/save/New/a.xml".
  bool existing = true;
  struct stat st {};
  for (const std::wstring& part : parts) {
    const std::string given = qivcore::ToUtf8(part);
    if (existing) {
      std::string next = JoinNative(current, given);
      if (StatPath(next, st)) {
        current = std::move(next);
        continue;
      }
      const std::string match = MatchNoCase(current, part);
      if (!match.empty()) {
        current = JoinNative(current, match);
        continue;
      }
      existing = false;
    }
    current = JoinNative(current, given);
  }
  return current;
}

std::vector<std::string> CDiskResolver::List(const std::string& folder) {
  std::vector<std::string> names;
  if (const SListing* listing = GetListing(folder))
    for (const SEntry& e : listing->mEntries) names.push_back(e.mName);
  return names;
}

}  // namespace qivfile
