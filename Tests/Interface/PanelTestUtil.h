// Shared pieces of the interface tests: the engine over the demo game's folders, the demo item catalogue, an
// input state the test drives, a cursor, and a small episode that records what the panel asks of it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "SceneEngine.h"
#include "Interface/GamePanel.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivgame/InputState.h"
#include "qivgame/MouseCursor.h"

namespace paneltest {

// Both mouse buttons, pressed (state 1) or released (state 4) for one frame.
class CInput final : public qivgame::IInputState {
 public:
  bool IsButton(int button, int state) const override {
    if (button < 0 || button > 1) return false;
    return ((state & 1) && mDown[button]) || ((state & 4) && mUp[button]);
  }
  bool IsVKey(int, int) const override { return false; }
  // With mInWindow the mouse stands still in the window (its first pixel): the cursor is where the test puts it
  // and reports itself over the window.
  bool GetMousePixel(float& x, float& y) const override {
    x = y = 0;
    return mInWindow;
  }
  std::wstring GetTypedText() const override { return {}; }
  void Press(int button) { mDown[button] = true; }
  void Release(int button) { mUp[button] = true; }
  void NextFrame() { mDown[0] = mDown[1] = mUp[0] = mUp[1] = false; }
  bool mInWindow = false;

 private:
  bool mDown[2] = {false, false}, mUp[2] = {false, false};
};

// An episode that answers the panel from tables and records every action the panel runs.
class CFakeEpisod : public CBaseEpisod {
 public:
  EEpisodMode GetMode() const override { return mFakeMode; }
  int GetBackMode() const override { return mFakeBackMode; }
  int RunAction(const std::wstring& name, int, const SActionStep*, int) override {
    mActions.push_back(name);
    auto it = mAnswers.find(name);
    return it == mAnswers.end() ? 1 : it->second;
  }
  int RunBackAction(const std::wstring& name, int, const SActionStep*, int) override {
    mBackActions.push_back(name);
    return 1;
  }
  int RunHint() override {
    ++mHints;
    return mHintResult;
  }
  void ClearCursorPredmet(const std::wstring& name) override { mCleared.push_back(name); }
  void AddSimpleObject(const std::wstring& group, const std::wstring& name, const std::wstring&, const std::wstring&,
                       int) override {
    mAdded.push_back(group + L":" + name);
  }
  void BuildHogList(std::vector<SHogListEntry>& list, const std::wstring& task) override {
    if (task == mHogTask) list = mHogList;
  }
  bool HasTriangleVisible(const std::wstring& name) const override { return !mHiddenZones.count(name); }
  bool IsPredmetMenu() const override { return false; }
  bool IsReplacePredmet(const std::wstring&) const override { return false; }
  bool IsPredmetDrawn(const std::wstring&, qivmath::Vec3*) const override { return false; }
  void OpenDnevnik() override { ++mDnevnikOpened; }
  void OpenMap() override { ++mMapOpened; }
  void CloseMap() override {}
  bool OpenEscMenu() override { return true; }
  bool OpenGuide() override { return true; }

  int Count(const std::wstring& name) const { return static_cast<int>(std::count(mActions.begin(), mActions.end(), name)); }

  EEpisodMode mFakeMode = EM_BACK;
  int mFakeBackMode = 1;
  int mHintResult = 1;
  int mHints = 0, mDnevnikOpened = 0, mMapOpened = 0;
  std::map<std::wstring, int> mAnswers;
  std::vector<std::wstring> mActions, mBackActions, mCleared, mAdded;
  std::wstring mHogTask = L"shed";
  std::vector<SHogListEntry> mHogList;
  std::set<std::wstring> mHiddenZones;
};

// Errors the log gained since the watch began.
inline int ErrorCount(const scenetest::CLogWatch& log) {
  const std::string text = log.Text();
  int n = 0;
  for (size_t at = text.find("class=\"error\""); at != std::string::npos; at = text.find("class=\"error\"", at + 1)) ++n;
  return n;
}

inline std::string GameDir() { return QIV_GAME_DIR; }

// The engine over the demo game (its root and its model and texture folders), the demo item catalogue, the
// loaded panel and a small episode; the globals are put back afterwards.
class PanelFixture : public ::testing::Test {
 protected:
  PanelFixture() : engine(GameDir()) {
    for (const char* folder : {"/Data/Models", "/Data/Textures", "/Data/Logic", "/Data/Settings"}) {
      (void)engine.files->InsertPath(qivcore::FromUtf8(GameDir() + folder), 0, qivfile::FK_ALL);
    }
    if (qivcore::CRenderSystem* render = engine.core->GetRender()) {
      (void)render->GetRenderSetingsManager().LoadSetingsFromXml(L"BaseSetings.xml", 1);
    }
    engine.core->SetInputState(&input);
    cursor = std::make_unique<qivgame::CMouseCursor>(engine.core.get());
  }
  void SetUp() override {
    logic = std::make_unique<CLogic>();
    gLogic = logic.get();
    ASSERT_GT(logic->LoadPredmets(L"Data\\Logic\\predmets.xml"), 0);
    panel = std::make_unique<CGamePanel>(engine.core.get(), nullptr);
    ASSERT_GE(panel->Load(L"Data\\Interface\\GamePanel.xml", 9, 0), 0);
    gGamePanel = panel.get();
    panel->SetEpisod(&episod);
  }
  void TearDown() override {
    gGamePanel = nullptr;
    panel.reset();
    gLogic = nullptr;
    logic.reset();
    engine.core->SetInputState(nullptr);
    gUser = SUserInfo();
  }
  // One frame of dt seconds with the cursor at a point of the 2D space.
  void Frame(float dt, const qivmath::Vec3& at) {
    cursor->SetPosition3D(at, 1);
    (void)panel->Update(dt, cursor.get());
    (void)panel->Render();
    input.NextFrame();
  }
  void Frames(int n, float dt, const qivmath::Vec3& at) {
    for (int i = 0; i < n; ++i) Frame(dt, at);
  }
  // The inventory slot point of record i with the panel open.
  qivmath::Vec3 Slot(int i) const {
    const SPanelPredmet& p = panel->GetInventoryRecord(i);
    return {p.mSlotPos.x, 0, p.mSlotPos.z + panel->GetSlidePos()};
  }

  scenetest::SEngine engine;
  CInput input;
  std::unique_ptr<qivgame::CMouseCursor> cursor;
  std::unique_ptr<CLogic> logic;
  std::unique_ptr<CGamePanel> panel;
  CFakeEpisod episod;
};

}  // namespace paneltest
