// The five symbol buttons of back 40's close-up, opened over its level as the game opens it: the code entered
// once the story has started the game, a wrong order, an early order, leaving the close-up, the skip.
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <string>
#include <vector>

#include "HeldButtonPlay.h"
#include "Levels/Region_40_1.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivgame/TriangleObject3D.h"

namespace concretetest {
namespace {

class SymbolRegion : public HeldButtonPlay {
 protected:
  void SetUp() override {
    HeldButtonPlay::SetUp();
    scenetest::LoadEpisodeFile(L"DataLoc\\Episodes\\Concrete_Back_40_reg_1.xml");
    mParent.SetName(L"Back_40.xml");
    mRegionForm = std::make_unique<qivgame::CGUIForm>(mEngine.core.get(), nullptr);
    ASSERT_EQ(mRegionForm->Load(L"Data\\Regions\\FormRegion.xml", 3, 0), 1);
    gRegionForm = mRegionForm.get();
    mRegion = std::make_unique<CHeard<CRegion_40_1>>();
    ASSERT_EQ(mRegion->LoadBack(L"Data\\Regions\\Back_40_reg_1.xml"), 1);
    mRegion->SetName(L"Back_40_reg_1.xml");
    ASSERT_EQ(mRegion->Load(0), 1);
    ASSERT_EQ(mRegion->Init(&mEpisod, &mParent), 1);
    mRegion->SetOpenTarget(0, 0, 0);
    ASSERT_EQ(mRegion->Start(1), 1);
    for (int i = 0; i < 40 && mRegion->GetOpenState() != CBaseRegion::kOpen; ++i) Step();
    ASSERT_EQ(mRegion->GetOpenState(), CBaseRegion::kOpen);
  }
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      mCursor->UpdatePosition();
      mRegion->SetWorldMatrixAll();  // as the level places its open region
      mRegion->Update(1.0f / 30, mCursor.get());
      mInput.mReleased = mInput.mPressed;
      mInput.mPressed = false;
    }
  }
  // Presses the buttons numbered so (1 to 5), where the open window shows them.
  void Press(std::initializer_list<int> buttons) {
    for (int n : buttons) {
      const auto* zone = mRegion->GetTriangleObject(fmt::format(L"T_Button_{:02d}", n));
      const qivmath::Vec3 p = zone->GetTempMatrix3D().GetTranslation();
      Hover(p.x, p.z);
      mInput.mPressed = true;
      Step(2);
    }
  }
  scenetest::CPlayLevel mParent{mEngine.core.get()};
  std::unique_ptr<CHeard<CRegion_40_1>> mRegion;
};

TEST_F(SymbolRegion, TheCodeOneFourFiveTwoThreeOnceStartedSolvesTheCloseUp) {
  EXPECT_EQ(Drawn(*mRegion)[L"S_Zapiska"], 1);  // the note with the code, in the buttons' symbols
  mRegion->RunAction(L"B40_R1_start_MG", 0, nullptr, -1);
  Press({1, 4, 5, 2});
  EXPECT_EQ(mRegion->Count(L"B40_R1_show_on_back_select_04"), 1);
  Step(20);
  EXPECT_FLOAT_EQ(mRegion->GetSelectAlpha(3), 1.0f);  // a lit button fades fully in
  Press({3});
  EXPECT_TRUE(mRegion->IsSolved());
  EXPECT_EQ(mRegion->Count(L"B40_R1_final_effect"), 1);
  EXPECT_EQ(Heard(L"40_Nabrana_kombinatciya_1"), 1);
  EXPECT_EQ(Heard(L"Back_40_reg_1_win"), 1);
  EXPECT_EQ(Heard(L"40_Vklyuchaem_simvol"), 5);
  EXPECT_EQ(mRegion->Count(L"B40_R1_show_on_back_select_03"), 0);  // solved by this press
  EXPECT_EQ(mRegion->Count(L"B40_R1_put_hint"), 0);
  Press({1});  // solved: presses are ignored, and so is the skip
  mRegion->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(Heard(L"40_Vklyuchaem_simvol"), 5);
  EXPECT_EQ(mRegion->Count(L"B40_R1_final_effect"), 1);
}

TEST_F(SymbolRegion, AWrongOrderOrAnEarlyOneDarkensTheButtonsAndLeavingStartsAfresh) {
  struct SCase {
    bool mStarted;
    std::initializer_list<int> mOrder;
  } cases[] = {{false, {1, 4, 5, 2, 3}}, {true, {4, 1, 5, 2, 3}}};
  int resets = 0;
  for (const SCase& c : cases) {
    if (c.mStarted) mRegion->RunAction(L"B40_R1_start_MG", 0, nullptr, -1);
    Press({*c.mOrder.begin()});
    EXPECT_EQ(mRegion->Count(L"B40_R1_reset_on_back_select"), resets);  // nothing told before the fifth
    Press({*c.mOrder.begin()});  // a lit button ignores a second press
    EXPECT_EQ(mRegion->GetEntered(), 1);
    for (auto it = c.mOrder.begin() + 1; it != c.mOrder.end(); ++it) Press({*it});
    EXPECT_FALSE(mRegion->IsSolved());
    EXPECT_EQ(mRegion->Count(L"B40_R1_reset_on_back_select"), ++resets);
    for (int b = 0; b < CRegion_40_1::kButtons; ++b) EXPECT_FALSE(mRegion->IsOn(b));
  }
  EXPECT_EQ(Heard(L"40_Nabrana_kombinatciya_0"), 2);
  EXPECT_GT(mRegion->Count(L"B40_R1_put_hint"), 0);  // presses before the start ask for the hint
  mRegion->RunAction(L"B40_R1_start_MG", 0, nullptr, -1);
  Press({1, 4, 5});
  mRegion->RunAction(L"close_region", 0, nullptr, -1);
  EXPECT_EQ(mRegion->GetEntered(), 0);
  EXPECT_FALSE(mRegion->IsOn(0));
  Press({1, 4, 5, 2, 3});  // five new presses
  EXPECT_TRUE(mRegion->IsSolved());
}

TEST_F(SymbolRegion, TheSkipLightsEveryButtonAndRunsTheFinalEffectOnce) {
  Press({2});
  mRegion->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_TRUE(mRegion->IsSolved());
  for (int b = 0; b < CRegion_40_1::kButtons; ++b) EXPECT_TRUE(mRegion->IsOn(b));
  EXPECT_EQ(mRegion->Count(L"B40_R1_final_effect"), 1);
  mRegion->RunAction(L"a_skip", 0, nullptr, -1);
  EXPECT_EQ(mRegion->Count(L"B40_R1_final_effect"), 1);
  SetStory(L"find", L"B40_R1_game_in_work", 3);  // solved in the story: starts solved
  ASSERT_EQ(mRegion->Start(1), 1);
  EXPECT_TRUE(mRegion->IsSolved());
}

// The buttons' own records draw them; while the region is in play the furniture, listed after them, draws
// them again with their lit rings and glows under its frame; once solved they stay as their records draw them.
TEST_F(SymbolRegion, TheButtonsStandInTheirOwnRecordsAndShineAtTheFurnitureWhileInPlay) {
  struct SDraw {
    std::wstring mName;
    std::string mStyle;
  };
  auto frame = [&] {
    (void)Drawn(*mRegion);
    std::vector<SDraw> out;
    for (const qivcore::SDrawRecord& d : mEngine.core->GetRender()->GetLastFrameDraws())
      if (d.mKind == "mesh") out.push_back({d.mName, d.mStyle});
    return out;
  };
  auto last = [](const std::vector<SDraw>& draws, const std::wstring& name) {
    int at = -1;
    for (int i = 0; i < static_cast<int>(draws.size()); ++i)
      if (draws[static_cast<size_t>(i)].mName == name) at = i;
    return at;
  };
  mRegion->RunAction(L"B40_R1_start_MG", 0, nullptr, -1);
  Press({1});
  Step(20);
  std::vector<SDraw> draws = frame();
  const int furniture = last(draws, L"S_Mebel");
  ASSERT_GE(furniture, 0);
  for (int n = 1; n <= CRegion_40_1::kButtons; ++n) {
    const std::wstring button = fmt::format(L"S_But_{:02d}", n);
    SCOPED_TRACE(qivcore::ToUtf8(button));
    int plain = 0;
    for (const SDraw& d : draws) plain += d.mName == button && d.mStyle.empty();
    EXPECT_EQ(plain, 2) << "its own record and the furniture's";
    const int top = last(draws, button);
    EXPECT_LT(top, furniture);
    EXPECT_LT(last(draws, fmt::format(L"S_Sel_{:02d}", n)), top);
    // The lit button glows: nothing plain is drawn over its glow.
    if (n == 1) {
      EXPECT_EQ(draws[static_cast<size_t>(top)].mStyle, "overlay") << "a plain draw covers the glow";
    }
  }
  Press({4, 5, 2, 3});
  ASSERT_TRUE(mRegion->IsSolved());
  draws = frame();
  EXPECT_GE(last(draws, L"S_Mebel"), 0);
  for (int n = 1; n <= CRegion_40_1::kButtons; ++n) {
    const std::wstring button = fmt::format(L"S_But_{:02d}", n);
    int plain = 0, overlay = 0;
    for (const SDraw& d : draws) (d.mStyle.empty() ? plain : overlay) += d.mName == button;
    EXPECT_EQ(plain, 1) << qivcore::ToUtf8(button) << " is not drawn once solved";
    EXPECT_EQ(overlay, 0) << qivcore::ToUtf8(button);
  }
}

}  // namespace
}  // namespace concretetest
