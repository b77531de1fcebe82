// The dialog manager on the headless device: its file, the balloon's timing, the waiting list, texts by key.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivfile/FileSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/DialogManager.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GUIForm.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/TextManager.h"

using namespace qivgame;

namespace {

class DialogManager : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(f.mCore.GetTextManager()->LoadFromText(
        "<Texts><Section Name=\"k_game_text\"><Text Key=\"t_tips_default\">Look around.</Text>"
        "<Text Key=\"t_key\">Keyed text</Text></Section></Texts>",
        L"texts"));
    ASSERT_EQ(dialogs.Load(L"dialogs.xml", 3), 1);
  }

  // Frames of 0.1 s; the input moves on after each.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      dialogs.Update(0.1f, &cursor);
      f.mInput.NextFrame();
    }
  }

  const std::wstring& LabelText(const wchar_t* dialog, const wchar_t* label) {
    auto* l = dynamic_cast<CGUILabel*>(dialogs.GetDialog(dialog)->GetChild(label));
    static const std::wstring kNone = L"<no label>";
    return l ? l->GetText() : kNone;
  }

  gametest::CGameFixture f;
  CCamera camera{&f.mCore};
  CMouseCursor cursor{&f.mCore};
  CDialogManager dialogs{&f.mCore};
};

}  // namespace

TEST_F(DialogManager, LoadsTheFileAndSkipsNamelessAndRepeatedDialogs) {
  EXPECT_EQ(dialogs.GetCountDialogs(), 2);
  ASSERT_NE(dialogs.GetDialog(L"tips_gp"), nullptr);
  EXPECT_NE(dialogs.GetDialog(L"tips_gp")->GetChild(L"tips_balloon"), nullptr);
  EXPECT_EQ(dialogs.GetDialog(L"TIPS_GP"), nullptr);  // names compare exactly
  EXPECT_FLOAT_EQ(dialogs.GetPositionZ(), -250);
  EXPECT_FALSE(dialogs.IsRunning());
  dialogs.Render();  // nothing to draw, nothing to fail
}

TEST(DialogManagerFiles, MissingAndWrongFilesFailWithAnError) {
  gametest::CGameFixture f;
  for (const wchar_t* file : {L"no_such_dialogs.xml", L"form.xml", L"form_broken.xml"}) {
    SCOPED_TRACE(qivcore::ToUtf8(file));
    CDialogManager dialogs(&f.mCore);
    const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
    EXPECT_LT(dialogs.Load(file, 3), 0);
    EXPECT_GT(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors);
    EXPECT_EQ(dialogs.StartDialog(L"tips_gp", L"text", nullptr), 0);
    dialogs.Update(0.1f, nullptr);
    dialogs.Render();
  }
}

TEST_F(DialogManager, ABalloonFadesInStaysForItsTextAndFadesOut) {
  // Twelve characters at 0.1 s each: 1.2 s, less than the dialog's 2 s, so 2 s at full opacity.
  ASSERT_EQ(dialogs.StartDialog(L"tips_gp", L"Twelve chars", nullptr), 1);
  EXPECT_TRUE(dialogs.IsRunning());
  EXPECT_EQ(dialogs.GetCurrentName(), L"tips_gp");
  EXPECT_EQ(LabelText(L"tips_gp", L"LText"), L"Twelve chars");
  EXPECT_EQ(dialogs.GetDialog(L"tips_gp")->GetVisible(), 1);
  EXPECT_FLOAT_EQ(dialogs.GetCurrentAlpha(), 0.0f);
  Run(3);
  EXPECT_NEAR(dialogs.GetCurrentAlpha(), 0.6f, 1e-4f);  // 0.3 s of a 0.5 s fade-in
  EXPECT_NEAR(dialogs.GetDialog(L"tips_gp")->GetAlpha(), 0.6f, 1e-4f);
  Run(20);  // 2.3 s: shown
  EXPECT_FLOAT_EQ(dialogs.GetCurrentAlpha(), 1.0f);
  Run(4);   // 2.7 s: 0.2 s into the fade-out
  EXPECT_NEAR(dialogs.GetCurrentAlpha(), 0.6f, 1e-3f);
  Run(4);   // past 3.0 s = 0.5 + 2 + 0.5
  EXPECT_FALSE(dialogs.IsRunning());
  EXPECT_EQ(dialogs.GetDialog(L"tips_gp")->GetVisible(), 0);

  // A long text stays longer, up to the dialog's MaxTime (5 s): 80 characters would ask for 8 s.
  ASSERT_EQ(dialogs.StartDialog(L"tips_gp", std::wstring(80, L'x').c_str(), nullptr), 1);
  Run(55);
  EXPECT_TRUE(dialogs.IsRunning());
  Run(6);
  EXPECT_FALSE(dialogs.IsRunning());
}

TEST_F(DialogManager, TextsComeFromTheCallerTheKeyOrTheDialog) {
  ASSERT_EQ(dialogs.StartDialog(L"tips_gp", nullptr, nullptr), 1);  // the default tips
  EXPECT_EQ(dialogs.GetCurrentText(), L"Look around.");
  SInitInfoKeyText key;
  key.KeyText = L"k_game_text";
  key.NameText = L"t_key";
  ASSERT_EQ(dialogs.StartDialog(L"tips_gp", L"", &key), 1);
  EXPECT_EQ(dialogs.GetCurrentText(), L"Keyed text");
  // A dialog without text of its own and nothing given shows nothing; an unknown name starts nothing.
  dialogs.Stop();
  EXPECT_EQ(dialogs.StartDialog(L"tips2_gp", nullptr, nullptr), 0);
  EXPECT_EQ(dialogs.StartDialog(L"no_such_dialog", L"text", nullptr), 0);
  SInitInfoKeyText missing;
  missing.KeyText = L"k_game_text";
  missing.NameText = L"t_not_there";
  EXPECT_EQ(dialogs.StartDialog(L"tips2_gp", nullptr, &missing), 0);
  EXPECT_FALSE(dialogs.IsRunning());
}

TEST_F(DialogManager, WaitingDialogsFollowInOrderAndCanBeDropped) {
  ASSERT_EQ(dialogs.StartDialog(L"tips2_gp", L"first", nullptr), 1);
  ASSERT_EQ(dialogs.StartDialog(L"tips2_gp", L"second", nullptr), 1);
  ASSERT_EQ(dialogs.StartDialog(L"tips2_gp", L"second", nullptr), 1);  // already waiting: not twice
  EXPECT_EQ(dialogs.GetCountEvents(), 1);
  EXPECT_EQ(dialogs.GetCurrentText(), L"first");
  Run(10);  // its 0.95 s have passed (no fades)
  EXPECT_FALSE(dialogs.IsRunning());
  Run(1);
  EXPECT_EQ(dialogs.GetCurrentText(), L"second");
  EXPECT_EQ(LabelText(L"tips2_gp", L"LTips2"), L"second");
  EXPECT_EQ(dialogs.GetCountEvents(), 0);

  // A dialog with Queue="0" replaces the running one at once; the waiting list stays.
  ASSERT_EQ(dialogs.StartDialog(L"tips2_gp", L"third", nullptr), 1);
  ASSERT_EQ(dialogs.StartDialog(L"tips_gp", L"now", nullptr), 1);
  EXPECT_EQ(dialogs.GetCurrentName(), L"tips_gp");
  EXPECT_EQ(dialogs.GetDialog(L"tips2_gp")->GetVisible(), 0);
  EXPECT_EQ(dialogs.GetCountEvents(), 1);

  // Stop ends the running dialog, ClearListEvent drops the waiting ones: then nothing follows.
  dialogs.Stop();
  dialogs.ClearListEvent();
  Run(2);
  EXPECT_FALSE(dialogs.IsRunning());

  // The list is bounded: the oldest requests are dropped.
  ASSERT_EQ(dialogs.StartDialog(L"tips2_gp", L"running", nullptr), 1);
  for (int i = 0; i < 40; ++i) dialogs.StartDialog(L"tips2_gp", std::to_wstring(i).c_str(), nullptr);
  EXPECT_EQ(dialogs.GetCountEvents(), static_cast<int>(CDialogManager::kMaxEvents));
  Run(11);
  EXPECT_EQ(dialogs.GetCurrentText(), L"24");
}

TEST_F(DialogManager, TheSameBalloonAgainRestartsItsTime) {
  ASSERT_EQ(dialogs.StartDialog(L"tips2_gp", L"again", nullptr), 1);
  Run(8);
  ASSERT_EQ(dialogs.StartDialog(L"tips2_gp", L"again", nullptr), 1);
  EXPECT_EQ(dialogs.GetCountEvents(), 0);
  Run(8);
  EXPECT_TRUE(dialogs.IsRunning());  // 1.6 s after the start, 0.8 s after the repeat
  Run(3);
  EXPECT_FALSE(dialogs.IsRunning());
}

TEST_F(DialogManager, AClickClosesABalloonButNotInTheFrameItStarted) {
  ASSERT_EQ(dialogs.StartDialog(L"tips_gp", L"click me", nullptr), 1);
  f.mInput.Press();  // the click that led to the tips is still in this frame
  Run(6);           // 0.6 s: faded in and shown
  EXPECT_FLOAT_EQ(dialogs.GetCurrentAlpha(), 1.0f);
  f.mInput.Press();
  Run(1);
  EXPECT_NEAR(dialogs.GetCurrentAlpha(), 1.0f, 1e-4f);  // the fade-out starts now
  Run(6);
  EXPECT_FALSE(dialogs.IsRunning());

  // tips2_gp does not close on a click.
  ASSERT_EQ(dialogs.StartDialog(L"tips2_gp", L"stays", nullptr), 1);
  Run(2);
  f.mInput.Press();
  Run(1);
  EXPECT_TRUE(dialogs.IsRunning());
}

TEST_F(DialogManager, TheManagersPositionMovesTheBalloonAndTextsReload) {
  ASSERT_EQ(dialogs.StartDialog(L"tips_gp", nullptr, nullptr), 1);
  CGUIForm* tips = dialogs.GetDialog(L"tips_gp");
  const qivmath::Rect2 before = tips->GetRect3D(1);
  dialogs.SetPositionZ(dialogs.GetPositionZ() + 40);  // the panel's layout moves the manager along z
  const qivmath::Rect2 after = tips->GetRect3D(1);
  EXPECT_NEAR(after.top - before.top, 40, 1e-3f);
  EXPECT_NEAR(after.bottom - before.bottom, 40, 1e-3f);
  EXPECT_NEAR(after.left, before.left, 1e-3f);

  // A language change: the dialog's own text and the running balloon's text follow the new texts.
  ASSERT_TRUE(f.mCore.GetTextManager()->LoadFromText(
      "<Texts><Section Name=\"k_game_text\"><Text Key=\"t_tips_default\">Schau dich um.</Text></Section></Texts>",
      L"texts-de"));
  dialogs.ReLoadTexts();
  EXPECT_EQ(dialogs.GetCurrentText(), L"Schau dich um.");
  EXPECT_EQ(LabelText(L"tips_gp", L"LText"), L"Schau dich um.");
  EXPECT_EQ(dialogs.ReInit(), 1);
  dialogs.Render();
}

TEST(DialogManagerDemo, TheDemoGamesBalloonsLoadAndDraw) {
  gametest::CWorkFolder folder(QIV_SOURCE_DIR "/Game");
  CGameCore core;
  ASSERT_NE(core.GetFileSystem(), nullptr);
  core.GetFileSystem()->InsertPath(L"Data\\Models", 0, qivfile::FK_ALL);
  core.GetFileSystem()->InsertPath(L"Data\\Textures", 0, qivfile::FK_ALL);
  qivcore::CRenderSystem* render = core.GetRender();
  ASSERT_TRUE(testsupport::StartRenderDevice(*render, 800, 600, L"Data\\Settings\\BaseSetings.xml", 1));
  CCamera camera(&core);
  const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
  CDialogManager dialogs(&core);
  ASSERT_EQ(dialogs.Load(L"Data\\Interface\\GPDialogs.xml", 3), 1);
  EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors);
  ASSERT_NE(dialogs.GetDialog(L"tips_gp"), nullptr);
  ASSERT_NE(dialogs.GetDialog(L"tips2_gp"), nullptr);
  ASSERT_EQ(dialogs.StartDialog(L"tips_gp", nullptr, nullptr), 1);  // no texts loaded: the file's own text
  EXPECT_FALSE(dialogs.GetCurrentText().empty());
  dialogs.Update(0.5f, nullptr);
  ASSERT_GE(render->Clear(), 0);
  ASSERT_GE(render->Begin(), 0);
  dialogs.Render();
  render->End();
  bool balloon = false, personage = false, text = false;
  for (const qivcore::SDrawRecord& r : render->GetLastFrameDraws()) {
    balloon |= r.mName == L"gp_tips_balloon";
    personage |= r.mName == L"gp_tips_personage";
    text |= r.mKind == "text";
  }
  EXPECT_TRUE(balloon);
  EXPECT_TRUE(personage);
  EXPECT_TRUE(text);
}
