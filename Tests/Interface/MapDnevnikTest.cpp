// The travel map and the diary over the demo game's files: the map's location states and way search on
// small map files, its table bound, its fades; the diary's spreads, fades and the
// page names it accepts from the profile.
#include <filesystem>
#include <fstream>

#include "../Profiles/ProfileSamples.h"
#include "Interface/Dnevnik.h"
#include "Interface/Map.h"
#include "Levels/BaseBack.h"
#include "Levels/BaseLevel.h"
#include "PanelTestUtil.h"
#include "qivgame/GUIControls.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

using paneltest::PanelFixture;
namespace fs = std::filesystem;

namespace {

// A level that always has something to do (and a morphing object when asked) at a given level path.
class CBusyLevel : public CBaseLevel {
 public:
  CBusyLevel(qivgame::CGameCore* core, const std::wstring& path) : CBaseLevel(core), mPath(path) {}
  int FindHint() override { return 1; }
  bool HasMorphToFind() override { return mMorf; }
  std::wstring GetXmlPath() const override { return mPath; }
  std::wstring mPath;
  bool mMorf = false;
};

// An episode whose current scene has a given name, with the levels it binds.
class CMapEpisod : public paneltest::CFakeEpisod {
 public:
  explicit CMapEpisod(qivgame::CGameCore* core) : mScene(core) {}
  CBaseBack* GetBack() const override { return const_cast<CBaseBack*>(&mScene); }
  std::vector<CBaseBack*> GetBacks() const override { return mLevels; }
  CBaseBack mScene;
  std::vector<CBaseBack*> mLevels;
};

// The demo texts of a language in the engine's text manager.
void LoadTexts(qivgame::CGameCore* core, const wchar_t* file) {
  qivgame::CTextManager* texts = core->GetTextManager();
  texts->Release();
  ASSERT_TRUE(texts->Load(std::wstring(L"DataLoc\\Text\\") + file));
}

class MapTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    LoadTexts(engine.core.get(), L"Texts_en.xml");
  }
  void TearDown() override {
    gMapEpisod = nullptr;
    PanelFixture::TearDown();
  }
  // A map file of these Level elements in the test's temporary folder, loaded.
  void LoadLevels(const std::string& levels) {
    const fs::path file = mapFolder.Path() / "Map.xml";
    std::ofstream(file) << "<Form Name=\"Map\" DefaultKeyText=\"k_map\">\n" << levels << "</Form>\n";
    ASSERT_GE(map.Load(qivcore::FromUtf8(file.string()).c_str(), 9, 0), 0);
  }
  const SMapLocation& At(const wchar_t* name) { return map.GetLocation(map.FindLocation(name)); }

  profile_test::CTempFolder mapFolder;
  CMap map{engine.core.get(), nullptr};
  CMapEpisod scene{engine.core.get()};
};

// A - B - D and A - C, E inside D and F inside E; C is not open.
const char* const kRoutes =
    "<Level Name=\"A\"><Sosed Name=\"C\" Portal=\"toC\"/><Sosed Name=\"B\" Portal=\"toB\"/></Level>\n"
    "<Level Name=\"B\"><Sosed Name=\"A\" Portal=\"toA\"/><Sosed Name=\"D\" Portal=\"toD\"/></Level>\n"
    "<Level Name=\"C\"><Sosed Name=\"A\" Portal=\"toA\"/></Level>\n"
    "<Level Name=\"D\"><Sosed Name=\"B\" Portal=\"toB\"/></Level>\n"
    "<Level Name=\"E\"><InMap Value=\"0\"/><ParentBack Name=\"D\"/></Level>\n"
    "<Level Name=\"F\"><InMap Value=\"0\"/><ParentBack Name=\"E\"/></Level>\n"
    "<Level Name=\"G\"/>\n";

TEST_F(MapTest, TheDemoMapLoadsItsLocationsAndBothArtSets) {
  scenetest::CLogWatch log;
  ASSERT_GE(map.Load(L"Data\\Interface\\Map.xml", 9, 0), 0);
  EXPECT_EQ(paneltest::ErrorCount(log), 0) << log.Text();
  ASSERT_EQ(map.GetLocationCount(), 8);  // the story's five and the bonus chapter's three around the attic
  EXPECT_EQ(At(L"Back_Gate").mLevelPath, L"Data\\Level\\Back_Gate.xml");
  EXPECT_EQ(At(L"Back_Gate").mActionBackOpen, L"Gate");
  EXPECT_NE(At(L"Back_Gate").mPick, nullptr);
  EXPECT_EQ(At(L"Back_Lake_reg_1").mInMap, 0);
  EXPECT_EQ(At(L"Back_Lake_reg_1").mIcon, nullptr);
  EXPECT_EQ(At(L"Back_Lake_Night").mBonus, 1);
  EXPECT_NE(At(L"Back_Lake_Night").mIcon, nullptr);  // from the bonus file
  EXPECT_EQ(At(L"Back_Attic").mBonus, 1);
  EXPECT_NE(At(L"Back_Attic").mPick, nullptr);
  map.SetCurrentLocation(L"data\\level\\BACK_GATE.xml");
  EXPECT_EQ(gUser.mMapLevel, L"Back_Gate");
  map.SetCurrentLocation(L"Data\\Level\\Back_Lake_reg_1.xml");  // not on the map: no change
  EXPECT_EQ(gUser.mMapLevel, L"Back_Gate");
}

TEST_F(MapTest, ActionsRiseFromInnerLocationsAndTheWayLeadsThroughOpenOnes) {
  LoadLevels(kRoutes);
  CBusyLevel inner(engine.core.get(), L"data\\level\\F.XML");
  inner.mMorf = true;
  scene.mLevels = {&inner};
  gUser.mMapLevels = {L"A", L"B", L"D", L"E", L"F"};
  gUser.mMapLevel = L"A";
  scene.mScene.SetName(L"A.xml");
  EXPECT_EQ(map.FindWay(&scene), L"toB");
  EXPECT_EQ(map.GetGoal(), map.FindLocation(L"D"));
  EXPECT_EQ(map.GetWaySteps(), 2);
  EXPECT_TRUE(At(L"F").mHasAction);
  EXPECT_TRUE(At(L"F").mHasMorf);
  EXPECT_TRUE(At(L"E").mHasAction);
  EXPECT_TRUE(At(L"D").mHasAction);  // two levels up
  EXPECT_FALSE(At(L"B").mHasAction);
  EXPECT_FALSE(At(L"A").mHasAction);  // a scene reported something: the current one is not marked
  EXPECT_TRUE(At(L"A").mCurrent);
  EXPECT_FALSE(At(L"C").mOpen);
  // The way hint: the panel's hint effect shows at the goal shortly after the open map's first update.
  map.StartWayHint();
  EXPECT_EQ(map.GetHintOn(), 1);
  map.Open(&scene);
  while (map.UpdateFade(0.05f) == 0) {
  }
  map.StartWayHint();
  (void)map.Update(0.02f, cursor.get());
  EXPECT_EQ(map.GetHintOn(), 2);
  EXPECT_TRUE(panel->IsHintActive(0));
  map.Close();
  EXPECT_EQ(map.GetHintOn(), 0);
}

TEST_F(MapTest, WithNothingReportedTheCurrentLocationHasSomethingToDo) {
  LoadLevels(kRoutes);
  gUser.mMapLevels = {L"A", L"B", L"D"};
  gUser.mMapLevel = L"D";
  scene.mScene.SetName(L"A.xml");
  EXPECT_EQ(map.FindWay(&scene), L"toB");
  EXPECT_TRUE(At(L"D").mHasAction);
  EXPECT_FALSE(At(L"B").mHasAction);
}

TEST_F(MapTest, NoWayFromASceneWithoutOpenNeighboursOrNotOnTheMap) {
  LoadLevels(kRoutes);
  gUser.mMapLevels = {L"A", L"D"};
  gUser.mMapLevel = L"D";
  for (const wchar_t* start : {L"A.xml", L"G.xml", L"Nowhere.xml"}) {
    scene.mScene.SetName(start);
    EXPECT_EQ(map.FindWay(&scene), L"") << start;
    EXPECT_EQ(map.GetGoal(), -1) << start;
    EXPECT_EQ(map.GetWaySteps(), 0) << start;
  }
}

TEST_F(MapTest, TheArrowToBack41StaysForItsPlayerOnlyUntilTheProgressIsReset) {
  LoadLevels("<Level Name=\"Back_41\"/>\n<Level Name=\"A\"/>\n");
  gUser.mName = L"Anna";
  gUser.mMapLevels = {L"Back_41"};
  map.ComputeStates(&scene);
  EXPECT_EQ(map.IsBack41Open(), 1);
  gUser.mMapLevels = {L"A"};  // closed again by the story: the arrow stays
  map.ComputeStates(&scene);
  EXPECT_EQ(map.IsBack41Open(), 1);
  gUser.mName = L"Bob";
  map.ComputeStates(&scene);
  EXPECT_EQ(map.IsBack41Open(), 0);
  gUser.mMapLevels = {L"Back_41"};
  map.ComputeStates(&scene);
  gUser.ResetProgress();
  map.ComputeStates(&scene);
  EXPECT_EQ(map.IsBack41Open(), 0);
}

TEST_F(MapTest, KeepsAHundredLocationsAndLogsTheRest) {
  std::string levels;
  for (int i = 0; i < 105; ++i) levels += "<Level Name=\"L" + std::to_string(i) + "\"/>\n";
  scenetest::CLogWatch log;
  LoadLevels(levels);
  EXPECT_EQ(map.GetLocationCount(), CMap::kMaxLocations);
  EXPECT_NE(log.Text().find("L104 skipped"), std::string::npos);
}

TEST_F(MapTest, FadesInInAQuarterSecondAndOutInHalfASecond) {
  ASSERT_GE(map.Load(L"Data\\Interface\\Map.xml", 9, 0), 0);
  map.Open(&scene);
  EXPECT_EQ(gMapEpisod, &scene);
  int frames = 1;
  while (map.UpdateFade(0.03f) == 0) ++frames;
  EXPECT_EQ(frames, 9);  // above 1 after 0.27 s
  map.Close();
  frames = 1;
  while (map.UpdateFade(0.03f) == 0) ++frames;
  EXPECT_EQ(frames, 17);  // below 0 after 0.51 s
  EXPECT_EQ(map.RunPendingAction(), 0);  // nothing chosen
}

class DnevnikTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    LoadTexts(engine.core.get(), L"Texts_en.xml");
    ASSERT_GE(diary.Load(L"Data\\Interface\\Dnevnik.xml", 9, 0), 0);
  }
  bool Enabled(const wchar_t* button) { return diary.GetChild(button)->GetEnable() != 0; }
  std::wstring Label(const wchar_t* name) {
    return dynamic_cast<qivgame::CGUILabel*>(diary.GetChild(name))->GetText();
  }
  CDnevnik diary{engine.core.get(), nullptr};
};

TEST_F(DnevnikTest, OpensOnTheSavedSpreadKeptInsideThePages) {
  struct SCase {
    int saved, pages, spread, left, right;
  };
  for (const SCase& c : {SCase{7, 3, 3, 1, 0}, SCase{0, 3, 1, 0, 1}, SCase{2, 3, 2, 1, 1}, SCase{4, 0, 4, 1, 0}}) {
    gUser.mPages.assign(static_cast<size_t>(c.pages), L"page_lake");
    gUser.mPage = c.saved;
    diary.Open(nullptr);
    EXPECT_EQ(diary.GetSpread(), c.spread) << c.saved << " of " << c.pages;
    EXPECT_EQ(gUser.mPage, c.spread);
    EXPECT_EQ(Label(L"LPageLeft"), std::to_wstring(2 * c.spread - 1));
    EXPECT_EQ(Label(L"LPageRight"), std::to_wstring(2 * c.spread));
    EXPECT_EQ(Enabled(L"BLeft"), c.left != 0) << c.saved;
    EXPECT_EQ(Enabled(L"BRight"), c.right != 0) << c.saved;
    EXPECT_EQ(diary.GetPageForm() != nullptr, c.pages > 0);
  }
}

TEST_F(DnevnikTest, APageNameThatIsNoPlainNameShowsNoPage) {
  for (const wchar_t* name : {L"..\\GamePanel", L"../Map", L"C:page", L"", L"no_such_page"}) {
    gUser.mPages = {name};
    gUser.mPage = 1;
    diary.Open(nullptr);
    EXPECT_EQ(diary.GetPageForm(), nullptr) << qivcore::ToUtf8(name);
    EXPECT_EQ(Label(L"LPageLeft"), L"1");  // the numbers and buttons still work
  }
}

TEST_F(DnevnikTest, FadesInASecondThenClosesThroughItsUpdateInASecond) {
  gUser.mPages = {L"page_lake"};
  diary.Open(nullptr);
  EXPECT_EQ(diary.GetFadeState(), CDnevnik::kOpening);
  int frames = 1;
  while (diary.UpdateFade(0.15f) == 0) ++frames;
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(diary.GetFadeState(), CDnevnik::kOpen);
  diary.mOpenMap = 1;
  diary.Close();
  EXPECT_EQ(diary.Update(0.15f, cursor.get()), 1);
  EXPECT_EQ(diary.GetFadeState(), CDnevnik::kClosing);
  frames = 1;
  while (diary.UpdateFade(0.15f) == 0) ++frames;
  EXPECT_EQ(frames, 7);
  EXPECT_FLOAT_EQ(diary.GetFadeAlpha(), 0);
  EXPECT_EQ(diary.mOpenMap, 1);  // the episode reads it once the diary has closed
  EXPECT_EQ(diary.GetBlickCount(), 2);
}

TEST_F(DnevnikTest, ALanguageChangeGivesTheMapAndThePagesTheirNewTexts) {
  CMap map(engine.core.get(), nullptr);
  ASSERT_GE(map.Load(L"Data\\Interface\\Map.xml", 9, 0), 0);
  gUser.mPages = {L"page_gate"};
  diary.Open(nullptr);
  auto line = [&] {
    const auto* form = diary.GetPageForm();
    return form ? dynamic_cast<qivgame::CGUILabel*>(form->GetChild(L"L_page_gate_1"))->GetText() : L"";
  };
  EXPECT_EQ(line(), L"Three lamps guard the gate.");
  EXPECT_EQ(map.GetLocation(map.FindLocation(L"Back_Gate")).mTitle, L"The gate");
  LoadTexts(engine.core.get(), L"Texts_de.xml");
  map.ReLoadTexts();
  diary.ReLoadTexts();
  panel->ReLoadTexts();
  EXPECT_EQ(line(), L"Drei Lampen bewachen das Tor.");
  EXPECT_EQ(map.GetLocation(map.FindLocation(L"Back_Gate")).mTitle, L"Das Tor");
  EXPECT_EQ(dynamic_cast<qivgame::CGUILabel*>(map.GetChild(L"L_tekushayaLokaciya"))->GetText(), L"Sie sind hier");
}

}  // namespace
