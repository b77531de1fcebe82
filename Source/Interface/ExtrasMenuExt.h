// CExtrasMenuExt: the extras gallery of the main menu. Six sections (wallpapers, concept art, cut-scenes,
// music, mini-games, jigsaw puzzles), each with its button; all but music page through thumbnail frames with
// next and previous (wrapping), and one action button acts on the current item: set a wallpaper, save a
// concept picture or a music file into the player's documents folder, play a seen cut-scene inside the
// gallery, or replay a finished mini-game or an earned puzzle through the story. Locked items show the lock
// picture and answer with the message window. The music section is a small player (ExtrasMusic.cpp).
// The gallery has no open or close animation.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Interface/MenuForm.h"

class CBaseRolik;
namespace qivgame {
class CPointObject3D;
class CGUIProgressBar;
template <class T>
class CGUIPropertyViewer;
}  // namespace qivgame

enum EExtrasSection : unsigned {
  ES_WALLPAPERS = 2,
  ES_CONCEPT = 3,
  ES_CUTSCENES = 4,
  ES_MUSIC = 5,
  ES_MINIGAMES = 6,
  ES_PUZZLES = 7,
};

// One music track of the player.
struct SMusicTrack {
  std::wstring mLoadName;   // sound name, "track" and plain characters (for instance track07)
  std::wstring mTitleName;  // text key of the title in "k_extras"
  float mDuration = 0;      // seconds
  float mElapsed = 0;
  float mProgress = 0;      // mElapsed / mDuration, 0 to 1
  bool mPlaying = false;
};

class CExtrasMenuExt : public CMenuForm {
public:
  CExtrasMenuExt(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CExtrasMenuExt() override;

  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT ReInit() override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT UnLoad(DWORD flags) override { return qivgame::CGUIBaseObject::UnLoad(flags); }
  HRESULT Release(int flags) override;

  void Show(int unused = 0);
  void Hide();

  unsigned GetSection() const { return mSection; }
  // The current item (1-based) of a section with frames; 0 for music.
  int GetItem(unsigned section) const;
  const std::wstring& GetItemPath() const { return mItemPath; }
  bool IsRolikRunning() const { return mRolikRunning; }
  int GetTrackIndex() const { return mTrackIndex; }
  const SMusicTrack* GetCurrentTrack() const { return mCurrentTrack; }
  size_t GetTrackViewCount() const { return mTrackViews.size(); }

  // The frame counts of the sections with frames (0 for music and unknown numbers).
  static int FrameCount(unsigned section);
  // The name of the music file of a track's sound name: "07" of "track07"; empty when the name is not
  // "track" followed by letters, digits, '_' or '-' (so no path can come from the form file).
  static std::wstring TrackFileSuffix(const std::wstring& loadName);
  // The wallpaper size suffix for a desktop: wider than 1.33 gets the wide picture.
  static const wchar_t* WallpaperSize(int desktopWidth, int desktopHeight);

private:
  struct SSectionControls {
    qivgame::CGUIBaseObject* mButton = nullptr;
    qivgame::CGUIBaseObject* mActiveBack = nullptr;
    qivgame::CGUIBaseObject* mActiveLabel = nullptr;
  };

  void SetSection(unsigned section);
  void OpenSection(unsigned section);
  void StepItem(int delta);
  void ShowFrame(unsigned section, bool visible);
  void UpdatePage();
  void UpdateLock();
  bool IsLocked(unsigned section, int item);
  void BuildItemPath();
  void Action();
  void ShowMessage(const wchar_t* title, const std::wstring& message) const;
  // A result the player is told truly: true when the file is in the documents folder afterwards.
  bool SaveToDocuments() const;
  void PlayRolik();
  void UpdateRolik(float dt, qivgame::CMouseCursor* cursor);
  void EndRolik();
  void StartReplay(const std::wstring& backName);
  void Close();
  // The name of a numbered entry (an empty entry for a missing number).
  static const std::wstring& Lookup(std::map<int, std::wstring>& table, int number);

  // ---- music (ExtrasMusic.cpp) ----
  // The track list, the track progress bar and the track spline. False when the file's progress bar (the
  // "ProgressBar" named "ExtrMExt_PrBMusic"; one of another name is skipped) does not load.
  bool LoadMusic(TiXmlElement* component);
  void ResetMusic();
  void RebuildTrackList();
  void AddTrackViews(qivgame::CGUIPropertyViewer<void*>& view, SMusicTrack& track);
  void ClearTrackViews();
  void PlayTrackIndex(int& index);
  void StopCurrentTrack();
  void UpdateMusic(float dt, qivgame::CMouseCursor* cursor);
  void RenderMusic();
  void ShowTemplates(bool visible);
  static void OnPlayTrack(qivgame::CGUIBaseObject* sender);
  static void OnStopTrack(qivgame::CGUIBaseObject* sender);

  static void OnClose(qivgame::CGUIBaseObject* sender);
  static void OnWallpapers(qivgame::CGUIBaseObject* sender);
  static void OnConcept(qivgame::CGUIBaseObject* sender);
  static void OnVideo(qivgame::CGUIBaseObject* sender);
  static void OnMusic(qivgame::CGUIBaseObject* sender);
  static void OnMiniGames(qivgame::CGUIBaseObject* sender);
  static void OnPuzzles(qivgame::CGUIBaseObject* sender);
  static void OnAction(qivgame::CGUIBaseObject* sender);
  static void OnNext(qivgame::CGUIBaseObject* sender);
  static void OnPrev(qivgame::CGUIBaseObject* sender);

  unsigned mSection = ES_WALLPAPERS;
  std::map<unsigned, std::wstring> mTitles;
  std::map<unsigned, std::wstring> mActionTexts;
  std::map<unsigned, std::wstring> mFolders;
  std::map<unsigned, std::wstring> mPrefixes;
  qivgame::CGUIBaseObject* mLblTitle = nullptr;
  float mOffsetZ = 0, mPrevOffsetZ = 0;
  float mOffsetX = 0, mPrevOffsetX = 0;
  qivgame::CGUIBaseObject* mBgButtons = nullptr;
  qivgame::CGUIBaseObject* mTopLogo = nullptr;
  qivgame::CGUIBaseObject* mBtnMenu = nullptr;
  std::map<unsigned, SSectionControls> mSectionControls;
  std::array<qivgame::CGUIBaseObject*, 2> mActiveButtons{};
  qivgame::CGUIBaseObject* mBtnAction = nullptr;
  std::wstring mItemPath;
  std::map<unsigned, std::vector<qivgame::CGUIBaseObject*>> mFrames;  // index 0 is item 1
  qivgame::CGUIBaseObject* mLock = nullptr;
  CBaseRolik* mPlayingRolik = nullptr;  // one of gRoliki, not owned
  bool mRolikRunning = false;
  std::map<int, std::wstring> mCutscenes;
  std::map<int, std::wstring> mMiniGames;
  std::map<int, std::wstring> mPuzzles;
  qivgame::CGUIBaseObject* mBgPage = nullptr;
  qivgame::CGUIBaseObject* mLblPage = nullptr;
  std::map<unsigned, int> mItemIndex;  // sections 2, 3, 4, 6, 7

  // music
  std::unique_ptr<qivgame::CPointObject3D> mTrackSpline;  // may be null: no list then
  std::array<qivgame::CGUIBaseObject*, 5> mTemplates{};  // back 1, back 2, title, play, stop
  std::unique_ptr<qivgame::CGUIProgressBar> mProgressBar;
  std::map<int, SMusicTrack> mTracks;
  bool mRebuildList = false;
  bool mTrackRunning = false;
  SMusicTrack* mCurrentTrack = nullptr;
  SMusicTrack* mPreviousTrack = nullptr;
  std::vector<std::unique_ptr<qivgame::CGUIPropertyViewer<void*>>> mTrackViews;
  int mTrackIndex = 0;
  unsigned mTrackCount = 0;
};

extern CExtrasMenuExt* gExtrasMenuExt;
