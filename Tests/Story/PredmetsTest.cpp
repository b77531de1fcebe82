// The item catalogues: push, free, find and replace items with their models and texts, the hidden-object
// display names, and the lookups by name.
#include <gtest/gtest.h>

#include <filesystem>

#include "Services.h"
#include "StoryTestUtil.h"
#include "qivgame/TextManager.h"

using storytest::CGameFolder;

namespace {

// Checks the item catalogues by writing small XML files into a folder made for the test and asking
// CLogic for the items afterwards. SetUp only copies models and prepares the text file; nothing is
// loaded until a test calls Load, which makes the engine, publishes the texts and reads the
// catalogue. Log watches are made before Load where a test expects messages written during
// loading.
class Predmets : public ::testing::Test {
 protected:
  void SetUp() override {
    // The demo's item models: "lantern.qivm" holds one model, "net.qivm" the whole net and three pieces.
    const std::filesystem::path models = std::filesystem::path(QIV_SOURCE_DIR) / "Game" / "Data" / "Logic";
    for (const char* file : {"lantern.qivm", "net.qivm", "rope.qivm"}) {
      std::filesystem::create_directories(std::filesystem::path(folder.Root()) / "Models");
      // The target directory must exist before the copy, so it is made first; making it again for
      // the next file does nothing. copy_file throws when the target already exists, so the folder
      // has to start without these models.
      std::filesystem::copy_file(models / file, std::filesystem::path(folder.Root()) / "Models" / file);
    }
    textXml = "<Texts><Section Name='P'><Text Key='rope'>Rope</Text><Text Key='net'>Net</Text></Section>"
              "<Section Name='PH'><Text Key='h_rope'>Wet rope</Text></Section>"
              "<Section Name='Hog'><Text Key='hammer'>Hammer</Text></Section></Texts>";
  }
  // Wraps the items in a catalogue whose panel texts come from section P and hints from section
  // PH. The text manager is published before LoadPredmets because the items carry their texts, not
  // just the keys. A failed ASSERT leaves only this helper: the test that called it runs on.
  void Load(const std::string& items) {
    folder.Write("Data/Logic/predmets.xml",
                 "<Panel><Predmets Def_Key_Text='P' Def_Key_Text_Hint='PH'>" + items + "</Predmets></Panel>");
    engine = std::make_unique<scenetest::SEngine>(folder.Root());
    ASSERT_TRUE(texts.LoadFromText(textXml, L"Texts.xml"));
    gTextManager = &texts;
    ASSERT_EQ(logic.LoadPredmets(L"Data\\Logic\\predmets.xml"), 1);
  }
  // The global points at a member of the fixture, so it is cleared before the members are
  // destroyed.
  void TearDown() override { gTextManager = nullptr; }
  // Members are destroyed in reverse order: logic goes first, then the texts and the engine, and
  // the folder last. Keep that order when adding one.
  CGameFolder folder;
  storytest::SStoryGlobals globals;
  std::unique_ptr<scenetest::SEngine> engine;
  std::string textXml;
  qivgame::CTextManager texts;
  CLogic logic;
};

TEST_F(Predmets, FindItemsTakeTheirCountOrTheirPieces) {
  scenetest::CLogWatch log;
  Load("<find Name='lantern' Model='Models\\lantern.qivm' count='2'/>"
       "<find Name='lantern_none' Model='Models\\lantern.qivm'/>"
       "<find Name='lantern_neg' Model='Models\\lantern.qivm' count='-2'/>"
       "<FIND Name='net' Model='Models\\net.qivm' count='7' TextPanel='net'/>");
  // Only a model named "F_" + the item's name is its whole model: the lantern file has "F_lantern".
  const SFindPredmetInfo* lantern = logic.FindFindPredmet(L"lantern");
  ASSERT_NE(lantern, nullptr);
  EXPECT_EQ(lantern->mCount, 2);
  EXPECT_EQ(logic.FindFindPredmet(L"lantern_none"), nullptr);  // "F_lantern_none" is not in the file
  EXPECT_TRUE(log.Has(L"No load model for find predmet lantern_none"));
  const SFindPredmetInfo* net = logic.FindFindPredmet(L"net");
  ASSERT_NE(net, nullptr);
  // The net has three pieces, so its count='7' is ignored and mCount stays 0. The upper-case FIND
  // tag is read like the lower-case one.
  EXPECT_EQ(net->mCount, 0);
  ASSERT_EQ(net->mKuski.size(), 3u);
  EXPECT_EQ(net->mKuski[2]->GetName(), L"K_net_03");
  EXPECT_EQ(net->mText, L"Net");
  EXPECT_EQ(logic.GetPredmetPanelText(L"net"), L"Net");
}

// A missing count is only logged when the item's whole model was found: the item stays in the
// catalogue with mCount 0. Without that model it would be dropped, as lantern_none is above.
TEST_F(Predmets, AOneModelFindItemWithoutACountIsKeptAndLogged) {
  scenetest::CLogWatch log;
  Load("<find Name='lantern' Model='Models\\lantern.qivm'/>");
  const SFindPredmetInfo* lantern = logic.FindFindPredmet(L"lantern");
  ASSERT_NE(lantern, nullptr);
  EXPECT_EQ(lantern->mCount, 0);
  EXPECT_TRUE(log.Has(L"Invalid count object for predmet lantern"));
}

TEST_F(Predmets, PushItemsCarryTextsHintsTipsAndCounts) {
  scenetest::CLogWatch log;
  Load("<push Name='rope' Model='Models\\rope.qivm' TextPanel='rope' TextLevelHint='h_rope' KeyTextTips='t_rope' "
       "Count='3'/><push Name='oar' TextPanel='oar' TextLevelHint='Hoar'/><push Name='pole' TextLevelHint='x_pole'/>"
       "<push Name='Rope' Model='Models\\missing.qivm'/><push Name='rope' Count='9'/>");
  const SPredmetInfo* rope = logic.FindPushPredmet(L"rope");
  ASSERT_NE(rope, nullptr);
  EXPECT_EQ(rope->mText, L"Rope");
  EXPECT_EQ(rope->mHintText, L"Wet rope");
  // The tips field keeps the key itself, while mText and mHintText hold the texts their keys lead
  // to.
  EXPECT_EQ(rope->mKeyTextTips, L"t_rope");
  EXPECT_EQ(rope->mCount, 3);  // the first of a name wins
  ASSERT_NE(logic.GetPredmetMesh(L"rope"), nullptr);
  // GetPredmetText gives the hint, "Wet rope", not the panel text "Rope"; GetPredmetPanelText
  // gives the panel text.
  EXPECT_EQ(logic.GetPredmetText(L"rope"), L"Wet rope");
  EXPECT_EQ(logic.GetPredmetCount(L"rope"), 3);
  EXPECT_EQ(logic.FindPushPredmet(L"oar")->mMesh, nullptr);  // no model of the item before it
  EXPECT_EQ(logic.FindPushPredmet(L"Rope"), nullptr);        // names are exact: another item, whose model failed
  EXPECT_TRUE(log.Has(L"No load model for push predmet Rope"));
  EXPECT_FALSE(log.Has(L"No text with key Hoar in group PH"));  // hint keys starting with H are quiet
  EXPECT_TRUE(log.Has(L"No text with key x_pole in group PH"));
  EXPECT_TRUE(log.Has(L"No text with key oar in group P"));
}

// Push entries without a name, or with an empty one, are left out of a replace item's list.
// "long_rope" keeps two of three; "empty" keeps none and is not stored at all.
TEST_F(Predmets, ReplaceItemsListTheirPushItemsAndFreeItemsNeedAModel) {
  Load("<replace Name='long_rope'><push Name='rope'/><PUSH Name='oar'/><push/></replace>"
       "<replace Name='empty'><push/><push Name=''/></replace>"
       "<free Name='pebble' Model='Models\\rope.qivm'/><free Name='none'/>");
  // The question is put with the name of a push item inside a replace item, not with the replace
  // item's own name. Tags ignore case, as PUSH shows, but names do not.
  EXPECT_TRUE(logic.IsReplacePredmet(L"oar"));
  EXPECT_FALSE(logic.IsReplacePredmet(L"Oar"));
  EXPECT_EQ(logic.mReplacePredmets.count(L"empty"), 0u);
  EXPECT_NE(logic.FindFreePredmet(L"pebble"), nullptr);
  EXPECT_EQ(logic.FindFreePredmet(L"none"), nullptr);
}

TEST_F(Predmets, HogNamesFallBackToTheDefaultSection) {
  // An empty catalogue still loads with 1; the call is here for the engine and the texts that the
  // hidden-object names need.
  Load("");
  folder.Write("Data/Logic/hog_predmets.xml",
               "<Predmets DefKeyValue='Hog'><Predmet Name='HK_a_01' NameText='hammer'/>"
               "<Predmet Name='HK_a_02' NameText='hammer' KeyText=''/><Predmet Name='HK_a_03' KeyText='Hog'/>"
               "<Predmet Name='HK_a_04' NameText='hammer' KeyText='P'/></Predmets>");
  ASSERT_EQ(logic.LoadHogPredmets(L"Data\\Logic\\hog_predmets.xml"), 1);
  // These three are dereferenced below, so a missing one has to stop the test here.
  for (const wchar_t* name : {L"HK_a_01", L"HK_a_02", L"HK_a_04"}) ASSERT_NE(logic.FindHogPredmet(name), nullptr);
  EXPECT_EQ(logic.FindHogPredmet(L"HK_a_01")->mText, L"Hammer");
  EXPECT_EQ(logic.FindHogPredmet(L"HK_a_02")->mText, L"Hammer");
  // HK_a_03 names a section but no text, so it is not stored. HK_a_04 asks for "hammer" in section
  // P, which lacks it; that item is stored with an empty text and does not fall back to Hog.
  EXPECT_EQ(logic.FindHogPredmet(L"HK_a_03"), nullptr);
  EXPECT_EQ(logic.FindHogPredmet(L"HK_a_04")->mText, L"");
  scenetest::CLogWatch log;
  EXPECT_EQ(logic.LoadHogPredmets(L"Data\\Logic\\missing.xml"), 0);
  EXPECT_TRUE(log.Has(L"Load file xml Data\\Logic\\missing.xml info hog predmet."));
}

TEST_F(Predmets, ABrokenCatalogueFailsAndUnsafeModelsAreRefused) {
  // Load itself expects 1, so a refused model costs only its item, whereas the unclosed tags below
  // fail the whole file.
  Load("<push Name='bad' Model='..\\..\\x.qivm'/>");
  EXPECT_EQ(logic.FindPushPredmet(L"bad"), nullptr);
  folder.Write("Data/Logic/broken.xml", "<Panel><Predmets>");
  scenetest::CLogWatch log;
  EXPECT_EQ(logic.LoadPredmets(L"Data\\Logic\\broken.xml"), 0);
  EXPECT_TRUE(log.Has(L"Load file xml Data\\Logic\\broken.xml info predmet."));
}

}  // namespace
