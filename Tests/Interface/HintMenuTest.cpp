// The tutorial hint box over the demo texts file: selection, the queue with its fades, closing, placement
// with the arrow, and broken files; the item pop-up's opening, count and closing; the dialog timeline.
#include <cmath>

#include "Interface/DialogTimeline.h"
#include "Interface/HintMenu.h"
#include "Interface/PredmetMenu.h"
#include "PanelTestUtil.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GUIMessageBox.h"
#include "qivgame/ModelAnimation.h"
#include "qivxml/Xml.h"

using paneltest::PanelFixture;

namespace {

class HintBox : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    box = std::make_unique<CHintMenu>(engine.core.get());
    ASSERT_EQ(box->Load(L"Data\\Interface\\HintMenu.xml"), 1);
  }
  std::unique_ptr<CHintMenu> box;
};

TEST_F(HintBox, QueuedTextsFadeInOneAfterTheOther) {
  EXPECT_EQ(box->Update(0.1f, cursor.get()), CHintMenu::kClosed);
  EXPECT_EQ(box->SelectText(L"NoSuchText"), 0);
  EXPECT_EQ(box->GetTextName(), L"");
  box->Show({0, 0, 0}, 1, 1, 0, 0, 2, 0, 8);
  EXPECT_EQ(box->GetQueueSize(), 0u);  // nothing selected: nothing queued
  ASSERT_EQ(box->SelectText(L"HintHint"), 1);
  box->Show({100, 0, -200}, 1, 1, 0, 0, 2, 0, 8);
  ASSERT_EQ(box->SelectText(L"HintMap"), 1);
  box->Show({-100, 0, 200}, 0, 0, 0, 0, 2, 1, 4);
  EXPECT_EQ(box->GetQueueSize(), 2u);
  EXPECT_TRUE(box->IsShown());
  EXPECT_TRUE(box->IsArrowShown());
  EXPECT_EQ(box->GetHead()->mState, 0);
  (void)box->Update(0.25f, nullptr);
  EXPECT_FLOAT_EQ(box->GetHead()->mAlpha, 0.5f);
  (void)box->Update(0.3f, nullptr);
  EXPECT_EQ(box->GetHead()->mState, 1);
  // Closed with a fade: half a second at speed 2, then the next text starts.
  box->Close(false, 2);
  EXPECT_FALSE(box->IsShown());
  (void)box->Update(0.3f, nullptr);
  EXPECT_EQ(box->GetQueueSize(), 2u);
  (void)box->Update(0.3f, nullptr);
  ASSERT_EQ(box->GetQueueSize(), 1u);
  (void)box->Update(0.01f, nullptr);
  EXPECT_EQ(box->GetHead()->mName, L"HintMap");
  EXPECT_TRUE(box->IsShown());
  EXPECT_FALSE(box->IsArrowShown());  // (1, 4) has no arrow angle
  // A close without fade leaves the queue as an immediate one does.
  box->Close(false, 0);
  EXPECT_EQ(box->GetQueueSize(), 0u);
  EXPECT_FALSE(box->IsShown());
}

TEST_F(HintBox, TheArrowIsAnAnimationThatPlaysAndBobsTowardsThePoint) {
  const qivgame::CModelAnimation3D* arrow = box->GetArrowAnimation();
  ASSERT_NE(arrow, nullptr);
  ASSERT_EQ(box->SelectText(L"HintHint"), 1);
  box->Show({100, 0, -200}, 1, 1, 0, 0, 0, 0, 8);  // no fade: shown at once
  (void)box->Update(0.01f, nullptr);
  ASSERT_TRUE(box->IsArrowShown());
  const qivmath::Vec3 start = arrow->GetPosition3D();
  const float width = arrow->GetPartMatrix(0).m[0][0];
  (void)box->Update(0.125f, nullptr);
  const float swollen = std::hypot(arrow->GetPartMatrix(0).m[0][0], arrow->GetPartMatrix(0).m[0][2]);
  EXPECT_GT(swollen, std::abs(width) * 1.1f);  // the clip runs
  EXPECT_EQ(arrow->IsState(), qivgame::CModelAnimation3D::kPlaying);
  // It bobs along its way toward the point, in the gap between the box and the point, never past it.
  const qivmath::Vec3 point{100, 0, -200};
  const qivmath::Vec3 moved = arrow->GetPosition3D();
  EXPECT_GT(qivmath::Length(moved - start), 1.0f);
  EXPECT_LT(qivmath::Length(moved - point), qivmath::Length(start - point));
  EXPECT_GT(qivmath::Length(moved - point), 1.0f);
}

// Beside the point on the side its alignment names, apart from it and inside the scene (1024 x 768 about the
// centre), with the arrow turned along the way from the box to the point.
TEST_F(HintBox, TheBoxStandsBesideThePointOnItsSideAndInsideTheScene) {
  struct SCase {
    qivmath::Vec3 point;
    int h, v;
    int side;    // -1 the box left of the point, 1 right of it, 0 across it
    int height;  // -1 below it, 1 above it, 0 across it
  };
  const SCase cases[] = {{{420, 0, 0}, 2, 8, -1, 1},   {{-12, 0, 53}, 0, 0, 1, -1}, {{0, 0, 0}, 0, 8, 1, 1},
                         {{0, 0, 0}, 2, 0, -1, -1},   {{0, 0, 0}, 0, 4, 1, 0},     {{0, 0, 0}, 2, 4, -1, 0},
                         {{0, 0, 200}, 1, 0, 0, -1},  {{0, 0, -200}, 1, 8, 0, 1},
                         {{500, 0, 370}, 0, 8, -1, -1}};  // no room right of and above the corner: the other sides
  const qivgame::CModelAnimation3D* arrow = box->GetArrowAnimation();
  ASSERT_NE(arrow, nullptr);
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v) + " at " + std::to_string(c.point.x) + "," +
                 std::to_string(c.point.z));
    ASSERT_EQ(box->SelectText(L"HintHint"), 1);
    box->Show(c.point, 1, 1, 0, 0, 0, c.h, c.v);
    (void)box->Update(0.01f, nullptr);
    ASSERT_TRUE(box->IsArrowShown());
    const CHintMenu::SRect r = box->GetRect(1);
    EXPECT_FALSE(r.Contains(c.point.x, c.point.z));
    EXPECT_GE(r.mX0, -512.0f);
    EXPECT_LE(r.mX1, 512.0f);
    EXPECT_GE(r.mY0, -384.0f);
    EXPECT_LE(r.mY1, 384.0f);
    const bool sideRight = c.side < 0 ? r.mX1 <= c.point.x : c.side > 0 ? r.mX0 >= c.point.x
                                                                      : r.mX0 < c.point.x && c.point.x < r.mX1;
    const bool heightRight = c.height > 0   ? r.mY0 >= c.point.z
                             : c.height < 0 ? r.mY1 <= c.point.z
                                            : r.mY0 < c.point.z && c.point.z < r.mY1;
    EXPECT_TRUE(sideRight) << r.mX0 << ".." << r.mX1;
    EXPECT_TRUE(heightRight) << r.mY0 << ".." << r.mY1;
    // The arrow's long side lies along the way to the point.
    const qivmath::Vec3 to = qivmath::Normalize(c.point - arrow->GetPosition3D());
    const qivmath::Mat4& m = arrow->GetPartMatrix(0);
    const qivmath::Vec3 along = qivmath::Normalize(qivmath::Vec3{m.m[2][0], 0, m.m[2][2]});
    EXPECT_GT(std::abs(along.x * to.x + along.z * to.z), 0.99f);
  }
}

TEST_F(HintBox, BrokenFilesFailTheLoad) {
  CHintMenu other(engine.core.get());
  scenetest::CLogWatch log;
  EXPECT_EQ(other.Load(L"Data\\Interface\\NoSuchHints.xml"), 0);
  EXPECT_TRUE(log.Has(L"Load info hint menu for xml Data\\Interface\\NoSuchHints.xml"));
  EXPECT_EQ(other.Load(L"Data\\Interface\\GamePanel.xml"), 0);  // no HintMenu root
  other.Show({0, 0, 0}, 1, 0, 0, 0, 2, 1, 4);
  EXPECT_EQ(other.Update(0.1f, nullptr), CHintMenu::kClosed);
}

TEST_F(HintBox, TheKeyOfAnAttributeIsCutToItsRecord) {
  TiXmlDocument doc;
  ASSERT_TRUE(qivxml::ParseDocument(doc, "<T Key=\"" + std::string(300, 'k') + "\"/>"));
  qivgame::SInitInfoKeyText key;
  LoadInitInfoKeyTextAttr(key, doc.RootElement(), std::wstring(200, L's'), L"Key");
  EXPECT_EQ(key.KeyText.size(), qivgame::SInitInfoKeyText::kMaxLength);
  EXPECT_EQ(key.NameText.size(), qivgame::SInitInfoKeyText::kMaxLength);
  LoadInitInfoKeyTextAttr(key, nullptr, L"s", L"Key");
  EXPECT_TRUE(key.IsEmpty());
}

class PredmetPopup : public PanelFixture {};

TEST_F(PredmetPopup, OpensWithTheCountClosesOnAClickAndReportsItOnce) {
  CPredmetMenu* popup = panel->GetPredmetMenu();
  ASSERT_NE(popup, nullptr);
  const auto* count = dynamic_cast<qivgame::CGUILabel*>(popup->GetChild(L"L_Item"));
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(popup->SetPredmet(L"coin", 0));
  EXPECT_EQ(count->GetText(), L"2");
  EXPECT_TRUE(popup->SetPredmet(L"rope", 0));
  EXPECT_EQ(count->GetText(), L"");
  EXPECT_FALSE(popup->SetPredmet(L"no_such_item", 0));
  // Opening takes about 0.22 s; a release without a press seen since does not close it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(popup->Update(0.05f, cursor.get()), 0);
  EXPECT_EQ(popup->GetPopupState(), CPredmetMenu::kOpen);
  input.Release(0);
  EXPECT_EQ(popup->Update(0.01f, cursor.get()), 0);
  input.NextFrame();
  input.Press(0);
  EXPECT_EQ(popup->Update(0.01f, cursor.get()), 0);
  input.NextFrame();
  input.Release(0);
  EXPECT_EQ(popup->Update(0.01f, cursor.get()), -1);
  input.NextFrame();
  int last = 0;
  for (int i = 0; i < 6; ++i) last = popup->Update(0.05f, cursor.get());
  EXPECT_EQ(last, -2);
  EXPECT_EQ(popup->Update(0.05f, cursor.get()), -2);
  // An item that arrives from the pop-up flies into the strip from it.
  panel->AddPredmet(L"rope", L"p_menu", nullptr, 0);
  EXPECT_EQ(panel->GetInventoryRecord(0).mState, PS_FLYING);
  EXPECT_EQ(panel->GetInventoryRecord(0).mFromPos, popup->GetPredmetPosition());
}

class DialogTimeline : public PanelFixture {};

TEST_F(DialogTimeline, EventsFireOnceAndSubtitlesFade) {
  CDialogTimeline dialog(engine.core.get());
  EXPECT_EQ(dialog.LoadFromXML(L"Data\\Interface\\Dialogs\\NoSuchDialog.xml"), 0);
  ASSERT_EQ(dialog.LoadFromXML(L"Data\\Interface\\Dialogs\\Ferryman.xml"), 1);
  for (int i = 0; i < 40; ++i) dialog.Update(0.1f, &episod);  // 4 s, the action at 3.6 on a frame's end
  EXPECT_EQ(episod.Count(L"a_dialog_ferry_turns"), 1);
  // Half a second into a subtitle it is half faded in; in its middle it is whole.
  CDialogTimeline d2(engine.core.get());
  ASSERT_EQ(d2.LoadFromXML(L"Data\\Interface\\Dialogs\\Ferryman.xml"), 1);
  d2.Update(0.7f, nullptr);
  EXPECT_NEAR(d2.GetTextAlpha(), 0.5f, 1e-5);
  d2.Update(0.9f, nullptr);
  EXPECT_FLOAT_EQ(d2.GetTextAlpha(), 1.0f);
  // Clicks: 3.5, then 5.1, then the end.
  d2.Skip();
  EXPECT_NEAR(d2.GetTime(), 3.5f, 1e-5);
  d2.Skip();
  EXPECT_NEAR(d2.GetTime(), 5.1f, 1e-5);
  EXPECT_FALSE(d2.IsEnded());
  d2.Skip();
  EXPECT_TRUE(d2.IsEnded());
}

}  // namespace
