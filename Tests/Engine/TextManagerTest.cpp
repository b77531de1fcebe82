// The text manager: sections and keys from text files, later files overriding, missing and broken files.
#include <gtest/gtest.h>

#include "qivcore/Strings.h"
#include "qivfile/FileSystem.h"
#include "qivgame/TextManager.h"
#include "qivxml/Xml.h"

using qivgame::CTextManager;

namespace {
// Ends in a slash so that a file name can be appended directly. It is built before main, so
// FromUtf8 runs here before a test has called InitTextLocale.
const std::wstring kData = qivcore::FromUtf8(QIV_TEST_DATA_DIR) + L"/text/";
}

TEST(TextManager, FindsTextsBySectionAndKeyInAnyCase) {
  qivcore::InitTextLocale();
  CTextManager texts;
  ASSERT_TRUE(texts.Load(kData + L"base.xml"));
  EXPECT_EQ(texts.GetText(L"k_game_text", L"window_app_name_XE"), L"Varrowmere");
  EXPECT_EQ(texts.GetText(L"K_Game_Text", L"GREETING"), L"Hello");
  EXPECT_EQ(texts.GetText(L"video", L"intro_1"), L"Once upon a time & more");
  EXPECT_EQ(texts.GetText(L"k_game_text", L"missing"), L"");
  EXPECT_EQ(texts.GetText(L"no_section", L"greeting"), L"");
  // An empty text and a missing key both read as L"" through GetText; only HasText tells them
  // apart.
  EXPECT_TRUE(texts.HasText(L"k_game_text", L"empty"));
  EXPECT_EQ(texts.GetText(L"k_game_text", L"empty"), L"");
  EXPECT_EQ(texts.GetText(qivgame::SInitInfoKeyText{L"Video", L"intro_1"}), L"Once upon a time & more");
  EXPECT_EQ(texts.GetText(qivgame::SInitInfoKeyText{}), L"");
}

TEST(TextManager, LaterFilesOverrideAndHandedOutTextsStayValid) {
  qivcore::InitTextLocale();
  qivfile::CFileSystem fileSystem;  // texts are read through the game's file system, in any letter case
  fileSystem.Install();
  CTextManager texts;
  ASSERT_TRUE(texts.Load(kData + L"BASE.xml"));
  // Bound by reference: a std::wstring copy would stay L"Hello" whatever the manager did, and the
  // check after Release would prove nothing.
  const std::wstring& before = texts.GetText(L"k_game_text", L"greeting");
  texts.AddGroupRoot(kData + L"LOC");
  ASSERT_TRUE(texts.Load(L"lang.xml"));  // found under the root
  EXPECT_EQ(texts.GetText(L"k_game_text", L"greeting"), L"Gr\u00fc\u00df dich");
  // Same section as greeting, yet unchanged: the override merges key by key and does not replace
  // the whole section.
  EXPECT_EQ(texts.GetText(L"k_game_text", L"window_app_name_XE"), L"Varrowmere");
  texts.Release();
  EXPECT_EQ(texts.GetText(L"k_game_text", L"greeting"), L"");
  EXPECT_EQ(before, L"Hello");  // still the text it was
  EXPECT_FALSE(texts.Load(L"lang.xml"));  // the roots went with Release
}

TEST(TextManager, RejectsMissingBrokenAndForeignFilesWithoutMergingThem) {
  CTextManager texts;
  ASSERT_TRUE(texts.Load(kData + L"base.xml"));
  EXPECT_FALSE(texts.Load(kData + L"missing.xml"));
  EXPECT_FALSE(texts.Load(kData + L"broken.xml"));
  EXPECT_FALSE(texts.Load(kData + L"wrong_root.xml"));
  EXPECT_FALSE(texts.LoadFromText("", L"empty"));
  // The four failed loads leave the texts loaded before them as they were.
  EXPECT_EQ(texts.GetText(L"k_game_text", L"greeting"), L"Hello");
  EXPECT_EQ(texts.GetText(L"a", L"b"), L"");
}

TEST(TextManager, DefaultInitGivesTheSectionOfKeysWithoutOne) {
  TiXmlDocument doc;
  ASSERT_TRUE(qivxml::ParseDocument(doc, "<DefaultInit KeyText='k_game_text'/>"));
  EXPECT_EQ(qivgame::LoadDefaultInitText(nullptr), 0);
  // The default section is kept outside the manager: it is set here before texts exists and still
  // applies to it.
  EXPECT_EQ(qivgame::LoadDefaultInitText(doc.RootElement()), 1);
  CTextManager texts;
  ASSERT_TRUE(texts.Load(kData + L"base.xml"));
  // The empty section falls back to KeyText, so this looks up k_game_text / greeting and gives
  // L"Hello".
  EXPECT_EQ(texts.GetText(qivgame::SInitInfoKeyText{L"", L"greeting"}), L"Hello");
}
