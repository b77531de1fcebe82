// The extras forms' formats and rules: the more-games list, the guide's page marker and chapter markers,
// the gallery's file names and a gallery form missing its controls and its item tables; the difficulty
// choice with the game panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SceneEngine.h"
#include "TempFolder.h"
#include "Interface/ExtrasMenuExt.h"
#include "Interface/SelectDifficultyMenu.h"
#include "PanelTestUtil.h"
#include "Interface/GuideWnd.h"
#include "Interface/MoreGames.h"
#include "Profiles/UserInfo.h"
#include "qivgame/ScriptFunctions.h"
#include "qivxml/Xml.h"

namespace {

// The first tests need no engine: they feed text parsed in memory, or plain values, to static
// functions and compare the results. The FormFiles tests write a form's XML into a temporary game
// folder, load the real form through an engine opened on that folder, then drive it by method
// calls and script commands. DifficultyChoice takes its engine and panel from the shared panel
// fixture instead. Forms also work through globals such as gUser and the pointers to the open
// form, so state set there has to be put back before the next test.
TiXmlDocument Parse(const std::string& text) {
  TiXmlDocument doc;
  doc.Parse(text.c_str());
  return doc;
}

TEST(MoreGamesList, LinksAreReadIntoTheInterfaceSpaceAndABrokenListFailsWhole) {
  const std::string head = "<BrenvikMoreGames><image>banner.png</image><links>";
  std::wstring banner;
  std::vector<SMoreGamesLink> links;
  // The second entry spells its element and attributes in another case, so this also checks that
  // names match whatever their case.
  ASSERT_TRUE(CMoreGames::ReadList(Parse(head + "<URL x=\"0\" y=\"0\" width=\"800\" height=\"600\">https://a.example/x</URL>"
                                                "<url X=\"100\" Y=\"50\" WIDTH=\"20\" HEIGHT=\"10\">https://b.example</url>"
                                                "</links></BrenvikMoreGames>"),
                                   banner, links));
  EXPECT_EQ(banner, L"banner.png");
  ASSERT_EQ(links.size(), 2u);
  // The whole banner: (-400, 300) to (400, -300).
  EXPECT_FLOAT_EQ(links[0].mX, -400);
  EXPECT_FLOAT_EQ(links[0].mY, 300);
  EXPECT_EQ(links[0].mLink, L"https://a.example/x");
  // The banner's top-left origin moves to the centre and y turns upwards: x is 100 - 400 = -300, z
  // is 300 - 50 = 250. With a width of 20 and a height of 10 the link ends at x -280 and z 240.
  EXPECT_FLOAT_EQ(links[1].mX, -300);
  EXPECT_FLOAT_EQ(links[1].mY, 250);
  // A cursor on an edge is outside; inside is strict.
  EXPECT_TRUE(links[1].Contains(-290, 245));
  // Each point lies exactly on one edge (left, right, top, bottom) and well inside along the other
  // axis, so a single inclusive comparison fails the test.
  for (const auto& [x, z] : {std::pair{-300.0f, 245.0f}, {-280.0f, 245.0f}, {-290.0f, 250.0f}, {-290.0f, 240.0f}})
    EXPECT_FALSE(links[1].Contains(x, z)) << x << "," << z;

  // The third list has a complete link under the wrong root; the fourth has the right root but no
  // image element.
  const std::string broken[] = {
      head + "<URL x=\"0\" y=\"0\" width=\"8\">https://a.example</URL></links></BrenvikMoreGames>",  // no height
      head + "</links></BrenvikMoreGames>",                                                           // no link
      "<OtherRoot><links><URL x=\"0\" y=\"0\" width=\"8\" height=\"8\">https://a.example</URL></links></OtherRoot>",
      "<BrenvikMoreGames><links><URL x=\"0\" y=\"0\" width=\"8\" height=\"8\">https://a</URL></links></BrenvikMoreGames>",
  };
  // The links still hold the two entries of the good list at the first pass, so the emptiness
  // check shows that a failed read clears the caller's list.
  for (const std::string& text : broken) {
    EXPECT_FALSE(CMoreGames::ReadList(Parse(text), banner, links)) << text;
    EXPECT_TRUE(links.empty()) << text;
  }
}

TEST(GuideText, EveryLineStartsWithTheMarkerAndEmptyLinesGo) {
  const struct {
    std::wstring text, shown;
  } cases[] = {
      {L"", L""},
      {L"One line", L"- One line"},
      {L"First\nSecond\n", L"- First\n- Second\n- "},  // a closing break leaves the marker alone on a line
      {L"First\n\nSecond", L"- First\n- Second"},      // an empty line between two is dropped
  };
  for (const auto& c : cases) EXPECT_EQ(CGuideWnd::MarkLines(c.text, L"- "), c.shown) << qivcore::ToUtf8(c.text);
}

TEST(GalleryFiles, MusicFilesComeOnlyFromPlainTrackNamesAndWallpapersFollowTheDesktop) {
  // The suffix is what follows a lower-case "track"; an empty result means the name is refused.
  // Dots, slashes and spaces refuse the whole name, so it cannot lead to another folder.
  const struct {
    std::wstring name, suffix;
  } tracks[] = {{L"track07", L"07"}, {L"track_a-1", L"_a-1"}, {L"track", L""}, {L"Track07", L""},
                {L"track../../x", L""}, {L"track07/..", L""}, {L"tr", L""}, {L"track 7", L""}};
  for (const auto& t : tracks) EXPECT_EQ(CExtrasMenuExt::TrackFileSuffix(t.name), t.suffix) << qivcore::ToUtf8(t.name);
  EXPECT_STREQ(CExtrasMenuExt::WallpaperSize(1024, 768), L"_1280x800.jpg");  // 1.333 counts as wider than 1.33
  // 1280 / 1024 is 1.25, below the 1.33 limit, so the narrower picture is chosen; a height of
  // zero, below, gives that one too.
  EXPECT_STREQ(CExtrasMenuExt::WallpaperSize(1280, 1024), L"_1024x768.jpg");
  EXPECT_STREQ(CExtrasMenuExt::WallpaperSize(1920, 1080), L"_1280x800.jpg");
  EXPECT_STREQ(CExtrasMenuExt::WallpaperSize(1920, 0), L"_1024x768.jpg");
}

// Forms loaded from files of a temporary game folder.
class FormFiles : public ::testing::Test {
 protected:
  FormFiles() : folder(MakeFolder(temp)), engine(folder) {}
  static std::string MakeFolder(const testsupport::CTempFolder& temp) {
    std::filesystem::create_directories(temp.Path() / "Data/Interface");
    return temp.Root();
  }
  void Write(const std::string& name, const std::string& text) const {
    temp.Write("Data/Interface/" + name, text);
  }
  // The order of these three members matters: the folder is made inside temp, and the engine is
  // built from the folder. Destruction runs in reverse, so the engine goes before the temporary
  // folder.
  testsupport::CTempFolder temp{"extras_forms"};
  std::string folder;
  scenetest::SEngine engine;
};

TEST_F(FormFiles, TheGuideReadsItsChaptersAndStopsAtTheMainStorysLastPage) {
  // Pages count from 1 and a marker names the page after it: chapter 1 starts at page 1 and
  // chapter 2 at page 3. The bonus marker has no number and takes the next one, 3, starting at
  // page 4, which makes page 3 the last of the main story.
  Write("Guide.xml", R"(<Form DefaultKeyText="k_guide"><Controls/><Component>
    <!--Chapter1--><Page Text="1"/><Page Text="2" scr1="4" scr3="5"/>
    <!-- Chapter2 --><Page Text="3"/>
    <!--ChapterBonus--><Page Text="4"/><Page Text="5"/></Component></Form>)");
  CGuideWnd guide(engine.core.get(), nullptr);
  ASSERT_GE(guide.Load(L"Data\\Interface\\Guide.xml", 9, 0), 0);
  EXPECT_EQ(guide.GetPageCount(), 5);
  EXPECT_EQ(guide.GetMainLastPage(), 3);
  EXPECT_EQ(guide.GetChapters(), (std::map<int, int>{{1, 1}, {2, 3}, {3, 4}}));
  EXPECT_EQ(guide.GetBonusChapter(), 3);
  gUser.mStoryDone = 0;
  // ShowPage corrects its argument in place, hence the copy. With the story unfinished the range
  // is 1 to 3: 0 becomes 1, and both 4 and 9 become 3.
  for (const auto& [asked, shown] : {std::pair{0, 1}, {2, 2}, {4, 3}, {9, 3}}) {
    int page = asked;
    guide.ShowPage(page);
    EXPECT_EQ(page, shown) << asked;
  }
  // A finished story opens the bonus pages, so the upper limit becomes the page count, 5.
  gUser.mStoryDone = 1;
  int page = 9;
  guide.ShowPage(page);
  EXPECT_EQ(page, 5);
  gUser = SUserInfo();
}

TEST_F(FormFiles, AGuideWithoutPagesOrMarkersShowsAnEmptyFirstPage) {
  Write("Guide.xml", R"(<Form DefaultKeyText="k_guide"><Controls/></Form>)");
  scenetest::CLogWatch log;
  CGuideWnd guide(engine.core.get(), nullptr);
  ASSERT_GE(guide.Load(L"Data\\Interface\\Guide.xml", 9, 0), 0);
  EXPECT_EQ(guide.GetPageCount(), 0);
  EXPECT_TRUE(log.Has(L"Guide: Data\\Interface\\Guide.xml has no pages."));
  // With no pages the upper limit would be 0, yet the page shown must still be 1.
  int page = 3;
  guide.ShowPage(page);
  EXPECT_EQ(page, 1);
  guide.Show(1);
  (void)guide.Update(0.1f, nullptr);
  (void)guide.Render();
}

TEST_F(FormFiles, AGalleryWithoutItsControlsAndTablesLogsThemOnceAndLocksEveryItem) {
  // Only the page label exists, so the other controls are reported missing, once each, and the
  // label is not.
  Write("Extras.xml", R"(<Form DefaultKeyText="k_extras"><Controls>
    <Label Name="ExtrMExt_LPage" Text=""/></Controls></Form>)");
  scenetest::CLogWatch log;
  CExtrasMenuExt gallery(engine.core.get(), nullptr);
  gExtrasMenuExt = &gallery;
  ASSERT_GE(gallery.Load(L"Data\\Interface\\Extras.xml", 9, 0), 0);
  EXPECT_EQ(log.Count(L"Extras: no control ExtrMExt_BgLock in Data\\Interface\\Extras.xml."), 1);
  EXPECT_EQ(log.Count(L"Extras: no control ExtrMExt_BgWallpaper9 in Data\\Interface\\Extras.xml."), 1);
  EXPECT_FALSE(log.Has(L"Extras: no control ExtrMExt_LPage in Data\\Interface\\Extras.xml."));
  gallery.Show(0);
  EXPECT_EQ(gUser.mExtrasPlay, 1);
  qivgame::CScriptFunctions& script = *engine.core->GetScript();
  // Stepping back from the opening wallpaper wraps round to the last, 9, which the file name
  // writes with two digits.
  EXPECT_TRUE(script.RunCommand(L"ExtrMExt_PrevImg", nullptr));
  EXPECT_EQ(gallery.GetItem(ES_WALLPAPERS), 9);
  EXPECT_NE(gallery.GetItemPath().find(L"Zelquax_wallpaper_09_"), std::wstring::npos);
  EXPECT_TRUE(script.RunCommand(L"ExtrMExt_OpenMusic", nullptr));
  EXPECT_TRUE(script.RunCommand(L"ExtrMExt_NextImg", nullptr));  // no tracks: nothing plays, nothing breaks
  EXPECT_EQ(gallery.GetCurrentTrack(), nullptr);
  EXPECT_TRUE(gallery.GetItemPath().empty());
  EXPECT_EQ(gallery.GetTrackViewCount(), 0u);
  // Without a cut-scene table the first cut-scene is unknown: the action plays nothing.
  EXPECT_TRUE(script.RunCommand(L"ExtrMExt_OpenVideo", nullptr));
  EXPECT_TRUE(script.RunCommand(L"ExtrMExt_SetSaveEtc", nullptr));
  EXPECT_FALSE(gallery.IsRolikRunning());
  (void)gallery.Update(0.1f, nullptr);
  (void)gallery.Render();
  EXPECT_TRUE(script.RunCommand(L"ExtrMExt_CloseWindow", nullptr));
  EXPECT_EQ(gUser.mExtrasPlay, 0);
  EXPECT_FALSE(gallery.GetVisible());
  // The gallery is a local, so the global must not outlive it.
  gExtrasMenuExt = nullptr;
  gUser = SUserInfo();
}

}  // namespace

namespace {

class DifficultyChoice : public paneltest::PanelFixture {};

TEST_F(DifficultyChoice, TheChoiceSetsTheTutorialAndReTimesThePanelsButtons) {
  CSelectDifficultyMenu form(engine.core.get(), nullptr);
  ASSERT_GE(form.Load(L"Data\\Interface\\SelectDifficultyMenu.xml", 9, 0), 0);
  gSelectDifficultyMenu = &form;
  const struct {
    const wchar_t* command;
    int difficulty, tutorial;
    float hint, skip;
  } cases[] = {{L"BExpertClick", 2, 0, 60, 120}, {L"BCasualClick", 1, 1, 30, 90}};
  for (const auto& c : cases) {
    // The flag starts at the opposite value, so a matching result can only come from the choice.
    gUser.mTutorial = 1 - c.tutorial;
    form.Show();
    // Forty steps of 0.05 s give the form 2 s to open before the command arrives; the same wait
    // after the checks lets it close before the next case shows it again.
    for (int i = 0; i < 40; ++i) (void)form.Update(0.05f, nullptr);  // opened
    ASSERT_TRUE(engine.core->GetScript()->RunCommand(c.command, nullptr));
    EXPECT_EQ(gUser.mDifficulty, c.difficulty);
    EXPECT_EQ(gUser.mTutorial, c.tutorial);
    EXPECT_FLOAT_EQ(panel->GetHintPeriod(), c.hint);
    EXPECT_FLOAT_EQ(panel->GetHogHintPeriod(), c.hint);
    EXPECT_FLOAT_EQ(panel->GetSkipPeriod(), c.skip);
    for (int i = 0; i < 40; ++i) (void)form.Update(0.05f, nullptr);  // closed
  }
  // The form is a local of this test, so the pointer is dropped before it is destroyed.
  gSelectDifficultyMenu = nullptr;
}

}  // namespace
