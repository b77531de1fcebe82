// Controls on the headless device: label metrics, colours and letters, texts reloaded from keys, covered
// rectangles, the anchor correction, the message box's close, list-box row commands and layout-space text.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>

#include "EngineFixture.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GUIForm.h"
#include "qivgame/GUIMessageBox.h"
#include "qivgame/Interface.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/ScriptFunctions.h"
#include "qivgame/TextManager.h"

using namespace qivgame;

namespace {

int gRow = -2;
CGUIBaseObject* gRowSender = nullptr;
void OnRow(CGUIBaseObject* sender, int row) {
  gRow = row;
  gRowSender = sender;
}
int gPlainCount = 0;
void OnPlain(CGUIBaseObject*) { ++gPlainCount; }

// 2D point to the 800 x 600 back buffer of the fixture.
void MoveTo2D(gametest::CScriptedInput& input, float x, float z) {
  input.MoveTo((x / 1024.0f + 0.5f) * 800.0f, (0.5f - z / 768.0f) * 600.0f);
}

// A core with a running headless render system (fonts need it) and the texts form loaded.
class GuiControls : public ::testing::Test {
protected:
  void SetUp() override {
    qivcore::CRenderSystem* render = f.mCore.GetRender();
    ASSERT_TRUE(testsupport::StartRenderDevice(*render, 800, 600));
    CalculateInterfaceKoef(&f.mCore);
    ASSERT_TRUE(f.mCore.GetTextManager()->LoadFromText(
        "<Texts><Section Name=\"k_form\"><Text Key=\"t_title\">Options</Text><Text Key=\"t_ok\">OK</Text>"
        "<Text Key=\"t_row\">First row</Text></Section></Texts>",
        L"en"));
    gRow = -2;
    gRowSender = nullptr;
    gPlainCount = 0;
    ASSERT_EQ(f.mCore.GetScript()->AddCommand(L"Test_Row", OnRow), 1);
    ASSERT_EQ(form.Load(L"form_texts.xml", 9, 0), 1);
  }

  CGUILabel* Label(const wchar_t* name) { return dynamic_cast<CGUILabel*>(form.GetChild(name)); }

  // The text records of one drawn frame.
  std::vector<qivcore::SDrawRecord> Texts(const std::function<void()>& draw) {
    qivcore::CRenderSystem* render = f.mCore.GetRender();
    EXPECT_GE(render->Clear(), 0);
    EXPECT_GE(render->Begin(), 0);
    draw();
    render->End();
    std::vector<qivcore::SDrawRecord> texts;
    for (const qivcore::SDrawRecord& r : render->GetLastFrameDraws()) {
      if (r.mKind == "text") texts.push_back(r);
    }
    return texts;
  }

  gametest::CGameFixture f;
  CCamera camera{&f.mCore};
  CMouseCursor cursor{&f.mCore};
  CGUIForm form{&f.mCore, nullptr};
};

}  // namespace

TEST_F(GuiControls, LabelTextLengthsComeFromTheFont) {
  CGUILabel* label = Label(L"LLines");
  ASSERT_NE(label, nullptr);
  const float both = label->GetTextLenght2D();  // the wider of its two lines
  label->SetText(L"a wider line");
  EXPECT_FLOAT_EQ(label->GetTextLenght2D(), both);
  label->SetText(L"ab");
  const float narrow = label->GetTextLenght2D();
  EXPECT_GT(narrow, 5.0f);
  EXPECT_GT(both, 3 * narrow);
  label->SetText(L"");
  EXPECT_FLOAT_EQ(label->GetTextLenght2D(), 0.0f);

  // The 3D length follows the scale of the label and its form along X only.
  label->SetText(L"ab");
  form.SetScaleX(2.0f);
  form.SetScaleZ(3.0f);
  EXPECT_NEAR(label->GetTextLenght3D(), 2 * narrow, 1e-3f);
  EXPECT_FLOAT_EQ(label->GetTextLenght2D(), narrow);
}

TEST(GuiControlsNoRender, LabelLengthIsZeroWithoutAFont) {
  gametest::CGameFixture f;  // the render system is not initialised: no fonts
  CGUIForm form(&f.mCore, nullptr);
  ASSERT_EQ(form.Load(L"form_texts.xml", 9, 0), 1);
  auto* label = dynamic_cast<CGUILabel*>(form.GetChild(L"LLines"));
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->GetTextLenght2D(), 0.0f);
  EXPECT_EQ(label->RenderSymbol(1), 0);
}

TEST_F(GuiControls, LabelColoursLettersAndHiddenDrawing) {
  CGUILabel* keyed = Label(L"LKeyed");
  ASSERT_NE(keyed, nullptr);
  EXPECT_EQ(keyed->GetColorText(), 0x80990000u);
  EXPECT_EQ(Label(L"LBadColor")->GetColorText(), 0xFFFFFFFFu);  // not a number: the default stays
  auto texts = Texts([&] { keyed->Render(); });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0].mAlpha, 128.0f / 255.0f, 0.01f);  // the colour's own alpha
  keyed->SetColorText(0xff000000);
  form.SetAlpha(0.5f);
  texts = Texts([&] { keyed->Render(); });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0].mAlpha, 0.5f, 0.01f);  // times the form's
  form.SetAlpha(1.0f);

  // Letters one by one, each where it stands in the whole text: "Options" left aligned.
  float lastLeft = -1;
  for (int k = 0; k < 7; ++k) {
    texts = Texts([&] { keyed->RenderSymbol(k); });
    ASSERT_EQ(texts.size(), 1u) << k;
    EXPECT_EQ(texts[0].mName, std::wstring(1, L"Options"[k]));
    EXPECT_GT(texts[0].mRect.left, lastLeft);
    lastLeft = texts[0].mRect.left;
  }
  EXPECT_TRUE(Texts([&] { keyed->RenderSymbol(7); }).empty());
  EXPECT_TRUE(Texts([&] { keyed->RenderSymbol(-1); }).empty());
  const auto whole = Texts([&] { keyed->Render(); });
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_GT(lastLeft, whole[0].mRect.left);
  EXPECT_LT(lastLeft, whole[0].mRect.right);

  // Hidden, it draws only through RenderAlways.
  keyed->SetVisible(0);
  EXPECT_TRUE(Texts([&] { keyed->Render(); }).empty());
  EXPECT_EQ(Texts([&] { keyed->RenderAlways(); }).size(), 1u);
}

TEST_F(GuiControls, KeyedTextsFollowALanguageChange) {
  EXPECT_EQ(Label(L"LKeyed")->GetText(), L"Options");
  auto* button = dynamic_cast<CGUIButton*>(form.GetChild(L"BKeyed"));
  auto* list = dynamic_cast<CGUIListBox*>(form.GetChild(L"LRows"));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(button->GetCaption(), L"OK");
  EXPECT_EQ(list->GetItem(0), L"First row");
  ASSERT_TRUE(f.mCore.GetTextManager()->LoadFromText(
      "<Texts><Section Name=\"k_form\"><Text Key=\"t_title\">Optionen</Text><Text Key=\"t_ok\">Gut</Text>"
      "<Text Key=\"t_row\">Erste Zeile</Text></Section></Texts>",
      L"de"));
  Label(L"LLines")->SetText(L"set by the game");
  form.ReLoadTexts();
  EXPECT_EQ(Label(L"LKeyed")->GetText(), L"Optionen");
  EXPECT_EQ(button->GetCaption(), L"Gut");
  EXPECT_EQ(list->GetItem(0), L"Erste Zeile");
  EXPECT_EQ(list->GetItem(1), L"Literal");
  EXPECT_EQ(Label(L"LLines")->GetText(), L"set by the game");  // a text without a key is the game's
}

TEST_F(GuiControls, RectanglesInTheSceneAndTheLayoutSpace) {
  CGUILabel* keyed = Label(L"LKeyed");  // Rect "-200 200 200 160"
  qivmath::Rect2 r = keyed->GetRect3D(1);
  EXPECT_EQ(r, (qivmath::Rect2{-200, 160, 200, 200}));
  EXPECT_FLOAT_EQ(r.Width(), 400);
  EXPECT_FLOAT_EQ(r.Height(), 40);
  // The layout space: from the 1024 x 768 screen's top-left corner, y down.
  EXPECT_EQ(keyed->GetRect2D(1), (qivmath::Rect2{312, 184, 712, 224}));

  // A moved and scaled form: the world rectangle follows, the rectangle in the form's space does not.
  form.SetPosition3D({100, 0, -50});
  form.SetScaleX(0.5f);
  r = keyed->GetRect3D(1);
  EXPECT_NEAR(r.left, 0, 1e-3f);
  EXPECT_NEAR(r.right, 200, 1e-3f);
  EXPECT_NEAR(r.top, 110, 1e-3f);
  EXPECT_EQ(keyed->GetRect3D(0), (qivmath::Rect2{-200, 160, 200, 200}));

  // The form covers its visible children; a button's is its zone.
  form.SetPosition3D({0, 0, 0});
  form.SetScaleX(1.0f);
  EXPECT_EQ(form.GetChild(L"BKeyed")->GetRect3D(1), (qivmath::Rect2{-50, -120, 50, -80}));
  const qivmath::Rect2 all = form.GetRect3D(1);
  EXPECT_FLOAT_EQ(all.top, -120);
  EXPECT_FLOAT_EQ(all.bottom, 400);  // the list box's top
  form.GetChild(L"LRows")->SetVisible(0);
  EXPECT_FLOAT_EQ(form.GetRect3D(1).bottom, 200);
}

TEST_F(GuiControls, TheAnchorCorrectionKeepsADesignPointInPlace) {
  SDisplayInfo info = f.mCore.GetDisplayInfo();
  info.mWideKoefX = 1.25f;  // a screen a quarter wider and taller than the design
  info.mWideKoefY = 1.25f;
  f.mCore.SetDisplayInfo(info);
  form.KorectOpornPoint2D({512, 384, 0}, 1, 1);  // the design centre: the form stays centred
  EXPECT_FLOAT_EQ(form.GetPosition3D().x, 0);
  EXPECT_FLOAT_EQ(form.GetPosition3D().z, 0);
  form.KorectOpornPoint2D({0, 0, 0}, 1, 1);  // the top-left corner: the form moves out with it
  EXPECT_FLOAT_EQ(form.GetPosition3D().x, -128);
  EXPECT_FLOAT_EQ(form.GetPosition3D().z, 96);
  form.KorectOpornPoint2D({0, 0, 0}, 1, 0);  // along X only
  EXPECT_FLOAT_EQ(form.GetPosition3D().x, -128);
  EXPECT_FLOAT_EQ(form.GetPosition3D().z, 0);

  // A display change: ReInit moves the form by the difference only, however often it runs.
  info.mWideKoefX = 1.5f;
  f.mCore.SetDisplayInfo(info);
  form.ReInit();
  form.ReInit();
  EXPECT_FLOAT_EQ(form.GetPosition3D().x, -256);
  info.mWideKoefX = 1.0f;
  f.mCore.SetDisplayInfo(info);
  form.ReInit();
  EXPECT_FLOAT_EQ(form.GetPosition3D().x, 0);
}

TEST_F(GuiControls, MessageBoxClosesAtOnceAndNamesItsModelFile) {
  auto* box = dynamic_cast<CGUIMessageBox*>(form.GetChild(L"Box"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetDefaultFileModel(11, 0), L"box_models.qivm");
  CGUIMessageBox plain(&f.mCore, &form);
  EXPECT_EQ(plain.GetDefaultFileModel(11, 0), L"models.qivm");  // the form's when it names none

  box->SetText3D(L"text", 0, L"", 0);
  box->SetButtonProperty(L"OK", L"", L"");
  box->SetPosition3D({0, 0, 0});
  box->VisibleBox(1, 4);
  ASSERT_EQ(box->GetVisible(), 1);
  const qivmath::Rect2 r = box->GetRect3D(1);
  EXPECT_FLOAT_EQ(r.left, -200);
  EXPECT_FLOAT_EQ(r.right, 200);
  CGUIBaseObject* ok = box->IterateChild(nullptr);
  ASSERT_NE(ok, nullptr);
  const qivmath::Rect2 button = ok->GetRect3D(1);
  MoveTo2D(f.mInput, (button.left + button.right) / 2, (button.top + button.bottom) / 2);  // press OK...
  f.mInput.Press();
  box->UpdateBox(0.016f, &cursor);
  ASSERT_TRUE(ok->GetEvent() & kGuiEventDown);
  box->CloseBox();  // ...and the box is closed by its owner before the release
  EXPECT_EQ(box->GetVisible(), 0);
  f.mInput.NextFrame();
  f.mInput.Release();
  EXPECT_EQ(box->UpdateBox(0.016f, &cursor), 0);  // nothing is reported
  EXPECT_TRUE(Texts([&] { box->Render(); }).empty());
  EXPECT_FALSE(Texts([&] { box->RenderAlways(); }).empty());
}

TEST_F(GuiControls, AListBoxCommandReceivesTheRow) {
  auto* list = dynamic_cast<CGUIListBox*>(form.GetChild(L"LRows"));
  ASSERT_NE(list, nullptr);
  MoveTo2D(f.mInput, 0, 370);  // the second row (rows of 20 from z 400)
  f.mInput.Press();
  form.Update(0.016f, &cursor);
  f.mInput.NextFrame();
  EXPECT_EQ(gRow, 1);
  EXPECT_EQ(gRowSender, list);
  EXPECT_EQ(list->GetSelected(), 1);
  EXPECT_EQ(list->GetItemAt({0, 0, 395}), 0);
  EXPECT_EQ(list->GetItemAt({0, 0, 345}), -1);  // inside the box, below the last row
  EXPECT_EQ(list->GetItemAt({300, 0, 395}), -1);

  // The same name registered as a plain command: called without the row.
  ASSERT_EQ(f.mCore.GetScript()->AddCommand(L"Test_Row", OnPlain), 1);
  MoveTo2D(f.mInput, 0, 390);
  f.mInput.Press();
  form.Update(0.016f, &cursor);
  EXPECT_EQ(gPlainCount, 1);
  EXPECT_EQ(gRow, 1);
  EXPECT_EQ(list->GetSelected(), 0);
  // A script may run the command itself with a row.
  ASSERT_EQ(f.mCore.GetScript()->AddCommand(L"Test_Row", OnRow), 1);
  EXPECT_TRUE(f.mCore.GetScript()->RunCommand(L"Test_Row", list, list->GetSelected()));
  EXPECT_EQ(gRow, 0);
}

TEST_F(GuiControls, AListBoxRowsTextKeepsAMarginFromTheRowsEnds) {
  // Rows of 20 units from x -100: the text starts 8 units (0.4 rows) in, 6.25 pixels of the 800-pixel back
  // buffer past the row's left end at 321.875, clear of the chosen row's mark.
  auto* list = dynamic_cast<CGUIListBox*>(form.GetChild(L"LRows"));
  ASSERT_NE(list, nullptr);
  list->SetSelected(0);
  const auto texts = Texts([&] { list->Render(); });
  ASSERT_FALSE(texts.empty());
  for (const qivcore::SDrawRecord& t : texts) {
    EXPECT_NEAR(t.mRect.left, 321.875f + 6.25f, 1.0f);
    EXPECT_LE(t.mRect.right, 478.125f - 6.25f + 0.5f);
  }
}

TEST_F(GuiControls, LayoutSpaceTextIsDrawnIntoItsRectangle) {
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  qivcore::CFont* font = f.mCore.GetGuiFont(L"", 20);
  ASSERT_NE(font, nullptr);
  // (312, 184)-(712, 224) of the layout space is (-200, 200)-(200, 160) of the 2D space: pixels 243.75 to
  // 556.25 across and 143.75 to 175 down on the 800 x 600 back buffer.
  const qivmath::Rect2 rect{312, 184, 712, 224};
  auto texts = Texts([&] {
    render->Draw2DText2D(*font, rect, 0, L"Credits", 0, -1, qivcore::TEXT2D_CENTER, 0xFFFFFFFF,
                         qivcore::TEXT2D_EFFECT_SHADOW | qivcore::TEXT2D_EFFECT_PICTURE);
  });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].mName, L"Credits");
  EXPECT_NEAR((texts[0].mRect.left + texts[0].mRect.right) / 2, 400, 1.5f);  // centred across
  EXPECT_GE(texts[0].mRect.top, 143.0f);
  EXPECT_LT(texts[0].mRect.top, 160.0f);

  // A part of the text, left aligned; then through the world transform of a form moved 128 units right.
  texts = Texts([&] { render->Draw2DText2D(*font, rect, 0, L"Credits", 2, 3, qivcore::TEXT2D_LEFT, 0xFFFFFFFF, 0); });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].mName, L"edi");
  EXPECT_NEAR(texts[0].mRect.left, 243.75f, 3.0f);
  texts = Texts([&] {
    render->SetTransform3DWorld2D(qivmath::Mat4::Translation(128, 0, 0));
    render->Draw2DText2D(*font, rect, 1, L"Credits", 0, -1, qivcore::TEXT2D_LEFT, 0xFFFFFFFF, 0);
  });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0].mRect.left, 243.75f + 100.0f, 3.0f);
  // Past the end: nothing to draw, and no fault.
  EXPECT_TRUE(Texts([&] { render->Draw2DText2D(*font, rect, 0, L"Credits", 20, -1); }).empty());
}

// A list with more items than its box has rows (three here) shows them from a first row on: selecting scrolls
// the item into view, a click on the last row shown brings the next one in, and a point maps to the item shown.
TEST_F(GuiControls, AListLongerThanItsBoxScrollsToEveryItem) {
  auto* list = dynamic_cast<CGUIListBox*>(form.GetChild(L"LRows"));
  ASSERT_NE(list, nullptr);
  for (const wchar_t* text : {L"Three", L"Four", L"Five"}) list->AddItem(text);
  EXPECT_EQ(list->GetRowsShown(), 3);
  list->SetSelected(4);
  EXPECT_EQ(list->GetFirstShown(), 2);
  EXPECT_EQ(list->GetItemAt({0, 0, 395}), 2);
  list->SetSelected(0);
  EXPECT_EQ(list->GetFirstShown(), 0);
  MoveTo2D(f.mInput, 0, 345);  // the last row shown: the third item
  f.mInput.Press();
  form.Update(0.016f, &cursor);
  f.mInput.NextFrame();
  EXPECT_EQ(list->GetSelected(), 2);
  EXPECT_EQ(gRow, 2);
  EXPECT_EQ(list->GetFirstShown(), 1) << "the fourth item came into view";
  EXPECT_EQ(list->GetItemAt({0, 0, 345}), 3);
  list->ClearItems();
  EXPECT_EQ(list->GetFirstShown(), 0);
}
