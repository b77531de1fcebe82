// The scene player of the game's tests: the demo game's data on the headless device, a scripted player (the
// mouse's pixel and the left button, read by the cursor and the scenes as the platform's input would be),
// a panel that keeps what the scenes asked of it, an episode that notes the actions it ran, and the
// episode parts of the demo scenes read into the profile's story state as the story loader does.
#pragma once
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Interface/Map.h"
#include "Levels/BaseLevel.h"
#include "Levels/BaseRegion.h"
#include "Logic/ActionLoader.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "SceneEngine.h"
#include "ScriptedInput.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/DialogManager.h"
#include "qivgame/GUIForm.h"
#include "qivgame/InputState.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/GameCore.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/ParticleSystem.h"
#include "qivxml/Xml.h"

namespace scenetest {

// A panel that answers with a cursor item and keeps the scenes' calls.
class CTestPanel : public CGamePanel {
 public:
  void MakeParticles(qivgame::CGameCore* core) {
    for (auto& p : mParticles) {
      p = std::make_unique<qivgame::CParticleSystem>(core);
      p->Init(1000);
    }
  }
  bool IsCursorEmpty() const override { return mCursor.empty(); }
  std::wstring GetCursorPredmet() const override { return mCursor; }
  bool HasCursorPredmet() const override { return !mCursor.empty(); }
  void DropCursorPredmet(int how) override {
    mDrops.push_back(how);
    mCursor.clear();
  }
  void TakePredmet(const std::wstring& name, qivgame::CBaseGeometryObject*) override { mCursor = name; }
  bool OnHogObjectFound(const std::wstring&, int, qivgame::CBaseGeometryObject*) override { return true; }
  void SetCursorMode(int mode, qivgame::CBaseGeometryObject*, qivgame::CBaseGeometryObject*) override {
    mCursorMode = mode;
  }
  void StartHintEffect(const qivmath::Vec3& point, qivgame::CBaseGeometryObject*, int effect) override {
    mHints.push_back({point, effect});
  }
  void ShowPredmetHint(const std::wstring& name) override { mItemHints.push_back(name); }
  bool ShowPredmetMenu(const std::wstring& item) override {
    mMenus.push_back(item);
    return true;
  }
  int UpdatePredmetMenu(float, qivgame::CMouseCursor*) override { return mMenuAnswer; }
  qivgame::CParticleSystem* GetLevelParticles() override { return mParticles[0].get(); }
  qivgame::CParticleSystem* GetLevelFindParticles() override { return mParticles[1].get(); }
  qivgame::CParticleSystem* GetRegionParticles() override { return mParticles[2].get(); }
  qivgame::CParticleSystem* GetRegionFindParticles() override { return mParticles[3].get(); }

  struct SHint {
    qivmath::Vec3 mPoint;
    int mEffect = 0;
  };
  std::wstring mCursor;
  std::vector<int> mDrops;
  int mCursorMode = 0;
  std::vector<SHint> mHints;
  std::vector<std::wstring> mItemHints, mMenus;
  int mMenuAnswer = 0;
  std::unique_ptr<qivgame::CParticleSystem> mParticles[4];
};

// An episode that notes its actions and reports, and can refuse pieces.
class CTestEpisod : public CBaseEpisod {
 public:
  int RunAction(const std::wstring& name, int call, const SActionStep* step, int mask) override {
    if (call == AC_RUN) mRan.push_back(name);
    if (mStops.count(name)) return 0;
    return CBaseEpisod::RunAction(name, call, step, mask);
  }
  bool TakePredmet(const std::wstring& group, const std::wstring& name, int piece,
                   qivgame::CBaseGeometryObject* object) override {
    if (mRefusePieces) return false;
    return CBaseEpisod::TakePredmet(group, name, piece, object);
  }
  int DeleteSimpleObject(const std::wstring& group, const std::wstring& name) override {
    mDeleted.push_back(group + L":" + name);
    return 1;
  }
  int OpenPredmetMenu(const std::wstring& name, const std::wstring& source) override {
    mMenus.push_back(name + L":" + source);
    return 1;
  }
  bool IsMiniGamePending() const override { return mLeaving; }
  void OpenMap() override { ++mMapOpened; }
  int mMapOpened = 0;
  int Count(const std::wstring& name) const {
    return static_cast<int>(std::count(mRan.begin(), mRan.end(), name));
  }
  void SetBacks(std::vector<CBaseBack*> backs) { mBacks = std::move(backs); }
  std::vector<std::wstring> mRan, mDeleted, mMenus;
  std::set<std::wstring> mStops;
  bool mRefusePieces = false;
  bool mLeaving = false;
};

// A level that notes its actions and its sounds.
class CPlayLevel : public CBaseLevel {
 public:
  using CBaseLevel::CBaseLevel;
  int RunBackAction(const std::wstring& name, int call, const SActionStep* step, int mask) override {
    if (call == AC_RUN) mRan.push_back(name);
    return CBaseLevel::RunBackAction(name, call, step, mask);
  }
  // Actions that no table holds reach the code side.
  int OnAction(const std::wstring& name, int call) override {
    if (call == AC_RUN) mHooks.push_back(name);
    return CBaseLevel::OnAction(name, call);
  }
  void PlaySound(const std::wstring& name, float volume, float fadeIn, int restart) override {
    mSounds.push_back(name);
    CBaseLevel::PlaySound(name, volume, fadeIn, restart);
  }
  void ShowTipsSectionKey(const std::wstring& key, const std::wstring& section) override {
    mTips.push_back(key);
    CBaseLevel::ShowTipsSectionKey(key, section);
  }
  int Count(const std::wstring& name) const {
    return static_cast<int>(std::count(mRan.begin(), mRan.end(), name));
  }
  std::vector<std::wstring> mRan, mSounds, mTips, mHooks;
  using CBaseBack::mModes;
};

class CPlayRegion : public CBaseRegion {
 public:
  using CBaseRegion::CBaseRegion;
  int RunBackAction(const std::wstring& name, int call, const SActionStep* step, int mask) override {
    if (call == AC_RUN) mRan.push_back(name);
    return CBaseRegion::RunBackAction(name, call, step, mask);
  }
  void PlaySound(const std::wstring& name, float volume, float fadeIn, int restart) override {
    mSounds.push_back(name);
  }
  int Count(const std::wstring& name) const {
    return static_cast<int>(std::count(mRan.begin(), mRan.end(), name));
  }
  std::vector<std::wstring> mRan, mSounds;
};

// A hint box that shows what it is told and answers with a rectangle and a check box.
class CTestHintMenu : public CHintMenu {
 public:
  int SelectText(const std::wstring& name) override {
    mSelected.push_back(name);
    mText = name;
    return 1;
  }
  std::wstring GetTextName() const override { return mText; }
  void Show(const qivmath::Vec3&, int, int, int, float, float, int, int) override { ++mShows; }
  int Update(float, qivgame::CMouseCursor*) override { return mUpdateAnswer; }
  void Close(bool, float) override {
    ++mCloses;
    mText.clear();
  }
  bool GetCheck() const override { return mCheck; }
  SRect GetRect(int) const override { return mRect; }
  std::vector<std::wstring> mSelected;
  std::wstring mText;
  int mShows = 0, mCloses = 0, mUpdateAnswer = 0;
  bool mCheck = false;
  SRect mRect;
};

// A map that knows a way out of the scene.
class CTestMap : public CMap {
 public:
  std::wstring FindWay(CBaseEpisod*) override { return mWay; }
  int GetWaySteps() const override { return mSteps; }
  void StartWayHint() override { ++mWayHints; }
  std::wstring mWay;
  int mSteps = 0, mWayHints = 0;
};

// Reads an episode file's scene parts (counters, actions, the regions' counters and actions).
inline void LoadEpisodeFile(const std::wstring& file) {
  TiXmlDocument doc;
  ASSERT_TRUE(qivxml::LoadDocument(doc, file));
  for (const TiXmlElement* b = qivxml::FirstChild(doc.RootElement(), L"Back"); b;
       b = qivxml::NextSibling(b, L"Back")) {
    const std::wstring name = qivxml::AttributeText(b, L"Name");
    SBackActions& actions = gUser.mEpisodeState.mActions.mBacks[name];
    LoadSadanieActions(b, actions.mActions, file, true);
    SBackCounterInfo& counters = gUser.mEpisodeState.mBackCounters[name];
    counters.mEnd = qivxml::AttributeInt(b, L"End", 0);
    counters.mBeg = qivxml::AttributeInt(b, L"Beg", 0);
    for (const TiXmlElement* r = qivxml::FirstChild(b, L"Region"); r; r = qivxml::NextSibling(r, L"Region")) {
      const std::wstring region = qivxml::AttributeText(r, L"Name");
      counters.mRegionEnd[region] = qivxml::AttributeInt(r, L"End", 0);
      counters.mRegionBeg[region] = qivxml::AttributeInt(r, L"Beg", 0);
      LoadSadanieActions(r, actions.mRegions[region], file, true);
    }
  }
}

// The demo game on the headless device with its scenes, the player, the panel and the episode.
class ScenePlay : public ::testing::Test {
 protected:
  ScenePlay() : mEngine(QIV_SOURCE_DIR "/Game") {}

  void SetUp() override {
    // The demo installation's search folders for bare model and picture names.
    mEngine.files->InsertPath(qivcore::FromUtf8(QIV_SOURCE_DIR "/Game/Data/Models"), 0, qivfile::FK_MODELS);
    mEngine.files->InsertPath(qivcore::FromUtf8(QIV_SOURCE_DIR "/Game/Data/Textures"), 0, qivfile::FK_TEXTURES);
    ASSERT_TRUE(mEngine.StartDevice(1024, 768));
    mCamera = std::make_unique<qivgame::CCamera>(mEngine.core.get());
    mCamera->Update(0);
    mCursor = std::make_unique<qivgame::CMouseCursor>(mEngine.core.get());
    mEngine.core->SetInputState(&mInput);
    ASSERT_EQ(mEngine.core->GetParticleStateManager()->LoadFromXml(L"Data\\Particles\\Emiters.xml"), 1);
    mPanel.MakeParticles(mEngine.core.get());
    gGamePanel = &mPanel;
    gLogic = &mLogic;
    mDialogs = std::make_unique<qivgame::CDialogManager>(mEngine.core.get());
    ASSERT_EQ(mDialogs->Load(L"Data\\Interface\\GPDialogs.xml", 3), 1);
    gDialogManager = mDialogs.get();
  }
  void TearDown() override {
    mEngine.core->SetInputState(nullptr);
    gGamePanel = nullptr;
    gLogic = nullptr;
    gDialogManager = nullptr;
    gHintMenu = gHintMenu2 = gMiniGameHintMenu = nullptr;
    gMap = nullptr;
    // The logic deletes what these lists hold: the tests' scenes are their own.
    gRegionForm = nullptr;
    gRegions.clear();
    gLevels.clear();
    gMiniGames.clear();
  }

  // Loads a level of the demo with its episode part and binds it to the episode.
  void LoadLevel(CPlayLevel& level, const std::wstring& file, const std::wstring& episodeFile) {
    LoadEpisodeFile(episodeFile);
    ASSERT_EQ(level.LoadBack(L"Data\\Level\\" + file), 1);
    level.SetName(file);
    ASSERT_EQ(level.Load(0), 1);
    mEpisod.SetBacks({&level});
  }
  // The region of the demo with the shared frame, known to the logic.
  void LoadRegion(CPlayRegion& region) {
    mRegionForm = std::make_unique<qivgame::CGUIForm>(mEngine.core.get(), nullptr);
    ASSERT_EQ(mRegionForm->Load(L"Data\\Regions\\FormRegion.xml", 3, 0), 1);
    gRegionForm = mRegionForm.get();
    ASSERT_EQ(region.LoadBack(L"Data\\Regions\\Region_Demo.xml"), 1);
    region.SetName(L"Region_Demo.xml");
    gRegions = {&region};
  }

  // The pixel of a point of the 2D space (x right, z up).
  qivmath::Vec2 Pixel(float x, float z) const { return mCamera->SceneToScreen({x, 0, z}, 1); }
  // Frames of the scene; a press lasts one frame.
  void Frames(qivgame::CBaseObject& scene, int count, float dt = 1.0f / 30) {
    for (int i = 0; i < count; ++i) {
      scene.Update(dt, mCursor.get());
      mInput.mReleased = mInput.mPressed;
      mInput.mPressed = false;
    }
  }
  void Click(qivgame::CBaseObject& scene, float x, float z) {
    mInput.mPixel = Pixel(x, z);
    mInput.mPressed = true;
    Frames(scene, 1);
  }
  void Hover(float x, float z) { mInput.mPixel = Pixel(x, z); }

  static void OpenTask(const std::wstring& group, const std::wstring& name, const std::wstring& text = {}) {
    SSadanieInfo task;
    task.mName = name;
    task.mState = 1;
    task.mText = text;
    gUser.mEpisodeState.PutSadanie(group, task);
  }
  static void OpenComplexTask(const std::wstring& group, const std::wstring& name, int pieces) {
    SSadanieComplexInfo task;
    task.mName = name;
    task.mState = 1;
    for (int i = 1; i <= pieces; ++i) {
      SKusokInfo k;
      k.mNumber = i;
      k.mLeft = 1;
      task.mKuski.push_back(k);
    }
    gUser.mEpisodeState.PutComplexSadanie(group, task);
  }
  const SBackObject& Record(const CBaseBack& back, const wchar_t* name) const {
    const int index = back.GetObjectIndex(name) >= 0 ? back.GetObjectIndex(name) : back.GetTriangleIndex(name);
    return back.GetObjects().at(static_cast<size_t>(index));
  }

  SEngine mEngine;
  std::unique_ptr<qivgame::CCamera> mCamera;
  std::unique_ptr<qivgame::CMouseCursor> mCursor;
  std::unique_ptr<qivgame::CDialogManager> mDialogs;
  std::unique_ptr<qivgame::CGUIForm> mRegionForm;
  CPlayerInput mInput;
  CTestPanel mPanel;
  CTestEpisod mEpisod;
  CLogic mLogic;
};

// The adventure scene of the demo with its close-up region, entered as the episode enters it.
class AdventureScene : public ScenePlay {
 protected:
  void SetUp() override {
    ScenePlay::SetUp();
    LoadRegion(mRegion);
    LoadLevel(mLevel, L"Back_Demo.xml", L"DataLoc\\Episodes\\Demo_Back.xml");
    gHintMenu = &mHintBox;
    ASSERT_EQ(mLevel.Init(&mEpisod, nullptr), 1);
    ASSERT_EQ(mLevel.FindRegion(L"Region_Demo.xml"), &mRegion);
    ASSERT_EQ(mLevel.Start(1), 1);
    Frames(mLevel, 1);
    mLevel.mRan.clear();
  }
  // Opens the region by a click on its spot and lets the window grow to its place.
  void OpenRegion() {
    OpenTask(L"region", L"closeup");
    mLevel.AddSimpleObject(L"region", L"closeup", L"", 0);
    Click(mLevel, 420, -215);
    ASSERT_EQ(mLevel.GetMode(), BM_REGION);
    ASSERT_EQ(mLevel.GetOpenRegion(), &mRegion);
    Frames(mLevel, 16);
    ASSERT_EQ(mRegion.GetOpenState(), CBaseRegion::kOpen);
  }
  CPlayRegion mRegion{mEngine.core.get()};
  CPlayLevel mLevel{mEngine.core.get()};
  CTestHintMenu mHintBox;
};

}  // namespace scenetest
