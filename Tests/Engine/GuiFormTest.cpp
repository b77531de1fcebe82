// Forms loaded from the fixture form file, driven frame by frame through scripted input.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "qivcore/Log.h"
#include "qivcore/Trace.h"
#include "qivcore/InputSystem.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/WinTypes.h"
#include "qivcore/WindowSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/Interface.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GUIForm.h"
#include "qivgame/GUIMessageBox.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/ScriptFunctions.h"

using namespace qivgame;

namespace {

int gOkCount = 0;
int gZoneCount = 0;
int gEnterCount = 0;
int gSlideCount = 0;
CGUIBaseObject* gLastSender = nullptr;
bool gInsideUpdate = false;
bool gFiredOutsideUpdate = false;

void OnOk(CGUIBaseObject* sender) {
  ++gOkCount;
  gLastSender = sender;
  if (!gInsideUpdate) gFiredOutsideUpdate = true;
}
void OnZone(CGUIBaseObject* sender) {
  ++gZoneCount;
  gLastSender = sender;
}
void OnEnter(CGUIBaseObject*) { ++gEnterCount; }
void OnSlide(CGUIBaseObject*) { ++gSlideCount; }

// 2D point to the 800 x 600 back buffer of the fixture.
float PixelX(float x) { return (x / 1024.0f + 0.5f) * 800.0f; }
float PixelY(float z) { return (0.5f - z / 768.0f) * 600.0f; }
void MoveTo2D(gametest::CScriptedInput& input, float x, float z) { input.MoveTo(PixelX(x), PixelY(z)); }

class GuiForm : public ::testing::Test {
protected:
  void SetUp() override {
    gOkCount = gZoneCount = gEnterCount = gSlideCount = 0;
    gLastSender = nullptr;
    gFiredOutsideUpdate = false;
    ASSERT_NE(f.mCore.GetScript(), nullptr);
    ASSERT_EQ(f.mCore.GetScript()->AddCommand(L"Test_Ok", OnOk), 1);
    ASSERT_EQ(f.mCore.GetScript()->AddCommand(L"Test_Zone", OnZone), 1);
    ASSERT_EQ(f.mCore.GetScript()->AddCommand(L"Test_Enter", OnEnter), 1);
    ASSERT_EQ(f.mCore.GetScript()->AddCommand(L"Test_Slide", OnSlide), 1);
    ASSERT_EQ(form.Load(L"form.xml", 9, 0), 1);
  }

  // One frame: the form's update with the cursor, then the input moves on.
  void Frame() {
    gInsideUpdate = true;
    form.Update(0.016f, &cursor);
    gInsideUpdate = false;
  }

  void Click(float x, float z) {
    MoveTo2D(f.mInput, x, z);
    f.mInput.Press();
    Frame();
    f.mInput.NextFrame();
    f.mInput.Release();
    Frame();
    f.mInput.NextFrame();
  }

  gametest::CGameFixture f;
  CCamera camera{&f.mCore};
  CMouseCursor cursor{&f.mCore};
  CGUIForm form{&f.mCore, nullptr};
};

}  // namespace

TEST_F(GuiForm, CreatesTheControlsOfItsFile) {
  EXPECT_EQ(form.GetDefaultKeyText(), L"TestForm");
  for (const wchar_t* name : {L"Bg", L"BOk", L"BZone", L"LTitle", L"CSound", L"EName", L"SVolume", L"PLoad",
                              L"LPlayers"}) {
    EXPECT_NE(form.GetChild(name), nullptr) << qivcore::ToUtf8(name);
  }
  EXPECT_EQ(form.GetChild(L"GameOwnElement"), nullptr);  // the game's own elements are not controls
  EXPECT_EQ(form.GetChild(L"bok"), nullptr);             // child names compare exactly
  int count = 0;
  for (CGUIBaseObject* c = form.IterateChild(nullptr); c; c = form.IterateChild(c)) ++count;
  EXPECT_EQ(count, 9);
  auto* label = dynamic_cast<CGUILabel*>(form.GetChild(L"LTitle"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), L"Title");
  label->SetText(42);
  EXPECT_EQ(label->GetText(), L"42");
  auto* list = dynamic_cast<CGUIListBox*>(form.GetChild(L"LPlayers"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCountItems(), 2);
  auto* bar = dynamic_cast<CGUIProgressBar*>(form.GetChild(L"PLoad"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->GetProgress(), 0.5f);
}

TEST_F(GuiForm, ClickFiresTheBoundCommandInsideUpdateOnly) {
  CGUIBaseObject* ok = form.GetChild(L"BOk");
  ASSERT_NE(ok, nullptr);
  MoveTo2D(f.mInput, 0, -100);
  f.mInput.Press();
  Frame();
  EXPECT_EQ(gOkCount, 0);  // a press alone is not a click
  EXPECT_TRUE(ok->GetEvent() & kGuiEventDown);
  EXPECT_FALSE(ok->GetEvent() & kGuiEventClicked);
  f.mInput.NextFrame();
  f.mInput.Release();
  form.Render();  // drawing the form fires nothing
  EXPECT_EQ(gOkCount, 0);
  Frame();
  EXPECT_EQ(gOkCount, 1);
  EXPECT_EQ(gLastSender, ok);
  EXPECT_TRUE(ok->GetEvent() & 0x10);
  EXPECT_FALSE(gFiredOutsideUpdate);
  f.mInput.NextFrame();
  Frame();
  EXPECT_EQ(ok->GetEvent() & 0x10, 0);  // clicked only in that frame
  EXPECT_EQ(gOkCount, 1);
  EXPECT_EQ(gZoneCount, 0);

  // The button whose zone comes from the click-zone file.
  Click(0, -200);
  EXPECT_EQ(gZoneCount, 1);
  EXPECT_EQ(gLastSender, form.GetChild(L"BZone"));
  // Pressed on the button but released elsewhere: no click.
  MoveTo2D(f.mInput, 0, -100);
  f.mInput.Press();
  Frame();
  f.mInput.NextFrame();
  MoveTo2D(f.mInput, 300, 300);
  f.mInput.Release();
  Frame();
  EXPECT_EQ(gOkCount, 1);
}

TEST_F(GuiForm, DisabledAndClearedButtonsFireNothing) {
  CGUIBaseObject* ok = form.GetChild(L"BOk");
  ASSERT_NE(ok, nullptr);
  ok->SetEnable(0);
  Click(0, -100);
  EXPECT_EQ(gOkCount, 0);
  EXPECT_EQ(ok->GetEvent(), 0);
  ok->SetEnable(1);
  Click(0, -100);
  EXPECT_EQ(gOkCount, 1);

  // ClearState between the press and the release forgets the press.
  MoveTo2D(f.mInput, 0, -100);
  f.mInput.Press();
  Frame();
  form.ClearState();
  EXPECT_EQ(ok->GetEvent(), 0);
  f.mInput.NextFrame();
  f.mInput.Release();
  Frame();
  EXPECT_EQ(gOkCount, 1);

  // A hidden form takes no input.
  form.SetVisible(0);
  Click(0, -100);
  EXPECT_EQ(gOkCount, 1);
}

TEST_F(GuiForm, ZonesFollowTheFormsTransform) {
  // Shrunk to half its width (as the opening animation does), the form's button covers x -25..25 only.
  form.SetScaleX(0.5f);
  Click(40, -100);
  EXPECT_EQ(gOkCount, 0);
  Click(20, -100);
  EXPECT_EQ(gOkCount, 1);
  // Moved, the zone from the click-zone file moves along.
  form.SetScaleX(1.0f);
  form.SetPosition3D({300, 0, 0});
  Click(0, -200);
  EXPECT_EQ(gZoneCount, 0);
  Click(300, -200);
  EXPECT_EQ(gZoneCount, 1);
  // Alpha reaches the children as a product.
  form.SetAlpha(0.5f);
  form.GetChild(L"BOk")->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(form.GetChild(L"BOk")->GetRenderAlpha(), 0.25f);
}

TEST_F(GuiForm, ControlsTakeTheirInput) {
  auto* check = dynamic_cast<CGUICheckBox*>(form.GetChild(L"CSound"));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->GetCheck(), 0);
  Click(170, 0);
  EXPECT_EQ(check->GetCheck(), 1);
  Click(170, 0);
  EXPECT_EQ(check->GetCheck(), 0);

  auto* edit = dynamic_cast<CGUIEditBox*>(form.GetChild(L"EName"));
  ASSERT_NE(edit, nullptr);
  Click(0, 40);  // takes the keyboard
  EXPECT_EQ(edit->GetFocus(), 1);
  f.mInput.mTyped = L"Annabel\b\r";  // cut at five characters, one erased, then Enter
  Frame();
  f.mInput.NextFrame();
  EXPECT_EQ(edit->GetText(), L"Anna");
  EXPECT_EQ(gEnterCount, 1);

  auto* slider = dynamic_cast<CGUISlider*>(form.GetChild(L"SVolume"));
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
  MoveTo2D(f.mInput, 50, -300);
  f.mInput.Press();
  Frame();
  EXPECT_NEAR(slider->GetValue(), 0.75f, 0.01f);
  EXPECT_EQ(gSlideCount, 1);

  auto* list = dynamic_cast<CGUIListBox*>(form.GetChild(L"LPlayers"));
  ASSERT_NE(list, nullptr);
  f.mInput.NextFrame();
  f.mInput.Release();
  Frame();
  f.mInput.NextFrame();
  MoveTo2D(f.mInput, 0, 370);  // the second row
  f.mInput.Press();
  Frame();
  EXPECT_EQ(list->GetSelected(), 1);
}

// A quick hand: the knob taken and pulled off the track (above it) within one frame, pulled on, and let go
// on the way back, further along than where the last frame saw the mouse.
TEST_F(GuiForm, ASliderIsTakenWhereThePressWasAndLetGoWhereTheReleaseWas) {
  auto* slider = dynamic_cast<CGUISlider*>(form.GetChild(L"SVolume"));
  ASSERT_NE(slider, nullptr);
  f.mInput.PressAt(PixelX(0), PixelY(-300));  // on the track (z -320..-280), at the knob's place
  MoveTo2D(f.mInput, -50, -250);
  Frame();
  EXPECT_NEAR(slider->GetValue(), 0.25f, 0.01f) << "the press on the knob did not take it";
  f.mInput.NextFrame();
  MoveTo2D(f.mInput, -80, -250);
  Frame();
  EXPECT_NEAR(slider->GetValue(), 0.1f, 0.01f);
  f.mInput.NextFrame();
  f.mInput.ReleaseAt(PixelX(-60), PixelY(-250));
  MoveTo2D(f.mInput, 40, -250);
  Frame();
  EXPECT_NEAR(slider->GetValue(), 0.2f, 0.01f) << "the knob does not stand where it was let go";
  f.mInput.NextFrame();
  MoveTo2D(f.mInput, 90, -300);
  Frame();
  EXPECT_NEAR(slider->GetValue(), 0.2f, 0.01f) << "the knob follows the mouse after the release";
  // A press beside the track does not take the knob, even where the mouse then crosses the track.
  f.mInput.PressAt(PixelX(0), PixelY(-250));
  MoveTo2D(f.mInput, 50, -300);
  Frame();
  EXPECT_NEAR(slider->GetValue(), 0.2f, 0.01f);
}

TEST_F(GuiForm, DrawnControlsAreTracedUnderTheirNames) {
  const std::string trace = ::testing::TempDir() + "gui_trace.jsonl";
  ASSERT_TRUE(qivcore::OpenTrace(trace));
  form.Render();
  qivcore::TraceEndFrame(1, 0.0);
  qivcore::CloseTrace();
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  for (const char* name : {"\"Bg\"", "\"BOk\"", "\"BZone\"", "\"CSound\"", "\"PLoad\"", "Title"}) {
    EXPECT_NE(text.str().find(name), std::string::npos) << name;
  }
  std::remove(trace.c_str());
}

TEST(GuiFormFiles, BrokenFormsAreLoggedAndFail) {
  gametest::CGameFixture f;
  for (const wchar_t* file :
       {L"no_such_form.xml", L"form_broken.xml", L"form_wrong_root.xml", L"form_missing_zone.xml"}) {
    SCOPED_TRACE(qivcore::ToUtf8(file));
    CGUIForm form(&f.mCore, nullptr);
    const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
    EXPECT_LT(form.Load(file, 9, 0), 0);
    EXPECT_GT(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors);
    form.Render();  // a failed form can still be drawn and updated without harm
    form.Update(0.016f, nullptr);
  }
}

TEST(GuiScript, CommandsAreFoundByNameInAnyCase) {
  CScriptFunctions script;
  EXPECT_LT(script.AddCommand(L"", OnOk), 0);
  EXPECT_LT(script.AddCommand(L"X", qivgame::FormCommand{}), 0);
  ASSERT_EQ(script.AddCommand(L"MainMenu_Play", OnOk), 1);
  EXPECT_EQ(script.FindCommand(L"mainmenu_play"), &OnOk);
  EXPECT_EQ(script.FindCommand(L"Other"), nullptr);
  EXPECT_FALSE(script.RunCommand(L"Other", nullptr));
}

TEST(GuiMessageBox, LaysOutWrapsAndReportsTheClosingButton) {
  gametest::CGameFixture f;
  CCamera camera(&f.mCore);
  CMouseCursor cursor(&f.mCore);
  TiXmlDocument doc;
  doc.Parse("<MessageBox Name=\"Hint\" Width=\"400\" CharWidth=\"10\" LineHeight=\"22\" MinHeight=\"120\"/>");
  CGUIMessageBox box(&f.mCore, nullptr);
  ASSERT_EQ(box.Load(doc.RootElement(), 3, 0), 1);
  EXPECT_EQ(box.GetVisible(), 0);

  box.Clear();
  box.SetText3D(L"a text long enough to need two lines in this box", 1, L"", 0);
  EXPECT_EQ(box.GetTextLines().size(), 2u);
  box.SetText3D(L"one line", 1, L"", 0);
  box.SetButtonProperty(L"OK", L"", L"");
  box.SetCheckProperty(1, L"Do not show again");
  box.SetPosition3D({0, 0, 0});
  box.VisibleBox(1, 4);
  EXPECT_EQ(box.GetVisible(), 1);
  const qivmath::Rect2 r = box.GetRectRender3D(0);
  EXPECT_FLOAT_EQ(r.left, -200);
  EXPECT_FLOAT_EQ(r.right, 200);
  EXPECT_NEAR(r.top + r.bottom, 0, 1e-3f);  // centred on its position
  EXPECT_GT(r.Height(), 0);

  auto frame = [&](float x, float z) {
    MoveTo2D(f.mInput, x, z);
    f.mInput.Press();
    int result = box.UpdateBox(0.016f, &cursor);
    f.mInput.NextFrame();
    f.mInput.Release();
    result |= box.UpdateBox(0.016f, &cursor);
    f.mInput.NextFrame();
    return result;
  };
  EXPECT_EQ(frame(-172, 11), 0);  // the check box is not a closing button
  EXPECT_EQ(box.GetCheck(), 1);
  EXPECT_EQ(frame(133, -33), kBoxResultClosed | kBoxResultOk | kBoxResultChecked);
}

TEST(GuiFormRender, DrawsThroughTheRenderSystem) {
  gametest::CGameFixture f;
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  ASSERT_NE(render, nullptr);
  ASSERT_TRUE(testsupport::StartRenderDevice(*render, 800, 600));
  CalculateInterfaceKoef(&f.mCore);
  EXPECT_FLOAT_EQ(GetKW(), 800.0f / 1024.0f);
  CCamera camera(&f.mCore);
  CGUIForm form(&f.mCore, nullptr);
  ASSERT_EQ(form.Load(L"form.xml", 9, 0), 1);

  ASSERT_GE(render->Clear(), 0);
  ASSERT_GE(render->Begin(), 0);
  form.Render();
  render->End();
  bool box = false, button = false, title = false;
  for (const qivcore::SDrawRecord& r : render->GetLastFrameDraws()) {
    if (r.mKind == "mesh" && r.mName == L"Box") {
      box = true;
      EXPECT_TRUE(r.m2D);
      // The picture stands at (50..150, 25..75) of the 2D space: right of and above the centre.
      EXPECT_GT(r.mRect.left, 400);
      EXPECT_LT(r.mRect.bottom, 300);
    }
    if (r.mKind == "mesh" && r.mName == L"B_ok_def") button = true;
    if (r.mKind == "text" && r.mName.find(L"Title") != std::wstring::npos) title = true;
  }
  EXPECT_TRUE(box);
  EXPECT_TRUE(button);
  EXPECT_TRUE(title);
}

TEST(GuiFormInput, ClickThroughThePlatformInputFiresOnce) {
  gametest::CGameFixture f;
  f.mCore.SetInputState(nullptr);  // back to the platform's input system
  qivcore::CInputSystem* input = f.mCore.GetInput();
  ASSERT_NE(input, nullptr);
  ASSERT_NE(f.mCore.GetWindowSystem(), nullptr);
  int fullScreen = 0;
  ASSERT_GE(f.mCore.GetWindowSystem()->Init(L"QIV Class name", L"Test", 106, 800, 600, fullScreen,
                                            [](qivcore::HWND, uint32_t, qivcore::WPARAM, qivcore::LPARAM) {
                                              return qivcore::LRESULT{0};
                                            },
                                            nullptr),
            0);
  const qivcore::HWND window = f.mCore.GetWindowSystem()->GetHWND();
  ASSERT_GE(input->Init(window), 0);
  gOkCount = 0;
  ASSERT_EQ(f.mCore.GetScript()->AddCommand(L"Test_Ok", OnOk), 1);
  CCamera camera(&f.mCore);
  CMouseCursor cursor(&f.mCore);
  CGUIForm form(&f.mCore, nullptr);
  ASSERT_EQ(form.Load(L"form.xml", 9, 0), 1);

  // The button BOk covers the 2D point (0, -100): pixel (400, 378) of the 800 x 600 back buffer.
  const qivcore::LPARAM at = qivcore::MakePointParam(400, 378);
  auto frame = [&] {
    input->Update();
    gInsideUpdate = true;
    form.Update(0.016f, &cursor);
    gInsideUpdate = false;
  };
  input->InputWindowProc(window, qivcore::WM_MOUSEMOVE, 0, at);
  frame();
  input->InputWindowProc(window, qivcore::WM_LBUTTONDOWN, 1, at);
  input->InputWindowProc(window, qivcore::WM_LBUTTONUP, 0, at);  // a click shorter than a frame
  frame();
  EXPECT_EQ(gOkCount, 0);
  frame();
  EXPECT_EQ(gOkCount, 1);
  EXPECT_TRUE(form.GetChild(L"BOk")->GetEvent() & 0x10);
  frame();
  EXPECT_EQ(gOkCount, 1);
  EXPECT_FALSE(form.GetChild(L"BOk")->GetEvent() & 0x10);
}
