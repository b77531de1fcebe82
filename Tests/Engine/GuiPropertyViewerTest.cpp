// The property viewer as the music list uses it: template controls drawn per entry at the entry's place,
// with the entry's title and progress, and buttons that fire with the entry as their sender.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GUIForm.h"
#include "qivgame/GUIPropertyViewer.h"
#include "qivgame/Interface.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/ScriptFunctions.h"

using namespace qivgame;

namespace {

struct STrack {
  std::wstring mTitle;
  float mProgress = 0;
};

std::vector<STrack*> gPlayed;
CGUIBaseObject* gSender = nullptr;
void OnPlay(CGUIBaseObject* sender) {
  gSender = sender;
  if (auto* entry = dynamic_cast<CGUIPropertyViewerVoid*>(sender)) {
    gPlayed.push_back(static_cast<STrack*>(entry->GetUserData()));
  }
}

void MoveTo2D(gametest::CScriptedInput& input, float x, float z) {
  input.MoveTo((x / 1024.0f + 0.5f) * 800.0f, (0.5f - z / 768.0f) * 600.0f);
}

class GuiPropertyViewer : public ::testing::Test {
protected:
  void SetUp() override {
    qivcore::CRenderSystem* render = f.mCore.GetRender();
    ASSERT_TRUE(testsupport::StartRenderDevice(*render, 800, 600));
    CalculateInterfaceKoef(&f.mCore);
    gPlayed.clear();
    gSender = nullptr;
    ASSERT_EQ(f.mCore.GetScript()->AddCommand(L"Viewer_Play", OnPlay), 1);
    ASSERT_EQ(form.Load(L"form_viewer.xml", 9, 0), 1);
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(QIV_TEST_DATA_DIR "/game/form_viewer.xml"));
    TiXmlElement* element = doc.RootElement()->FirstChildElement("Component")->FirstChildElement("ProgressBar");
    ASSERT_EQ(bar.Load(element, 9, 0), 1);
    // Two entries, placed as the list's curve places them; the first plays.
    tracks[0].mTitle = L"Track one";
    tracks[1].mTitle = L"Track two";
    tracks[0].mProgress = 0.5f;
    const qivmath::Vec3 places[2] = {{-300, 0, 0}, {0, 0, -200}};
    for (int i = 0; i < 2; ++i) {
      auto entry = std::make_unique<CGUIPropertyViewerVoid>(&f.mCore);
      entry->SetUserData(&tracks[i]);
      const bool playing = i == 0;
      EXPECT_EQ(entry->AddView(nullptr, View::kControl, form.GetChild(L"Bkg"), 1, 0, 0), 0);
      EXPECT_EQ(entry->AddView(const_cast<wchar_t*>(tracks[i].mTitle.c_str()), View::kText, form.GetChild(L"LName"),
                               1, 0, 0),
                1);
      form.GetChild(L"BtStop")->SetVisible(playing);
      form.GetChild(L"BtPlay")->SetVisible(!playing);
      entry->AddView(nullptr, View::kControl, form.GetChild(L"BtStop"), 1, 0, 1);
      entry->AddView(nullptr, View::kControl, form.GetChild(L"BtPlay"), 1, 0, 1);
      entry->AddView(&tracks[i].mProgress, View::kProgress, &bar, 1, 0, 1);
      entry->SetVisible(1);
      entry->SetPosition3D(places[i]);
      entries.push_back(std::move(entry));
    }
    form.GetChild(L"BtStop")->SetVisible(1);
    form.GetChild(L"BtPlay")->SetVisible(1);
  }

  void Frame() {
    for (auto& e : entries) e->Update(0.016f, &cursor);
    f.mInput.NextFrame();
  }

  std::vector<qivcore::SDrawRecord> Drawn() {
    qivcore::CRenderSystem* render = f.mCore.GetRender();
    EXPECT_GE(render->Clear(), 0);
    EXPECT_GE(render->Begin(), 0);
    for (auto& e : entries) e->Render();
    render->End();
    return render->GetLastFrameDraws();
  }

  gametest::CGameFixture f;
  CCamera camera{&f.mCore};
  CMouseCursor cursor{&f.mCore};
  CGUIForm form{&f.mCore, nullptr};
  CGUIProgressBar bar{&f.mCore, nullptr};
  STrack tracks[2];
  std::vector<std::unique_ptr<CGUIPropertyViewerVoid>> entries;
};

}  // namespace

TEST_F(GuiPropertyViewer, DrawsEachEntryAtItsPlaceWithItsData) {
  const auto draws = Drawn();
  std::vector<float> boxLefts;
  int titles = 0, buttons = 0, bars = 0;
  for (const qivcore::SDrawRecord& r : draws) {
    if (r.mKind == "mesh" && r.mName == L"Box") boxLefts.push_back(r.mRect.left);
    if (r.mKind == "mesh" && r.mName == L"B_ok_def") ++buttons;
    if (r.mKind == "mesh" && r.mName == L"Bar") ++bars;
    if (r.mKind == "text" && (r.mName == L"Track one" || r.mName == L"Track two")) ++titles;
    EXPECT_NE(r.mName, L"template");
  }
  // The background (50..150 x 25..75 in the form) is centred on each entry's place: -350..-250 for the first
  // entry at x -300, -50..50 for the second at x 0.
  ASSERT_EQ(boxLefts.size(), 2u);
  EXPECT_NEAR(boxLefts[0], (-350.0f / 1024.0f + 0.5f) * 800.0f, 0.5f);
  EXPECT_NEAR(boxLefts[1], (-50.0f / 1024.0f + 0.5f) * 800.0f, 0.5f);
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(buttons, 1);  // the play button only where the track is silent (the stop button has no picture)
  EXPECT_EQ(bars, 1);     // the silent track's bar is at 0 and not drawn

  // The templates are as the form file left them.
  EXPECT_EQ(dynamic_cast<CGUILabel*>(form.GetChild(L"LName"))->GetText(), L"template");
  EXPECT_EQ(form.GetChild(L"BtPlay")->GetRect3D(1), (qivmath::Rect2{160, 30, 200, 70}));
  EXPECT_FLOAT_EQ(bar.GetProgress(), 0.0f);
  EXPECT_EQ(form.GetChild(L"BtStop")->GetVisible(), 1);

  // The progress is read from the entry's data every frame.
  tracks[1].mProgress = 0.25f;
  int drawnBars = 0;
  for (const qivcore::SDrawRecord& r : Drawn()) drawnBars += r.mKind == "mesh" && r.mName == L"Bar";
  EXPECT_EQ(drawnBars, 2);

  // The entry covers its shown views where they are drawn: the templates' rectangles moved by (-100, -250).
  qivmath::Rect2 expected = bar.GetRect3D(1);
  for (const wchar_t* name : {L"Bkg", L"LName", L"BtPlay"}) {
    const qivmath::Rect2 r = form.GetChild(name)->GetRect3D(1);
    expected = {std::min(expected.left, r.left), std::min(expected.top, r.top), std::max(expected.right, r.right),
                std::max(expected.bottom, r.bottom)};
  }
  const qivmath::Rect2 second = entries[1]->GetRect3D(1);
  EXPECT_NEAR(second.left, expected.left - 100, 1e-3f);
  EXPECT_NEAR(second.right, expected.right - 100, 1e-3f);
  EXPECT_NEAR(second.top, expected.top - 250, 1e-3f);
  EXPECT_NEAR(second.bottom, expected.bottom - 250, 1e-3f);
}

TEST_F(GuiPropertyViewer, AButtonFiresWithItsEntryAsTheSender) {
  // The second entry's play button: 160..200 x 30..70 moved by (-100, -250).
  MoveTo2D(f.mInput, 80, -200);
  f.mInput.Press();
  Frame();
  EXPECT_TRUE(gPlayed.empty());
  EXPECT_EQ(entries[1]->GetViewEvent(3) & kGuiEventDown, kGuiEventDown);
  f.mInput.Release();
  Frame();
  ASSERT_EQ(gPlayed.size(), 1u);
  EXPECT_EQ(gPlayed[0], &tracks[1]);
  EXPECT_EQ(gSender, entries[1].get());
  EXPECT_EQ(entries[0]->GetViewEvent(3), 0);

  // The first entry's play button is hidden (its track plays): a click there fires nothing, and neither
  // does a click on the template's own place.
  for (const qivmath::Vec3& p : {qivmath::Vec3{-220, 0, 0}, qivmath::Vec3{180, 0, 50}}) {
    MoveTo2D(f.mInput, p.x, p.z);
    f.mInput.Press();
    Frame();
    if (p.x < 0) {
      EXPECT_EQ(entries[0]->GetViewEvent(2) & kGuiEventDown, kGuiEventDown);  // its stop button is there
    }
    f.mInput.Release();
    Frame();
  }
  EXPECT_EQ(gPlayed.size(), 1u);

  // ClearState forgets a press in progress.
  MoveTo2D(f.mInput, 80, -200);
  f.mInput.Press();
  Frame();
  entries[1]->ClearState();
  f.mInput.Release();
  Frame();
  EXPECT_EQ(gPlayed.size(), 1u);
}

TEST_F(GuiPropertyViewer, ViewsWithoutControlOrDataAreRefused) {
  CGUIPropertyViewerVoid entry(&f.mCore);
  EXPECT_EQ(entry.AddView(nullptr, View::kControl, nullptr, 1, 0, 0), -1);
  EXPECT_EQ(entry.AddView(nullptr, View::kProgress, &bar, 1, 0, 1), -1);
  EXPECT_EQ(entry.AddView(nullptr, View::kText, form.GetChild(L"LName"), 1, 0, 0), -1);
  EXPECT_EQ(entry.GetCountViews(), 0);
  EXPECT_EQ(entry.GetUserData(), nullptr);
  EXPECT_EQ(entry.Render(), 0);
  EXPECT_EQ(entry.Update(0.016f, &cursor), 0);
  EXPECT_EQ(entry.GetViewEvent(5), 0);
}
