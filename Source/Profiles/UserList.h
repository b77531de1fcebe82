// Every player profile of the installation and the files that hold them, one per player in the "Users" folder
// of the save folder. At start every file is read; later the list answers lookups by name (without regard to
// letter case) and index, stores the current profile back into the list and its file, deletes players, and
// names the files it could not read so that the main menu can tell the player.
//
// Each profile remembers the file it came from (or was first written to), so a profile whose name differs from
// its file name, or only by letter case, keeps writing to its own file. Each also has an id of this run that
// its copies carry (`SUserInfo::mListId`): a copy is stored back into, and a delete removes, exactly the
// profile it came from, also where several profiles bear names alike but for letter case. A damaged file is
// moved aside under a name ending in ".bad" and never deleted. The game object uses it as follows:
//   start:    gUserList = new CUserList(); gUserList->Load();
//             ... later: if (gUserList->SelectPlayer(savedName, gUser)) write gUser.mName as "PlayerName";
//   saves:    (void)gUserList->Store(gUser);   (failures are logged; the profile stays in the list)
//   release:  if (!gUser.mName.empty()) (void)gUserList->Store(gUser); delete gUserList; gUserList = nullptr;
#pragma once
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Profiles/ProfileFolder.h"
#include "Profiles/UserInfo.h"

class CProfileWriter;
class CProfileReader;

class CUserList {
public:
  // The list of the "Users" folder below gSavePath.
  CUserList();
  // The list of the "Users" folder below `saveFolder`.
  explicit CUserList(const std::wstring& saveFolder);
  // Writes every profile's file that changed (those whose content the file holds already are left as they are).
  ~CUserList();
  CUserList(const CUserList&) = delete;
  CUserList& operator=(const CUserList&) = delete;

  // Reads every profile file (LoadAll). Returns 1.
  int Load();
  // Empties the profiles (not the unreadable names) and reads the folder, creating it when missing. Unreadable
  // files are logged, moved aside and named in the list of bad files.
  void LoadAll();

  int GetCount() const { return static_cast<int>(mUsers.size()); }
  // The index of the first profile of that name (case-insensitive), copied into `out`; -1, out untouched.
  int Find(const wchar_t* name, SUserInfo& out) const;
  // 1 with the profile at `index` copied into `out`; 0, out untouched, for an index outside the list.
  int Get(int index, SUserInfo& out) const;
  // Appends a copy without writing it. Returns 1.
  int Add(const SUserInfo& user);
  // Replaces the profile the copy came from (its mListId), or without an id the first of that name
  // (case-insensitive), or appends it; then writes its file. A copy of a profile deleted since is appended as
  // a new one. Does nothing and returns false for a profile without a name or during an extras replay; false
  // when the write failed.
  [[nodiscard]] bool Store(const SUserInfo& user);
  // Deletes the first profile of that name (case-insensitive) and its file. False when there is none or the
  // file could not be removed (the profile then leaves the list all the same).
  [[nodiscard]] bool Delete(const wchar_t* name);
  // Deletes the profile of that id and its file; false as Delete.
  [[nodiscard]] bool DeleteProfile(uint32_t listId);
  // The index of the profile of that id, or -1.
  int IndexOfId(uint32_t listId) const;
  // 1 when a profile's name equals `name`, both trimmed of spaces, ignoring case; else 0.
  int IsNameUsed(const wchar_t* name) const;
  // Writes the file of the listed profile of that name; false when it is not listed or the write failed.
  [[nodiscard]] bool WriteFile(const SUserInfo& user);
  // Writes every named profile's file whose content changed; false when any write failed.
  [[nodiscard]] bool WriteAll();

  // True once a profile write of this run has failed (why is logged where it failed).
  bool HasWriteFailed() const { return mWriteFailed; }
  // True when the profile folder was refused or could not be made (a link, no folder, no room): no profile is
  // read from it or written into it.
  bool IsFolderRefused() const { return mFolderRefused; }

  bool HasBadFiles() const { return !mBadFiles.empty(); }
  // The first unreadable file's name as it was found (ending in ".dat"); call only while HasBadFiles.
  std::wstring GetFirstBadFile() const;
  // Forgets the first unreadable file's name; the file itself was moved aside when it was found.
  void DeleteFirstBadFile();
  int GetBadFileCount() const { return static_cast<int>(mBadFiles.size()); }
  // Forgets every unreadable file's name (the player was told of them at once).
  void ForgetBadFiles() { mBadFiles.clear(); }

  // Start-up choice of the current player: the profile named `savedName` (case-insensitive), else the first
  // one, copied into `out`. False, out untouched, when the list is empty.
  bool SelectPlayer(std::wstring_view savedName, SUserInfo& out) const;
  // The same, where the profile kept in the file `savedFile` is taken first when it bears that name: of
  // several profiles named alike, the one last played.
  bool SelectPlayer(std::wstring_view savedName, std::wstring_view savedFile, SUserInfo& out) const;

  // The profile file form: `WriteUser` writes nothing for a profile without a name; `ReadUser` resets the
  // progress of `user`, then reads; false for another version, a short or inconsistent file.
  static bool WriteUser(const SUserInfo& user, CProfileWriter& out);
  [[nodiscard]] static bool ReadUser(SUserInfo& user, CProfileReader& in);

  const std::filesystem::path& GetFolder() const { return mFolder.GetPath(); }
  // The file name the profile at `index` is kept in; empty before its first write.
  std::wstring GetFileName(int index) const;
  // The file name of the profile a copy belongs to; empty when it has none (yet).
  std::wstring GetFileNameOf(const SUserInfo& user) const { return GetFileName(IndexOf(user)); }

private:
  struct SEntry {
    SUserInfo mUser;
    std::string mFile;  // inside the folder, as the directory spells it; empty until first written
    uint32_t mId = 0;   // also in mUser.mListId
    // The bytes of the last write of this run (or, for a profile read at the start, of its file) and whether
    // it succeeded: the same bytes are not written (or a failure logged) again, so the several stores of an exit
    // write the profile once, and a profile that did not change not at all.
    std::vector<uint8_t> mLastWrite;
    bool mWriteTried = false;
    bool mWriteOk = false;
  };

  int FindIndex(std::wstring_view name) const;
  // The entry a copy belongs to: by its id when it has one, else by its name; -1 when none.
  int IndexOf(const SUserInfo& user) const;
  // Appends a copy under a new id.
  SEntry& Append(const SUserInfo& user);
  [[nodiscard]] bool RemoveAt(int index);
  [[nodiscard]] bool WriteEntry(SEntry& entry);
  std::string ChooseFileName(std::wstring_view name) const;

  std::vector<SEntry> mUsers;
  std::deque<std::wstring> mBadFiles;  // emptied from its front, one closed notice at a time
  CProfileFolder mFolder;
  bool mWriteFailed = false;
  bool mFolderRefused = false;
  uint32_t mLastId = 0;
};

// The profile list; null until the game object creates it.
extern CUserList* gUserList;
