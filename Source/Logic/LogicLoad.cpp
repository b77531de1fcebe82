// The story logic's loaders: the step list, the level and region lists with the shared region form, the
// mini-game frames, the cut-scene list, the dialogs and the episode templates with their episode files.
#include <tinyxml.h>

#include <algorithm>

#include "Levels/BaseLevel.h"
#include "Levels/BaseRegion.h"
#include "LoadProgress.h"
#include "Logic/ActionLoader.h"
#include "Logic/Logic.h"
#include "Logic/SceneFactory.h"
#include "Logic/StoryNames.h"
#include "MiniGame/BaseMiniGame.h"
#include "Roliki/BaseRolik.h"
#include "Services.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivgame/DialogManager.h"
#include "qivgame/GUIForm.h"
#include "qivxml/Xml.h"

namespace {
// Reads the story's XML lists and builds from them the steps, scenes, frames, cut-scenes, dialogs
// and episode templates. Each loader drops its earlier result before reading, and returns 0 when
// its own list or form cannot be loaded, or, where it reports progress, when the loading screen
// asks to stop. Entries without a needed attribute are passed over. Scene objects go into the
// global lists, which CLogic releases. Episodes run deepest: LoadEpisodes opens the list,
// ParseLogic walks it, and LoadEpisodeFile calls itself for included files, merging them into one
// SEpisodeInfo.
constexpr size_t kMaxIncludeDepth = 8;

// One loading step; false when the loading screen asks to stop.
bool ProgressStep() { return !gLoadProgress || gLoadProgress->Update(0) != 0; }

// The kind comes from the element's own name. LST_MAP is 0, so an unknown element has to be told
// apart by -1, which LoadSteps skips.
int StepType(const TiXmlElement* element) {
  if (qivxml::NameIs(element, L"Rolik")) return LST_ROLIK;
  if (qivxml::NameIs(element, L"Level")) return LST_LEVEL;
  if (qivxml::NameIs(element, L"Map")) return LST_MAP;
  if (qivxml::NameIs(element, L"MiniGame")) return LST_MINIGAME;
  return -1;
}

// End and Beg children: End counters are never negative, Beg flags are 0 or 1.
int ReadEnd(const TiXmlElement* parent, int fallback) {
  const TiXmlElement* e = qivxml::FirstChild(parent, L"End");
  // The fallback serves only a missing End element. With a fallback of 4, no End gives 4, an End
  // without a Value gives 0, and Value="-2" also gives 0.
  if (!e) return fallback;
  const int v = qivxml::AttributeInt(e, L"Value", 0);
  return v < 0 ? 0 : v;
}
int ReadBeg(const TiXmlElement* parent) {
  const TiXmlElement* e = qivxml::FirstChild(parent, L"Beg");
  // Any non-zero Value counts as set, so 5 and -1 both give 1; a missing Beg gives 0.
  return e && qivxml::AttributeInt(e, L"Value", 0) != 0 ? 1 : 0;
}

// Loads the scene list of one kind; the factory makes each object, the scene reads its main file.
template <typename TScene, typename TFactory>
int LoadSceneList(const wchar_t* listFile, const wchar_t* root, const wchar_t* element, const wchar_t* folder,
                  std::vector<TScene*>& list, TFactory factory, const wchar_t* noFile, const wchar_t* noRoot,
                  const wchar_t* failed) {
  // The old scenes are deleted before the file is opened, so a failed load leaves the list empty
  // or partly filled with new scenes, not with the old ones.
  for (TScene* scene : list) delete scene;
  list.clear();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, listFile)) {
    QIV_ERROR(noFile);
    return 0;
  }
  const TiXmlElement* top = qivxml::FirstChild(&doc, root);
  if (!top) {
    QIV_ERROR(noRoot);
    return 0;
  }
  for (const TiXmlElement* e = qivxml::FirstChild(top, element); e; e = qivxml::NextSibling(e, element)) {
    std::wstring xml;
    if (!qivxml::GetAttribute(e, L"Xml", xml)) continue;
    // The name is joined to the folder below, so it is tested first; a refused entry is logged and
    // skipped without ending the load.
    if (!IsSafeDataName(xml)) {
      QIV_ERROR(L"Refused scene file name %s", xml);
      continue;
    }
    TScene* scene = factory(xml);
    // A null from the factory only skips the entry, whereas a scene that cannot read its main file
    // aborts start-up.
    if (!scene) continue;
    if (!scene->LoadBack(std::wstring(folder) + xml)) {
      QIV_ERROR(failed, xml);
      // The scene is not in the list yet, so nothing else would free it.
      delete scene;
      return 0;
    }
    // The file name as written in the list becomes the scene's name, which for regions is what
    // FindRegion compares.
    scene->SetName(xml);
    list.push_back(scene);
    // The scene is already in the list when a stop is asked for, so the usual release frees it.
    if (!ProgressStep()) return 0;
  }
  return 1;
}
}  // namespace

int CLogic::LoadSteps(const std::wstring& path) {
  mStepList.clear();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, path)) {
    QIV_ERROR(L"Load file xml %s info steps logic.", path);
    return 0;
  }
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"Steps");
  // A document without Steps is accepted as a story with no steps; only an unreadable file fails.
  if (!root) return 1;
  for (const TiXmlElement* e = qivxml::FirstChild(root); e; e = qivxml::NextSibling(e)) {
    const int type = StepType(e);
    if (type < 0) continue;
    SLogicStep step;
    step.mType = type;
    // The profile finds the player's place by this name, so a step without one is left out. The
    // other attributes are optional and stay empty.
    if (!qivxml::GetAttribute(e, L"NameStep", step.mNameStep)) continue;
    qivxml::GetAttribute(e, L"Name", step.mName);
    qivxml::GetAttribute(e, L"NameState", step.mNameState);
    qivxml::GetAttribute(e, L"Value", step.mValue);
    qivxml::GetAttribute(e, L"Value2", step.mValue2);
    (void)CheckProfileName(L"Step", step.mNameStep, kProfileLongName);
    // File order is kept because mStep is an index into this list.
    mStepList.push_back(std::move(step));
  }
  return 1;
}

int CLogic::LoadLevels() {
  return LoadSceneList<CBaseLevel>(L"Data\\Level\\Levels.xml", L"Levels", L"Level", L"Data\\Level\\", gLevels,
                                   CreateLevel, L"No load file for info levels.", L"No find teg levels.",
                                   L"Load level %s");
}

int CLogic::LoadRegions() {
  // The shared form is replaced and loaded before any region is created, and a form that fails to
  // load ends the call before the region list is read. The failed form stays in gRegionForm, to be
  // freed with the scenes.
  delete gRegionForm;
  gRegionForm = new qivgame::CGUIForm(gGameCore, nullptr);
  if (gRegionForm->Load(L"Data\\Regions\\FormRegion.xml", 3, 0) < 0) {
    QIV_ERROR(L"Load form for regions");
    return 0;
  }
  return LoadSceneList<CBaseRegion>(L"Data\\Regions\\Regions.xml", L"Regions", L"Region", L"Data\\Regions\\",
                                    gRegions, CreateRegion, L"No load file for info regions.",
                                    L"No find teg Regions.", L"Load region %s");
}

int CLogic::LoadMiniGames() {
  // This also clears mMiniGame, which could otherwise point at a deleted frame.
  DeleteMiniGames();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, L"Data\\MiniGame\\MiniGames.xml")) {
    QIV_ERROR(L"No load file for info mini games.");
    return 0;
  }
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"MiniGame");
  if (!root) {
    QIV_ERROR(L"No find teg MiniGame.");
    return 0;
  }
  for (const TiXmlElement* e = qivxml::FirstChild(root, L"Game"); e; e = qivxml::NextSibling(e, L"Game")) {
    std::wstring name;
    if (!qivxml::GetAttribute(e, L"Name", name)) continue;
    auto* game = new (std::nothrow) CBaseMiniGame(gGameCore);
    if (!game) continue;
    // The frame is found by the name of its element; Opens="click" keeps what it opens shut until clicked.
    game->SetName(name);
    game->SetOpensOnClick(qivxml::AttributeText(e, L"Opens") == L"click");
    // The frame joins the list before Init, so one that fails to initialise is still owned and is
    // released by DeleteMiniGames.
    gMiniGames.push_back(game);
    if (game->Init(8) < 0) {
      QIV_ERROR(L"Init mini game %s", name);
      return 0;
    }
    if (!ProgressStep()) return 0;
  }
  return 1;
}

int CLogic::LoadRoliki() {
  // Besides emptying the map, this clears the two pointers that borrow from it.
  DeleteRoliki();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, L"Data\\Roliki\\Roliki.xml")) {
    QIV_ERROR(L"No load file for info roliki.");
    return 0;
  }
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"Roliki");
  if (!root) {
    QIV_ERROR(L"No find teg Roliki.");
    return 0;
  }
  for (const TiXmlElement* e = qivxml::FirstChild(root, L"Rolik"); e; e = qivxml::NextSibling(e, L"Rolik")) {
    const std::wstring name = qivxml::AttributeText(e, L"Name");
    const std::wstring file = qivxml::AttributeText(e, L"File");
    if (name.empty() || file.empty()) continue;
    if (!IsSafeDataName(file)) {
      QIV_ERROR(L"Refused cut-scene file name %s", file);
      continue;
    }
    // The first cut-scene of a name is kept. Testing before the allocation matters, as emplace
    // would refuse a duplicate and leave the new object without an owner.
    if (gRoliki.count(name)) continue;
    (void)CheckProfileName(L"Cut-scene", name, kProfileLongName);
    auto* rolik = new (std::nothrow) CBaseRolik(gGameCore, name, file);
    if (!rolik) continue;
    rolik->SetName(name);
    gRoliki.emplace(name, rolik);
  }
  return 1;
}

int CLogic::LoadDialogs() {
  delete gDialogManager;
  gDialogManager = new qivgame::CDialogManager(gGameCore);
  // A negative result means failure; the manager then stays in gDialogManager and is freed by
  // ClearAll or by the next call.
  if (gDialogManager->Load(L"Data\\Interface\\GPDialogs.xml", 3) < 0) {
    QIV_ERROR(L"No load dialog for gamepanel personages.");
    return 0;
  }
  return 1;
}

int CLogic::LoadEpisodes(const std::wstring& path) {
  mEpisodes.clear();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, path)) {
    QIV_ERROR(L"Load file xml %s info sadanies.", path);
    return 0;
  }
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"Logic");
  if (!root) return 1;
  return ParseLogic(root);
}

int CLogic::ParseLogic(const TiXmlElement* root) {
  if (!root) return 0;
  mEpisodes.clear();
  // The include budget is set once here, not per episode, so all episodes of the list draw on the
  // same 1000.
  mIncludesLeft = kMaxStoryIncludes;
  SEpisodeInfo info;
  if (!ProgressStep()) return 0;
  const TiXmlElement* episodes = qivxml::FirstChild(root, L"Episodes");
  if (!episodes) return 1;
  for (const TiXmlElement* e = qivxml::FirstChild(episodes, L"Episode"); e;
       e = qivxml::NextSibling(e, L"Episode")) {
    std::wstring file;
    if (!qivxml::GetAttribute(e, L"XML", file)) continue;
    // A fresh record for each file keeps Backs and names of the previous episode out of this one.
    info = SEpisodeInfo();
    if (!LoadEpisodeFile(file, &info, 1)) QIV_ERROR(L"Load episodes from file xml %s", file);
    // A file that fails leaves no Backs behind, so this test drops it and loading goes on with the
    // next. When two episodes share a name, emplace keeps the first.
    if (!info.mState.mBackCounters.empty() && !info.mName.empty()) mEpisodes.emplace(info.mName, info);
    if (!ProgressStep()) return 0;
  }
  return 1;
}

int CLogic::LoadEpisodeFile(const std::wstring& file, SEpisodeInfo* target, int top) {
  if (!target) return 0;
  if (!IsSafeDataName(file)) {
    QIV_ERROR(L"Refused episode file name %s", file);
    return 0;
  }
  const std::wstring path = L"DataLoc\\Episodes\\" + file;
  // Every include the story asks for takes one of its budget, read or refused, so that no file of includes
  // can keep the loading (or its log) going.
  if (top != 1) {
    if (mIncludesLeft <= 0) {
      // The message appears once: the first include past the limit finds 0, logs and sets -1, and
      // later ones return silently.
      if (mIncludesLeft == 0) QIV_ERROR(L"Episode file %s not read: the story's %i includes are used up", file, kMaxStoryIncludes);
      mIncludesLeft = -1;
      return 0;
    }
    --mIncludesLeft;
  }
  // An include chain that comes back to a file on it, or grows without end, is refused.
  const bool onStack = std::any_of(mIncludeStack.begin(), mIncludeStack.end(),
                                   [&](const std::wstring& f) { return qivcore::EqualsNoCase(f, file); });
  if (onStack) {
    QIV_ERROR(L"Episode file %s includes itself", file);
    return 0;
  }
  // The stack holds the files above this one, so a chain may be eight files long: the listed file
  // and seven nested includes. A ninth finds eight entries and is refused.
  if (mIncludeStack.size() >= kMaxIncludeDepth) {
    QIV_ERROR(L"Episode file %s: includes nested too deep", file);
    return 0;
  }
  if (top == 1) {
    // The list of files read starts anew with each listed file, so two episodes may include the
    // same file, but one episode takes it only once.
    mEpisodeFiles.clear();
  } else {
    const bool read = std::any_of(mEpisodeFiles.begin(), mEpisodeFiles.end(),
                                  [&](const std::wstring& f) { return qivcore::EqualsNoCase(f, file); });
    if (read) {
      QIV_WARN(L"Episode file %s is included again; it is read once", file);
      return 0;
    }
  }
  // Noted before the file is opened, so an include that cannot be read is not tried again for the
  // same episode.
  mEpisodeFiles.push_back(file);
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, path)) {
    QIV_ERROR(L"Load episodes file %s", path);
    return 0;
  }
  const TiXmlElement* root = qivxml::FirstChild(&doc);
  if (!root) return 0;
  SEpisodeState& state = target->mState;
  if (top == 1) {
    state.Reset();
    target->mFirstBack.clear();
    std::wstring name;
    // Leaving here keeps the record without Backs, so ParseLogic does not store an unnamed
    // episode.
    if (!qivxml::GetAttribute(root, L"Name", name)) return 0;
    target->mName = state.mName = name;
    (void)CheckProfileName(L"Episode", name, kProfileLongName);
    state.mEnd = 0;
  }
  // An included file runs this too and shares the state: with 5 from the listed file, an include
  // without End keeps 5, while one with End 3 makes it 3.
  state.mEnd = ReadEnd(root, state.mEnd);
  LoadSadanieActions(root, state.mActions.mActions, file, top == 1);
  // The early returns all lie above this push, so it is always matched by the pop after the
  // includes. The stack therefore holds only the current chain, unlike mEpisodeFiles, which keeps
  // everything tried for the episode.
  mIncludeStack.push_back(file);
  for (const TiXmlElement* e = qivxml::FirstChild(root, L"Level"); e; e = qivxml::NextSibling(e, L"Level")) {
    std::wstring included;
    // A failed include is ignored here, so the rest of this file still loads.
    if (qivxml::GetAttribute(e, L"File", included)) (void)LoadEpisodeFile(included, target, 0);
  }
  mIncludeStack.pop_back();
  bool firstInFile = true;
  for (const TiXmlElement* b = qivxml::FirstChild(root, L"Back"); b; b = qivxml::NextSibling(b, L"Back")) {
    std::wstring back;
    if (!qivxml::GetAttribute(b, L"Name", back)) continue;
    // Includes have been read by now, so an included file may already have set mFirstBack. The
    // listed file's first named Back replaces it; an included file fills it only while it is
    // empty. If the listed file starts with "Hall" and its include with "Yard", the result is
    // "Hall".
    if (firstInFile && (top == 1 || target->mFirstBack.empty())) target->mFirstBack = back;
    firstInFile = false;
    (void)CheckProfileName(L"Back", back, kProfileShortName);
    SBackCounterInfo counters;
    // The fallback is 0 here, so a Back without End does not inherit the episode's count.
    counters.mEnd = ReadEnd(b, 0);
    counters.mBeg = ReadBeg(b);
    SBackActions actions;
    LoadSadanieActions(b, actions.mActions, file, true);
    for (const TiXmlElement* r = qivxml::FirstChild(b, L"Region"); r; r = qivxml::NextSibling(r, L"Region")) {
      const std::wstring region = qivxml::AttributeText(r, L"Name");
      if (region.empty()) continue;
      (void)CheckProfileName(L"Region", region, kProfileShortName);
      counters.mRegionEnd.emplace(region, ReadEnd(r, 0));
      counters.mRegionBeg.emplace(region, ReadBeg(r));
      TActionTable table;
      LoadSadanieActions(r, table, file, true);
      // A region without actions gets no table, though its End and Beg counters have been entered
      // above regardless.
      if (!table.empty()) actions.mRegions.emplace(region, std::move(table));
    }
    state.mActions.mBacks.emplace(back, std::move(actions));
    // An entry here is what makes the episode count as loaded in ParseLogic, even when the Back
    // has no actions or regions.
    state.mBackCounters.emplace(back, std::move(counters));
  }
  return 1;
}
