/*
 * Runs the extras gallery as one form whose state is the open section plus an item number for each
 * section with frames. Script commands land in static handlers that forward to gExtrasMenuExt;
 * from there OpenSection and StepItem change the state, then refresh the frame, page label, lock
 * picture and file path. Action works on that state: it applies or copies the file at mItemPath,
 * plays a cut-scene in place, or rewrites gUser and hands over to GS_GAME. LoadProperty has to run
 * before Show, because it finds the controls and fills the tables the other steps read.
 */
#include "Interface/ExtrasMenuExt.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "AppSetting.h"
#include "Game.h"
#include "Interface/GameMsgWnd.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "Roliki/BaseRolik.h"
#include "Services.h"
#include "qivcore/DesktopServices.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Trace.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GUIPropertyViewer.h"
#include "qivgame/GameCore.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/ScriptFunctions.h"
#include "qivgame/SoundSystem.h"
#include "qivxml/Xml.h"

CExtrasMenuExt* gExtrasMenuExt = nullptr;

namespace {
constexpr const wchar_t* kSection = L"k_extras";
constexpr const wchar_t* kAmbience = L"AS_Veter_silnyi_out_MM";
constexpr const wchar_t* kMenuMusic = L"MainMenu";
// The copies of pictures and music go into this folder of the player's documents folder.
constexpr const wchar_t* kDocumentsFolder = L"Quillhaven_Ashcoil_XE";

// One row ties a section number to its controls, thumbnail count and text keys, so LoadProperty
// can wire every section in one loop. Frame controls are named mFrame plus a number counted from
// 1: ExtrMExt_BgPuzzle with 4 frames gives ExtrMExt_BgPuzzle1 to ExtrMExt_BgPuzzle4.
struct SSectionInfo {
  unsigned mSection;
  const wchar_t* mButton;
  const wchar_t* mActiveBack;
  const wchar_t* mActiveLabel;
  const wchar_t* mFrame;  // frame name format, null for music
  int mFrames;
  const wchar_t* mTitleKey;
  const wchar_t* mActionKey;
};

// The frame counts also decide where paging wraps and which total the page label shows, so raising
// one needs the matching numbered controls in the form file.
constexpr SSectionInfo kSections[] = {
    {ES_WALLPAPERS, L"ExtrMExt_BtWallpapers", L"ExtrMExt_BgBtActWallpapers", L"ExtrMExt_LblBtActWallpapers",
     L"ExtrMExt_BgWallpaper", 9, L"t_extr_menu_ext_wallpapers", L"t_extr_menu_ext_set"},
    {ES_CONCEPT, L"ExtrMExt_BtConcept", L"ExtrMExt_BgBtActConcept", L"ExtrMExt_LblBtActConcept", L"ExtrMExt_BgConcept",
     13, L"t_extr_menu_ext_concept", L"t_extr_menu_ext_save"},
    {ES_CUTSCENES, L"ExtrMExt_BtVideo", L"ExtrMExt_BgBtActVideo", L"ExtrMExt_LblBtActVideo", L"ExtrMExt_BgVideo", 20,
     L"t_extr_menu_ext_cut_scene", L"t_extr_menu_ext_play"},
    {ES_MUSIC, L"ExtrMExt_BtMusic", L"ExtrMExt_BgBtActMusic", L"ExtrMExt_LblBtActMusic", nullptr, 0,
     L"t_extr_menu_ext_music", L"t_extr_menu_ext_save"},
    {ES_MINIGAMES, L"ExtrMExt_BtMinigames", L"ExtrMExt_BgBtActMinigames", L"ExtrMExt_LblBtActMinigames",
     L"ExtrMExt_BgMinigame", 20, L"t_extr_menu_ext_minigames", L"t_extr_menu_ext_play"},
    {ES_PUZZLES, L"ExtrMExt_BtPuzzles", L"ExtrMExt_BgBtActPuzzles", L"ExtrMExt_LblBtActPuzzles", L"ExtrMExt_BgPuzzle", 4,
     L"t_extr_menu_ext_puzzles", L"t_extr_menu_ext_play"},
};

const SSectionInfo* Info(unsigned section) {
  for (const SSectionInfo& info : kSections)
    if (info.mSection == section) return &info;
  return nullptr;
}

void StartSound(const wchar_t* name, float fade) {
  if (gSoundSys) (void)gSoundSys->Play(name, fade, 0);
}
void StopSound(const wchar_t* name, float fade) {
  if (gSoundSys) gSoundSys->Stop(name, fade);
}

std::wstring PageText(int item, int count) { return std::to_wstring(item) + L"/" + std::to_wstring(count); }
}  // namespace

CExtrasMenuExt::CExtrasMenuExt(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  // Items count from 1. Music gets no entry on purpose, which makes GetItem return 0 for it. This
  // comes before the early return, so the indices are valid even without a script object.
  for (unsigned s : {ES_WALLPAPERS, ES_CONCEPT, ES_CUTSCENES, ES_MINIGAMES, ES_PUZZLES}) mItemIndex[s] = 1;
  if (!core || !core->GetScript()) return;
  qivgame::CScriptFunctions& script = *core->GetScript();
  (void)script.AddCommand(L"ExtrMExt_CloseWindow", &OnClose);
  (void)script.AddCommand(L"ExtrMExt_OpenWallpapers", &OnWallpapers);
  (void)script.AddCommand(L"ExtrMExt_OpenConcept", &OnConcept);
  (void)script.AddCommand(L"ExtrMExt_OpenVideo", &OnVideo);
  (void)script.AddCommand(L"ExtrMExt_OpenMusic", &OnMusic);
  (void)script.AddCommand(L"ExtrMExt_OpenMinigames", &OnMiniGames);
  (void)script.AddCommand(L"ExtrMExt_OpenPuzzles", &OnPuzzles);
  (void)script.AddCommand(L"ExtrMExt_SetSaveEtc", &OnAction);
  (void)script.AddCommand(L"ExtrMExt_NextImg", &OnNext);
  (void)script.AddCommand(L"ExtrMExt_PrevImg", &OnPrev);
  (void)script.AddCommand(L"ExtrMExt_PlayTrack", &OnPlayTrack);
  (void)script.AddCommand(L"ExtrMExt_StopTrack", &OnStopTrack);
}

// Inside a destructor the call resolves to this class's own Release, so a running cut-scene is
// ended and the track views are cleared while the members still exist.
CExtrasMenuExt::~CExtrasMenuExt() { (void)Release(0); }

int CExtrasMenuExt::FrameCount(unsigned section) {
  const SSectionInfo* info = Info(section);
  return info ? info->mFrames : 0;
}

const wchar_t* CExtrasMenuExt::WallpaperSize(int desktopWidth, int desktopHeight) {
  // The height test guards the division; a desktop height of 0 falls through to the 1024x768 name.
  // A 1280x1024 desktop has the ratio 1.25 and gets the same one.
  const bool wide = desktopHeight > 0 && static_cast<double>(desktopWidth) / desktopHeight > 1.33;
  return wide ? L"_1280x800.jpg" : L"_1024x768.jpg";
}

std::wstring CExtrasMenuExt::TrackFileSuffix(const std::wstring& loadName) {
  constexpr std::wstring_view kWord = L"track";
  // The prefix is case-sensitive and something must follow it: "track07" goes on to give "07",
  // while "track" alone and "Track07" give an empty result.
  if (loadName.size() <= kWord.size() || loadName.compare(0, kWord.size(), kWord) != 0) return {};
  std::wstring rest = loadName.substr(kWord.size());
  const bool plain = std::all_of(rest.begin(), rest.end(), [](wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L'-';
  });
  return plain ? rest : std::wstring();
}

// Uses operator[], so asking for an unknown number adds an empty entry to the table and returns
// that. This is why the table is not const and why callers may meet an empty name.
const std::wstring& CExtrasMenuExt::Lookup(std::map<int, std::wstring>& table, int number) { return table[number]; }

qivgame::HRESULT CExtrasMenuExt::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  // Calls CGUIForm directly, past CMenuForm. Its result is kept and returned at the end, unless
  // the music part fails first.
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  // Missing controls are told once by name; the gallery goes on without them.
  std::set<std::wstring> missing;
  // Looks a child up by name and returns null when it is absent. The set lets each missing name
  // into the log once per load, even when it is asked for again.
  auto find = [&](const std::wstring& name) {
    qivgame::CGUIBaseObject* child = GetChild(name);
    if (!child && missing.insert(name).second) QIV_ERROR(L"Extras: no control %s in %s.", name.c_str(), mFormFile.c_str());
    return child;
  };
  mLblTitle = find(L"ExtrMExt_LTitle");
  mBgButtons = find(L"ExtrMExt_BgSubstrateBtns");
  mTopLogo = find(L"ExtrMExt_BgTopLogo");
  if (mTopLogo) mTopLogo->SetPosition3D({60, 0, 312});
  mBtnMenu = find(L"ExtrMExt_BtMenu");
  mBtnAction = find(L"ExtrMExt_BtSetSaveEtc");
  mBgPage = find(L"ExtrMExt_BgSubstratePage");
  mLblPage = find(L"ExtrMExt_LPage");
  for (const SSectionInfo& info : kSections) {
    mSectionControls[info.mSection] = {find(info.mButton), find(info.mActiveBack), find(info.mActiveLabel)};
    if (!info.mFrame) continue;
    std::vector<qivgame::CGUIBaseObject*>& frames = mFrames[info.mSection];
    frames.clear();
    // A missing frame is stored as null instead of being skipped, so that index n - 1 still
    // belongs to item n.
    for (int n = 1; n <= info.mFrames; ++n) frames.push_back(find(info.mFrame + std::to_wstring(n)));
  }
  mLock = find(L"ExtrMExt_BgLock");

  // Emptied first, because the loop below only adds or overwrites entries and names from an
  // earlier load would otherwise stay.
  mCutscenes.clear();
  mMiniGames.clear();
  mPuzzles.clear();
  TiXmlElement* component = element ? element->FirstChildElement("Component") : nullptr;
  if (component) {
    // Reads one group of numbered names into a map. An entry lacking either attribute is passed
    // over, and when two entries share a number the later one wins. An absent group leaves its map
    // empty.
    auto table = [&](const char* sectionName, const wchar_t* entryName, const wchar_t* nameAttribute,
                     std::map<int, std::wstring>& out) {
      TiXmlElement* group = component->FirstChildElement(sectionName);
      if (!group) return;
      for (TiXmlElement* e = qivxml::FirstChild(group, entryName); e; e = qivxml::NextSibling(e, entryName)) {
        int number = 0;
        std::wstring name;
        if (qivxml::GetAttribute(e, L"Number", number) && qivxml::GetAttribute(e, nameAttribute, name)) out[number] = name;
      }
    };
    table("Cutscenes", L"Cutscene", L"NameCutscene", mCutscenes);
    table("Minigames", L"Minigame", L"NameMinigame", mMiniGames);
    table("Puzzles", L"Puzzle", L"PuzzleFileName", mPuzzles);
  }
  for (const SSectionInfo& info : kSections) {
    // Without a text manager the maps stay unfilled, and SetSection then shows empty captions,
    // since its lookup by operator[] creates an empty string.
    if (gTextManager) {
      mTitles[info.mSection] = Text(kSection, info.mTitleKey);
      mActionTexts[info.mSection] = Text(kSection, info.mActionKey);
    }
  }
  mFolders = {{ES_WALLPAPERS, L"DataLoc/Wallpapers/"}, {ES_CONCEPT, L"DataLoc/Concept/"}, {ES_MUSIC, L"DataLoc/Sounds/Music/"}};
  mPrefixes = {{ES_WALLPAPERS, L"Zelquax_wallpaper_"}, {ES_CONCEPT, L"Zelquax_Concept_"}, {ES_MUSIC, L"Zelqua_Music_"}};

  // A failure here ends the load before the form is hidden and before ReInit has placed the
  // controls for the screen size.
  if (!LoadMusic(component)) {
    QIV_ERROR(L"No load _prbProgressMusic in ExtrasMenuExt.");
    return qivcore::E_FAIL;
  }
  SetVisible(0);
  (void)ReInit();
  return result;
}

// Fits the side column and the logo to the screen. Controls are moved by the difference between
// the new and the previous offset, so calling this again at the same size moves nothing. For
// example w = 1280 gives mOffsetX = -64, and the first call shifts the column by -64; a second
// call shifts it by 0.
qivgame::HRESULT CExtrasMenuExt::ReInit() {
  const float kx = gRenderSys ? gRenderSys->GetWideKoefX() : 1.0f;
  const float ky = gRenderSys ? gRenderSys->GetWideKoefY() : 1.0f;
  const float w = std::min(gGraphicsWidth, kx * g2DWidth);
  const float h = std::min(gGraphicsHeight, ky * g2DHeight);
  mPrevOffsetZ = mOffsetZ;
  mOffsetZ = (h - 768) * -0.25f;
  mPrevOffsetX = mOffsetX;
  mOffsetX = (w - 1024) * -0.25f;
  std::vector<qivgame::CGUIBaseObject*> column = {mBgButtons, mBtnMenu};
  for (const auto& [section, controls] : mSectionControls)
    column.insert(column.end(), {controls.mButton, controls.mActiveBack, controls.mActiveLabel});
  for (qivgame::CGUIBaseObject* control : column)
    if (control) control->AddPositionX3D(mOffsetX - mPrevOffsetX);
  if (mTopLogo) {
    // The sign is reversed against the column's shift: h = 960 gives mOffsetZ = -48, and starting
    // from 0 the logo moves by +48.
    mTopLogo->AddPositionZ3D(mPrevOffsetZ - mOffsetZ);
    // Scales linearly with the height: 0.7 at 768 and 1.0 at 960.
    const float s = 0.7f + 0.3f * (h - 768) / 192;
    mTopLogo->SetScaleX(s);
    mTopLogo->SetScaleZ(s);
  }
  return qivgame::CGUIForm::ReInit();
}

int CExtrasMenuExt::GetItem(unsigned section) const {
  const auto it = mItemIndex.find(section);
  return it == mItemIndex.end() ? 0 : it->second;
}

// Works on the section's current item only. To page, hide with the old item number, change it,
// then show with the new one; changing the number first would leave the old frame on screen. Item
// 0 and numbers past the last frame are ignored.
void CExtrasMenuExt::ShowFrame(unsigned section, bool visible) {
  const auto frames = mFrames.find(section);
  if (frames == mFrames.end()) return;
  const int item = GetItem(section);
  if (item >= 1 && item <= static_cast<int>(frames->second.size())) ShowChild(frames->second[item - 1], visible);
}

void CExtrasMenuExt::UpdatePage() {
  if (mLblPage) mLblPage->SetText(mSection == ES_MUSIC ? std::wstring() : PageText(GetItem(mSection), FrameCount(mSection)));
}

// Wallpapers, concept pictures and music fall to the default and are open from the start. A number
// without a table entry is looked up as an empty name.
bool CExtrasMenuExt::IsLocked(unsigned section, int item) {
  switch (section) {
    case ES_CUTSCENES: return !gUser.IsRolikSeen(Lookup(mCutscenes, item));
    case ES_MINIGAMES: return !gUser.IsMiniGameFinished(Lookup(mMiniGames, item));
    // Each puzzle costs ten more than the one before: puzzle 3 opens once mGhostsMax reaches 30
    // and is still locked at 29.
    case ES_PUZZLES: return gUser.mGhostsMax < item * 10;
    default: return false;
  }
}

void CExtrasMenuExt::UpdateLock() { ShowChild(mLock, IsLocked(mSection, GetItem(mSection))); }

void CExtrasMenuExt::Show(int) {
  mSection = ES_WALLPAPERS;
  // Every section starts as a plain button: the one chosen at the last visit shows no active caption.
  for (const auto& [section, controls] : mSectionControls) {
    ShowChild(controls.mButton, true);
    ShowChild(controls.mActiveBack, false);
    ShowChild(controls.mActiveLabel, false);
  }
  if (mBtnMenu) mBtnMenu->SetText(Text(kSection, L"t_extr_menu_ext_menu"));
  ShowChild(mActiveButtons[1], false);
  // Must come before the reset to 1 below, because ShowFrame finds the frame to hide through the
  // item number still in force.
  for (const auto& [section, frames] : mFrames) ShowFrame(section, false);
  for (auto& [section, item] : mItemIndex) item = 1;
  ResetMusic();
  // Called while the form is normally still hidden, so OpenSection takes it as the first opening
  // and does not start the menu music; SetVisible comes last for that reason.
  OpenSection(ES_WALLPAPERS);
  gUser.mExtrasPlay = 1;
  SetVisible(1);
}

// Takes down the section being left and sets the captions of the new one. It relies on mSection
// and mActiveButtons still describing the old section on entry; OpenSection fills in the new
// buttons afterwards.
void CExtrasMenuExt::SetSection(unsigned section) {
  for (const auto& [s, frames] : mFrames) ShowFrame(s, false);
  if (mLblPage) mLblPage->SetText(L"");
  StopCurrentTrack();
  // The section left shows its button again, and its button's caption alone: its active label goes.
  if (const auto left = mSectionControls.find(mSection); left != mSectionControls.end() && left->first != section) {
    ShowChild(left->second.mActiveLabel, false);
  }
  mSection = section;
  // Slot 0 is the plain button of the section last opened and slot 1 its active background, so the
  // first comes back and the second goes.
  ShowChild(mActiveButtons[0], true);
  ShowChild(mActiveButtons[1], false);
  if (mLblTitle) mLblTitle->SetText(mTitles[section]);
  if (mBtnAction) mBtnAction->SetText(mActionTexts[section]);
}

void CExtrasMenuExt::OpenSection(unsigned section) {
  const bool change = GetVisible() != 0;
  if (change) StartSound(kMenuMusic, 0.0f);
  SetSection(section);
  const SSectionControls& controls = mSectionControls[section];
  // Has to follow SetSection, which shows the previous plain button again. When the open section
  // is chosen a second time both are the same control, and the other order would leave it visible.
  ShowChild(controls.mButton, false);
  ShowChild(controls.mActiveBack, true);
  ShowChild(controls.mActiveLabel, true);
  mActiveButtons = {controls.mButton, controls.mActiveBack};
  ShowChild(mBgPage, true);
  ShowChild(mLblPage, true);
  if (section == ES_MUSIC) {
    RebuildTrackList();
  } else {
    ShowFrame(section, true);
  }
  UpdatePage();
  UpdateLock();
  // Needs the new mSection and item, and for music the current track, so it runs after both are
  // settled.
  BuildItemPath();
  qivcore::TraceEvent("extras_section", std::to_wstring(section));
}

void CExtrasMenuExt::StepItem(int delta) {
  if (mSection == ES_MUSIC) {
    mTrackIndex += delta;
    // The index goes in by reference, so PlayTrackIndex can correct mTrackIndex itself; no
    // wrapping is done here.
    PlayTrackIndex(mTrackIndex);
    return;
  }
  const int count = FrameCount(mSection);
  if (count <= 0) return;
  ShowFrame(mSection, false);
  // A reference into the map, so the ShowFrame call below already sees the new number. With 9
  // wallpapers, next from 9 gives 10 and wraps to 1, and previous from 1 gives 0 and wraps to 9.
  int& item = mItemIndex[mSection];
  item += delta;
  if (item > count) item = 1;
  if (item < 1) item = count;
  ShowFrame(mSection, true);
  UpdatePage();
  UpdateLock();
  BuildItemPath();
  qivcore::TraceEvent("extras_item", std::to_wstring(mSection), PageText(item, count));
}

// Rebuilds the full path of the file that Action will use. It stays empty for sections without
// files and for music without a usable track, and SaveToDocuments treats empty as a failure.
void CExtrasMenuExt::BuildItemPath() {
  mItemPath.clear();
  if (mSection != ES_WALLPAPERS && mSection != ES_CONCEPT && mSection != ES_MUSIC) return;
  std::wstring file;
  if (mSection == ES_WALLPAPERS) {
    // One fixed zero is enough because the section has 9 items. Item 3 on a wide desktop gives
    // DataLoc/Wallpapers/Zelquax_wallpaper_03_1280x800.jpg.
    file = L"0" + std::to_wstring(GetItem(ES_WALLPAPERS)) + WallpaperSize(gDesktopWidth, gDesktopHeight);
  } else if (mSection == ES_CONCEPT) {
    const int n = GetItem(ES_CONCEPT);
    // Pads to two digits: 7 becomes 07.jpg and 12 becomes 12.jpg.
    file = (n < 10 ? L"0" : L"") + std::to_wstring(n) + L".jpg";
  } else {
    if (!mCurrentTrack) return;
    const std::wstring suffix = TrackFileSuffix(mCurrentTrack->mLoadName);
    if (suffix.empty()) {
      QIV_ERROR(L"Extras: the track name %s is not of the form track<number>; it has no music file.",
                mCurrentTrack->mLoadName.c_str());
      return;
    }
    file = suffix + L".ogg";
  }
  std::error_code ec;
  // The error_code form does not throw on a failed query; it returns an empty path, and the result
  // is then a relative one.
  const std::filesystem::path current = std::filesystem::current_path(ec);
  mItemPath = (current / (mFolders[mSection] + mPrefixes[mSection] + file)).wstring();
}

void CExtrasMenuExt::ShowMessage(const wchar_t* title, const std::wstring& message) const {
  qivcore::TraceEvent("extras_message", message);
  if (gGameMsgWnd) gGameMsgWnd->ShowText(title, message, 0);
}

bool CExtrasMenuExt::SaveToDocuments() const {
  if (mItemPath.empty()) return false;
  const std::wstring documents = qivcore::GetDocumentsFolder();
  if (documents.empty()) {
    QIV_ERROR(L"Extras: no documents folder is known; %s was not saved.", mItemPath.c_str());
    return false;
  }
  const std::filesystem::path folder = std::filesystem::path(documents) / kDocumentsFolder;
  if (!qivcore::CreateFolder(folder.wstring())) {
    QIV_ERROR(L"Extras: cannot create the folder %s.", folder.wstring().c_str());
    return false;
  }
  // The copy is named after the source file alone; a copy made before stays as it is.
  const std::filesystem::path target = folder / std::filesystem::path(mItemPath).filename();
  std::error_code ec;
  // symlink_status looks at the entry itself, so a symbolic link of that name does not count as a
  // saved copy. A missing target is the usual case and simply leads on to the copy.
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(target, ec))) return true;
  if (!qivcore::CopyFileNoOverwrite(mItemPath, target.wstring())) return false;
  qivcore::TraceEvent("extras_saved", target.filename().wstring());
  return true;
}

void CExtrasMenuExt::Action() {
  const int item = GetItem(mSection);
  switch (mSection) {
    case ES_WALLPAPERS: {
      // The path is tested first so that an empty one is never handed to the desktop call; the
      // player then gets the failure message.
      const bool applied = !mItemPath.empty() && qivcore::SetDesktopWallpaper(mItemPath);
      // A copy goes to the documents folder as well; the message tells of the desktop.
      (void)SaveToDocuments();
      if (applied) ShowMessage(L"t_gmsgwnd_title_confirm", L"t_gmsgwnd_msg_wallpaper_on_desctop");
      else ShowMessage(L"t_gmsgwnd_title_caution", L"t_gmsgwnd_msg_wallpaper_failed");
      break;
    }
    case ES_CONCEPT:
    case ES_MUSIC:
      if (SaveToDocuments()) ShowMessage(L"t_gmsgwnd_title_confirm", L"t_gmsgwnd_msg_save_in_mdoc_suc");
      else ShowMessage(L"t_gmsgwnd_title_caution", L"t_gmsgwnd_msg_save_in_mdoc_failed");
      break;
    case ES_CUTSCENES:
      if (!IsLocked(ES_CUTSCENES, item)) PlayRolik();
      else ShowMessage(L"t_gmsgwnd_title_caution", L"t_gmsgwnd_msg_video_not_available");
      break;
    case ES_MINIGAMES:
      if (!IsLocked(ES_MINIGAMES, item)) StartReplay(Lookup(mMiniGames, item));
      else ShowMessage(L"t_gmsgwnd_title_caution", L"t_gmsgwnd_msg_mg_after_end_mg");
      break;
    case ES_PUZZLES:
      if (!IsLocked(ES_PUZZLES, item)) StartReplay(Lookup(mPuzzles, item));
      else ShowMessage(L"t_gmsgwnd_title_caution", L"t_gmsgwnd_msg_collect_" + std::to_wstring(item * 10) + L"_ghostly");
      break;
    default:
      break;
  }
}

// Plays the current cut-scene inside the gallery. The flag and volume are set on the shared
// gRoliki object before loading, so every way out has to reset them: the load failure does it by
// hand, the others through EndRolik.
void CExtrasMenuExt::PlayRolik() {
  const std::wstring& name = Lookup(mCutscenes, GetItem(ES_CUTSCENES));
  const auto it = gRoliki.find(name);
  if (it == gRoliki.end() || !it->second) {
    QIV_ERROR(L"Extras: no cut-scene %s.", name.c_str());
    return;
  }
  CBaseRolik* rolik = it->second;
  StopSound(kAmbience, 1.0f);
  StopSound(kMenuMusic, 1.0f);
  rolik->mExtrasFlag = 1;
  rolik->mVolumeAmbienBack = 1.0f;
  const int loaded = rolik->IsLoaded() ? rolik->Load(3) : rolik->LoadFromFile(3);
  if (loaded <= 0) {
    QIV_ERROR(L"Load rolik %s", name.c_str());
    rolik->mExtrasFlag = 0;
    rolik->mVolumeAmbienBack = 0;
    StartSound(kMenuMusic, 0.0f);
    return;
  }
  if (rolik->Start() < 0) {
    QIV_ERROR(L"Start rolik %s", name.c_str());
    // Set before EndRolik so that it has something to reset and unload; the load has already
    // succeeded at this point. mRolikRunning was not set yet.
    mPlayingRolik = rolik;
    EndRolik();
    return;
  }
  mPlayingRolik = rolik;
  mRolikRunning = true;
  qivcore::TraceEvent("extras_rolik", name);
}

// Shared end for a finished, skipped, failed or released cut-scene. The object belongs to gRoliki,
// so it is unloaded and forgotten, not deleted. The menu music comes back even when nothing was
// playing.
void CExtrasMenuExt::EndRolik() {
  if (mPlayingRolik) {
    mPlayingRolik->mExtrasFlag = 0;
    mPlayingRolik->mVolumeAmbienBack = 0;
    (void)mPlayingRolik->UnLoad(3);
  }
  mRolikRunning = false;
  mPlayingRolik = nullptr;
  StartSound(kMenuMusic, 0.0f);
}

void CExtrasMenuExt::UpdateRolik(float dt, qivgame::CMouseCursor* cursor) {
  if (!mPlayingRolik) {
    mRolikRunning = false;
    return;
  }
  (void)mPlayingRolik->Update(dt, cursor);
  // Key 27 is Escape. The name is traced before EndRolik, which sets mPlayingRolik to null.
  if (mPlayingRolik->MarkSeen() || KeyPressed(27)) {
    qivcore::TraceEvent("extras_rolik_end", mPlayingRolik->GetName());
    EndRolik();
  }
}

void CExtrasMenuExt::StartReplay(const std::wstring& backName) {
  if (backName.empty()) return;
  StopCurrentTrack();
  // The backup must be taken before any field below changes, or the replay's step and names would
  // end up in it.
  gUserBackup = gUser;
  gNextGameState = GS_GAME;
  gUser.mStepName = L"Step_007";
  gUser.mExtrasBackName = backName;
  // The replay plays on this copy with the replay step's episode fresh from its file: the player's place in
  // the story (kept in the backup) neither leaks into the replay nor makes its episode count as finished.
  if (gLogic) {
    // The episode fields are replaced only when the step is found and names a known episode;
    // otherwise the player's own values stay in the copy. The loop does not stop at a match, so
    // with several the last one counts.
    for (const SLogicStep& step : gLogic->GetSteps()) {
      const SEpisodeInfo* info = step.mNameStep == gUser.mStepName ? gLogic->FindEpisode(step.mValue) : nullptr;
      if (!info) continue;
      gUser.mEpisodeName = info->mName;
      gUser.mEpisodeState = info->mState;
      gUser.mBackSaveInfos.clear();
      gUser.mPredmets.clear();
    }
  }
  SetVisible(0);
  qivcore::TraceEvent("extras_replay", backName);
}

void CExtrasMenuExt::Close() {
  // From a running game both menu sounds fade out; from any other state they are started again for
  // the menu underneath.
  if (gGameState == GS_GAME) {
    StopSound(kAmbience, 1.0f);
    StopSound(kMenuMusic, 1.0f);
  } else {
    StartSound(kAmbience, 1.0f);
    StartSound(kMenuMusic, 0.0f);
  }
  StopCurrentTrack();
  gUser.mExtrasPlay = 0;
  SetVisible(0);
}

// Unlike Close, this leaves the ambience and the menu music alone, and adds the form state reset
// and the closing sound.
void CExtrasMenuExt::Hide() {
  ClearState();
  PlaySound(L"I_Zakrytie_okna");
  StopCurrentTrack();
  gUser.mExtrasPlay = 0;
  SetVisible(0);
}

qivgame::HRESULT CExtrasMenuExt::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (!GetVisible()) return 0;
  // While the message window is up it takes the whole frame: the gallery's buttons, cut-scene and
  // music get no update, and Escape cannot close the gallery behind it.
  if (gGameMsgWnd && gGameMsgWnd->GetVisible()) return gGameMsgWnd->Update(dt, cursor);
  // The track templates are children of this form, so they are hidden around the form's own pass
  // and shown again for the music code.
  ShowTemplates(false);
  (void)qivgame::CGUIForm::Update(dt, cursor);
  ShowTemplates(true);
  // A button handled in the form update may have closed the gallery or begun a replay, so
  // visibility is asked again.
  if (!GetVisible()) return 0;
  if (mRolikRunning) {
    UpdateRolik(dt, cursor);
    // Returning here keeps the Escape that ends a cut-scene from also closing the gallery in the
    // same frame.
    return 0;
  }
  if (KeyPressed(27)) {
    Close();
    return 0;
  }
  if (mSection == ES_MUSIC) UpdateMusic(dt, cursor);
  return 0;
}

// Draws from back to front: the form, then the cut-scene or the music list, then the message
// window over both.
qivgame::HRESULT CExtrasMenuExt::Render() {
  if (!GetVisible()) return 0;
  ShowTemplates(false);
  (void)qivgame::CGUIForm::Render();
  ShowTemplates(true);
  if (mRolikRunning && mPlayingRolik) (void)mPlayingRolik->Render();
  else if (mSection == ES_MUSIC) RenderMusic();
  if (gGameMsgWnd && gGameMsgWnd->GetVisible()) (void)gGameMsgWnd->Render();
  return 0;
}

// Ends the cut-scene first, while its pointer is still set, then drops the track views and the
// tracks.
qivgame::HRESULT CExtrasMenuExt::Release(int flags) {
  if (mRolikRunning) EndRolik();
  ClearTrackViews();
  mTrackSpline.reset();
  mProgressBar.reset();
  // Both point at tracks of this gallery, so they are nulled before the map that holds the tracks
  // is emptied.
  mCurrentTrack = mPreviousTrack = nullptr;
  mTracks.clear();
  return qivgame::CGUIForm::Release(flags);
}

// ---- commands ----
void CExtrasMenuExt::OnClose(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->Close();
}
void CExtrasMenuExt::OnWallpapers(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->OpenSection(ES_WALLPAPERS);
}
void CExtrasMenuExt::OnConcept(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->OpenSection(ES_CONCEPT);
}
void CExtrasMenuExt::OnVideo(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->OpenSection(ES_CUTSCENES);
}
void CExtrasMenuExt::OnMusic(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->OpenSection(ES_MUSIC);
}
void CExtrasMenuExt::OnMiniGames(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->OpenSection(ES_MINIGAMES);
}
void CExtrasMenuExt::OnPuzzles(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->OpenSection(ES_PUZZLES);
}
void CExtrasMenuExt::OnAction(qivgame::CGUIBaseObject*) {
  // Ignored while a cut-scene runs, so a second one cannot start over it and replace mPlayingRolik
  // before the first is unloaded.
  if (gExtrasMenuExt && !gExtrasMenuExt->mRolikRunning) gExtrasMenuExt->Action();
}
void CExtrasMenuExt::OnNext(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->StepItem(1);
}
void CExtrasMenuExt::OnPrev(qivgame::CGUIBaseObject*) {
  if (gExtrasMenuExt) gExtrasMenuExt->StepItem(-1);
}
