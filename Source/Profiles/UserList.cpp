// The profile list: loading the Users folder, lookups, stores and deletes with their files.
#include "Profiles/UserList.h"

#include <sys/stat.h>

#include <algorithm>
#include <span>

#include "Globals.h"
#include "Profiles/ProfileStream.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

// Keeps the player profiles in memory and mirrors each into a file of its own. LoadAll fills the
// list from the folder. Find, Get and SelectPlayer hand out copies that carry an entry's id, and
// Store uses that id to put a copy back where it came from. Writes meet in WriteEntry, which
// compares the new bytes with those last tried before it touches the disk, and deletes meet in
// RemoveAt. The constructors read nothing, so Load has to run before the lookups can find a
// profile.
CUserList* gUserList = nullptr;

namespace {
std::filesystem::path UsersFolder(const std::wstring& saveFolder) {
  return std::filesystem::path(qivcore::ToUtf8(saveFolder)) / "Users";
}

// Building a string view from a null pointer is undefined, so a null name is turned into an empty
// one here before Find, Delete and IsNameUsed compare it.
std::wstring_view View(const wchar_t* text) { return text ? std::wstring_view(text) : std::wstring_view(); }

// Cuts the plain space character only; tabs stay. For "  Ann B " the first kept index is 2 and the
// last 6, so 5 characters remain: "Ann B". Text made of spaces alone gives an empty view.
std::wstring_view TrimSpaces(std::wstring_view text) {
  const size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring_view::npos) return {};
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}
}  // namespace

CUserList::CUserList() : CUserList(gSavePath) {}

CUserList::CUserList(const std::wstring& saveFolder) : mFolder(UsersFolder(saveFolder)) { mUsers.reserve(20); }

CUserList::~CUserList() { (void)WriteAll(); }

int CUserList::Load() {
  LoadAll();
  return 1;
}

void CUserList::LoadAll() {
  // mLastId is not reset along with the list, so an id handed out before a reload never matches
  // another profile afterwards.
  mUsers.clear();
  bool created = false;
  const bool usable = mFolder.Ensure(&created);
  mFolderRefused = !usable;
  // A folder made just now holds no profiles, so there is nothing to list.
  if (!usable || created) return;
  mFolder.RemoveStaleTemporaries();

  for (const std::string& file : mFolder.ListProfileFiles()) {
    const std::wstring shown = CProfileFolder::ToDisplay(file);
    std::vector<uint8_t> bytes;
    const CProfileFolder::EReadResult read = mFolder.ReadFile(file, bytes);
    if (read == CProfileFolder::EReadResult::CannotOpen) {
      QIV_WARN(L"Cannot open the profile file %s; it is skipped.", shown);
      continue;
    }
    SEntry entry;
    CProfileReader in(bytes);
    const bool ok = read == CProfileFolder::EReadResult::Ok && ReadUser(entry.mUser, in);
    if (ok && !entry.mUser.mName.empty()) {
      // The reference stays valid only until the list grows again, so the fields below are filled
      // in before the next file is appended.
      SEntry& loaded = Append(entry.mUser);
      loaded.mFile = file;
      // What the file holds counts as written: a profile that did not change is not written again. A file read
      // through a link (symbolic, or a name another file shares) is not one of its own: it is written, and so
      // replaced by one, at the next store.
      struct stat st {};
      // lstat reports on a link itself, where stat would follow it and see a regular file. When
      // this test fails, mWriteTried stays false, and the next WriteEntry writes even unchanged
      // bytes.
      if (::lstat((mFolder.GetPath() / file).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
        loaded.mLastWrite = std::move(bytes);
        loaded.mWriteTried = loaded.mWriteOk = true;
      }
      continue;
    }
    // Keep the player's data on disk, out of the way of new profiles and of the next start.
    const wchar_t* why = ok                                                ? L"no player name"
                         : read == CProfileFolder::EReadResult::TooLarge ? L"too large"
                                                                          : L"unreadable";
    std::string aside;
    if (mFolder.MoveAside(file, aside)) {
      QIV_ERROR(L"Damaged profile file %s (%s); kept as %s.", shown, why, CProfileFolder::ToDisplay(aside));
    } else {
      QIV_ERROR(L"Damaged profile file %s (%s).", shown, why);
    }
    // Noted whether or not the move worked. A file that could not be opened has left through the
    // `continue` above and is not listed here.
    mBadFiles.push_back(shown);
  }
  QIV_INFO(L"Profiles loaded: %i, damaged: %i.", GetCount(), static_cast<int>(mBadFiles.size()));
}

int CUserList::FindIndex(std::wstring_view name) const {
  for (size_t i = 0; i < mUsers.size(); ++i) {
    if (qivcore::EqualsNoCase(mUsers[i].mUser.mName, name)) return static_cast<int>(i);
  }
  return -1;
}

// Id 0 means "no id" and ends the loop at once; Append counts up before it assigns, so the first
// real id is 1.
int CUserList::IndexOfId(uint32_t listId) const {
  for (size_t i = 0; listId != 0 && i < mUsers.size(); ++i) {
    if (mUsers[i].mId == listId) return static_cast<int>(i);
  }
  return -1;
}

// An id that is no longer listed gives -1 without a second try by name. Otherwise a copy of a
// deleted profile could overwrite another player whose name is alike.
int CUserList::IndexOf(const SUserInfo& user) const {
  return user.mListId != 0 ? IndexOfId(user.mListId) : FindIndex(user.mName);
}

CUserList::SEntry& CUserList::Append(const SUserInfo& user) {
  SEntry& entry = mUsers.emplace_back();
  entry.mUser = user;
  entry.mId = ++mLastId;
  entry.mUser.mListId = entry.mId;
  return entry;
}

int CUserList::Find(const wchar_t* name, SUserInfo& out) const {
  const int index = FindIndex(View(name));
  if (index >= 0) out = mUsers[static_cast<size_t>(index)].mUser;
  return index;
}

int CUserList::Get(int index, SUserInfo& out) const {
  if (index < 0 || index >= GetCount()) return 0;
  out = mUsers[static_cast<size_t>(index)].mUser;
  return 1;
}

int CUserList::Add(const SUserInfo& user) {
  (void)Append(user);
  return 1;
}

bool CUserList::Store(const SUserInfo& user) {
  if (!user.mExtrasBackName.empty() || user.mName.empty()) return false;
  const int index = IndexOf(user);
  if (index < 0) return WriteEntry(Append(user));
  SEntry& entry = mUsers[static_cast<size_t>(index)];
  entry.mUser = user;
  // The assignment above also copied the caller's id, which is 0 when the entry was found by name,
  // so the entry's own id is put back.
  entry.mUser.mListId = entry.mId;
  return WriteEntry(entry);
}

bool CUserList::Delete(const wchar_t* name) { return RemoveAt(FindIndex(View(name))); }

bool CUserList::DeleteProfile(uint32_t listId) { return RemoveAt(IndexOfId(listId)); }

// Accepts the -1 of a failed lookup. The file name is copied first because erasing destroys the
// entry; later entries move down one index but keep their ids.
bool CUserList::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  const std::string file = mUsers[static_cast<size_t>(index)].mFile;
  mUsers.erase(mUsers.begin() + index);
  if (file.empty()) return true;  // never written
  return mFolder.Remove(file);
}

int CUserList::IsNameUsed(const wchar_t* name) const {
  // Find does not trim, so " Ann" and "Ann" are two names to it but count as the same name here.
  const std::wstring_view wanted = TrimSpaces(View(name));
  for (const SEntry& entry : mUsers) {
    if (qivcore::EqualsNoCase(TrimSpaces(entry.mUser.mName), wanted)) return 1;
  }
  return 0;
}

// The argument only selects the entry: what gets written is the list's own copy, so changes made
// to `user` have to go through Store.
bool CUserList::WriteFile(const SUserInfo& user) {
  const int index = IndexOf(user);
  if (user.mName.empty() || index < 0) {
    QIV_ERROR(L"Profile %s is not in the profile list; it is not written.", user.mName);
    return false;
  }
  return WriteEntry(mUsers[static_cast<size_t>(index)]);
}

bool CUserList::WriteAll() {
  bool ok = true;
  for (SEntry& entry : mUsers) {
    // The write stands before `&& ok` so that one failure does not keep the remaining profiles
    // from being written.
    if (!entry.mUser.mName.empty()) ok = WriteEntry(entry) && ok;
  }
  return ok;
}

bool CUserList::WriteEntry(SEntry& entry) {
  if (entry.mUser.mName.empty()) return false;
  CProfileWriter out;
  (void)WriteUser(entry.mUser, out);
  const std::span<const uint8_t> bytes = out.GetBytes();
  // The four-iterator form also compares the lengths. After a failure the same bytes return false
  // again without a new try; only changed content reaches the disk again.
  if (entry.mWriteTried && std::equal(bytes.begin(), bytes.end(), entry.mLastWrite.begin(), entry.mLastWrite.end()))
    return entry.mWriteOk;
  entry.mWriteOk = mFolder.Ensure();
  if (!entry.mWriteOk) mFolderRefused = true;
  // Chosen once, and only after the folder is known to be usable, since the choice lists its
  // files. A later change of the player's name keeps the old file.
  if (entry.mWriteOk && entry.mFile.empty()) entry.mFile = ChooseFileName(entry.mUser.mName);
  entry.mWriteOk = entry.mWriteOk && mFolder.WriteFile(entry.mFile, bytes);
  entry.mWriteTried = true;
  entry.mLastWrite.assign(bytes.begin(), bytes.end());
  if (!entry.mWriteOk) mWriteFailed = true;
  return entry.mWriteOk;
}

std::string CUserList::ChooseFileName(std::wstring_view name) const {
  const std::string stem = CProfileFolder::MakeFileStem(name);
  const std::vector<std::string> present = mFolder.ListAll();
  auto taken = [&](const std::string& candidate) {
    for (const std::string& p : present)
      if (CProfileFolder::SameFileName(p, candidate)) return true;
    for (const SEntry& e : mUsers)
      if (!e.mFile.empty() && CProfileFolder::SameFileName(e.mFile, candidate)) return true;
    return false;
  };
  std::string candidate = stem + ".dat";
  // With "ann.dat" and "ann~2.dat" taken, the loop tries 2, then 3, and settles on "ann~3.dat".
  // Both the files on disk and the names held by entries count as taken.
  for (int i = 2; taken(candidate); ++i) candidate = stem + "~" + std::to_string(i) + ".dat";
  return candidate;
}

std::wstring CUserList::GetFirstBadFile() const { return mBadFiles.empty() ? std::wstring() : mBadFiles.front(); }

void CUserList::DeleteFirstBadFile() {
  if (!mBadFiles.empty()) mBadFiles.pop_front();
}

bool CUserList::SelectPlayer(std::wstring_view savedName, SUserInfo& out) const {
  return SelectPlayer(savedName, {}, out);
}

bool CUserList::SelectPlayer(std::wstring_view savedName, std::wstring_view savedFile, SUserInfo& out) const {
  if (mUsers.empty()) return false;
  int index = -1;
  for (size_t i = 0; i < mUsers.size() && index < 0 && !savedFile.empty(); ++i) {
    const SEntry& e = mUsers[i];
    const bool same = !e.mFile.empty() && CProfileFolder::ToDisplay(e.mFile) == savedFile;
    // The file alone is not enough: it must still hold a profile of the saved name, otherwise the
    // search by name decides.
    if (same && qivcore::EqualsNoCase(e.mUser.mName, savedName)) index = static_cast<int>(i);
  }
  if (index < 0) index = FindIndex(savedName);
  if (index < 0) index = 0;
  out = mUsers[static_cast<size_t>(index)].mUser;
  return true;
}

// Gives the same display form that SelectPlayer compares with `savedFile`, so the result can be
// saved and passed back there.
std::wstring CUserList::GetFileName(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  return CProfileFolder::ToDisplay(mUsers[static_cast<size_t>(index)].mFile);
}
