// Reading config.xml: every element, names in any letter case, languages, fonts, and broken files.
#include <gtest/gtest.h>

#include <fstream>

#include "AppConfig.h"
#include "qivgame/FontInfo.h"
#include "qivcore/Strings.h"

namespace {
// Puts the text in the test program's temporary folder and returns the path in the wide form that
// Load takes. The stream is a temporary, so it is flushed and closed at the end of that statement,
// before a caller can read the file. A second write under one name replaces the first, so each
// call here uses its own name.
std::wstring WriteConfig(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path) << text;
  return qivcore::FromUtf8(path);
}

// Complete entries stand beside incomplete ones (a Path without Value, a SubFont without FileFont,
// a Font without FileMetrik, a Language without name), so the sizes checked below show what was
// dropped as well as what was read. The raw string keeps the backslashes single, as they would be
// in a file on disk.
const char* kFull = R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <SaveDir Value="Varrowmere Demo"/>
  <DefaultLanguage Name="de"/>
  <Path>
    <Textures><Path Value="Data\Textures"/><Path Value="Data\Interface"/></Textures>
    <Models><Path Value="Data\Models"/></Models>
    <Sounds><Path Value="Data\Sounds"/></Sounds>
    <Videos><Path Value="Data\Video"/></Videos>
    <Xml><Path Value="Data\Settings"/></Xml>
    <Animations><Path Value="Data\Anim"/><Path/></Animations>
  </Path>
  <RenderSetings><File Name="BaseSetings.xml"/><File Name="Second.xml"/></RenderSetings>
  <Data><File Name="Data.pak"/></Data>
  <Fonts>
    <Font FontName="Main"><SubFont FileFont="a.ttf" FileEffect="fx.xml" FileMetrik="a.xml"/>
      <SubFont FileFont="b.ttf" FileMetrik="b.xml"/><SubFont FileMetrik="skipped.xml"/></Font>
    <Font FontName="Broken" FileFont="plain.ttf" FileMetrik="plain.xml"><SubFont FileFont="x.ttf"/></Font>
    <Font FileFont="nometrics.ttf"/>
  </Fonts>
  <Text><File Name="DataLoc\Text\Texts.xml"/><AddRoot Name="Game"/></Text>
  <Guide URL="https://example.org/guide"/>
  <GuideOn/>
  <Logo TimePlus="0.25" TimeVisible="1" TimeMinus="0.75" Skip="1"/>
  <Languages>
    <Language name="de"><Text><File Name="DataLoc\Text\Texts_de.xml"/></Text>
      <Path><Textures><Path Value="DataLoc\de\Textures"/></Textures></Path><Data><File Name="de.pak"/></Data></Language>
    <Language><Text><File Name="unnamed.xml"/></Text></Language>
  </Languages>
</Config>)";
}  // namespace

TEST(AppConfig, ReadsEveryElement) {
  CAppConfig c;
  ASSERT_TRUE(c.Load(WriteConfig("config_full.xml", kFull)));
  EXPECT_EQ(c.mSaveDir, L"Varrowmere Demo");
  EXPECT_EQ(c.mTexturePaths, (std::vector<std::wstring>{L"Data\\Textures", L"Data\\Interface"}));
  EXPECT_EQ(c.mAnimationPaths, (std::vector<std::wstring>{L"Data\\Anim"}));  // a Path without Value adds nothing
  EXPECT_EQ(c.mRenderSetings, (std::vector<std::wstring>{L"BaseSetings.xml"}));  // only the first File
  // The pack inside the Language element must not turn up here: de.pak stays with its language, as
  // does Texts_de.xml further down.
  EXPECT_EQ(c.mPacks, (std::vector<std::wstring>{L"Data.pak"}));
  // Three Font elements give two entries: the last one names a FileFont but no FileMetrik and has
  // no SubFont to use instead.
  ASSERT_EQ(c.mFonts.size(), 2u);
  EXPECT_EQ(c.mFonts[0].mFontName, L"Main");
  // Two of three, because a SubFont without FileFont is skipped.
  ASSERT_EQ(c.mFonts[0].mSubFonts.size(), 2u);
  EXPECT_EQ(c.mFonts[0].mSubFonts[0].mFileEffect, L"fx.xml");
  EXPECT_EQ(c.mFonts[0].mSubFonts[1].mFileEffect, L"");  // the first face's effect is its own
  // The only SubFont here lacks its FileMetrik, so the name "Broken" is dropped too and the Font's
  // own attributes are used.
  EXPECT_EQ(c.mFonts[1].mFontName, L"");  // no complete SubFont: a plain font from its own files
  EXPECT_EQ(c.mFonts[1].mFileFont, L"plain.ttf");
  EXPECT_EQ(c.mTextFiles, (std::vector<std::wstring>{L"DataLoc\\Text\\Texts.xml"}));
  EXPECT_EQ(c.mTextRoots, (std::vector<std::wstring>{L"Game"}));
  EXPECT_EQ(c.GetGuideOn(), 1);
  EXPECT_EQ(c.GetGuide(), L"https://example.org/guide");
  EXPECT_FLOAT_EQ(c.mLogoTimePlus, 0.25f);
  EXPECT_FLOAT_EQ(c.mLogoTimeVisible, 1.0f);
  EXPECT_FLOAT_EQ(c.mLogoTimeMinus, 0.75f);
  EXPECT_EQ(c.mLogoSkip, 1);
  // The Language without a name has no key to be stored under, so neither it nor its unnamed.xml
  // is kept.
  ASSERT_EQ(c.mLanguages.size(), 1u);
  EXPECT_EQ(c.mLanguages.at(L"de").mPacks, (std::vector<std::wstring>{L"de.pak"}));
}

TEST(AppConfig, MatchesNamesInAnyCaseAndKeepsDefaultsForAnEmptyConfig) {
  CAppConfig c;
  ASSERT_TRUE(c.Load(WriteConfig("config_case.xml", "<config><SAVEDIR VALUE=\"X\"/><guideon/></config>")));
  EXPECT_EQ(c.mSaveDir, L"X");
  // The bare element is enough to switch this on; it carries no value.
  EXPECT_EQ(c.GetGuideOn(), 1);
  EXPECT_TRUE(c.IsGuideEmpty());
  // There is no Logo element, so these are the defaults, and they differ from the times in kFull.
  EXPECT_FLOAT_EQ(c.mLogoTimePlus, 0.5f);
  EXPECT_FLOAT_EQ(c.mLogoTimeVisible, 2.0f);
  EXPECT_FLOAT_EQ(c.mLogoTimeMinus, 0.5f);
  EXPECT_EQ(c.mLogoSkip, 0);
}

TEST(AppConfig, BrokenOrMissingFilesLeaveTheDefaults) {
  // Four ways to fail: a cut-off end tag, well-formed XML whose root is not Config, an empty file,
  // and a path that was never written.
  const std::wstring files[] = {
      WriteConfig("config_broken.xml", "<Config><SaveDir Value=\"X\"></Config"),
      WriteConfig("config_noconfig.xml", "<Settings><SaveDir Value=\"X\"/></Settings>"),
      WriteConfig("config_empty.xml", ""),
      qivcore::FromUtf8(::testing::TempDir() + "/no_such_config.xml"),
  };
  for (const auto& file : files) {
    CAppConfig c;
    // Load has to clear what the object held before, even when it then fails. The empty string
    // expected below also rules out the "X" that the first two files carry, so nothing from a
    // failed file may stay behind.
    c.mSaveDir = L"stale";
    EXPECT_FALSE(c.Load(file)) << qivcore::ToUtf8(file);
    EXPECT_EQ(c.mSaveDir, L"");
    EXPECT_TRUE(c.mTextFiles.empty());
    EXPECT_FLOAT_EQ(c.mLogoTimeVisible, 2.0f);
  }
}

TEST(AppConfig, AcceptsOnlyPlainSaveFolderNamesAndWebGuideLinks) {
  // A name has to be a single folder: separators of both kinds, a drive colon, the two dot names,
  // a line break and the empty name are refused, while a space inside is fine.
  const struct {
    const wchar_t* name;
    bool ok;
  } names[] = {{L"Varrowmere", true}, {L"My Saves", true}, {L"", false}, {L".", false}, {L"..", false},
               {L"a/b", false}, {L"..\\x", false}, {L"/abs", false}, {L"C:x", false}, {L"a\nb", false}};
  for (const auto& n : names) EXPECT_EQ(IsPlainFolderName(n.name), n.ok) << qivcore::ToUtf8(n.name);
  EXPECT_TRUE(IsWebLink(L"https://example.org/guide"));
  // The scheme is matched in any letter case.
  EXPECT_TRUE(IsWebLink(L"HTTP://example.org"));
  EXPECT_FALSE(IsWebLink(L"file:///etc/passwd"));
  EXPECT_FALSE(IsWebLink(L"javascript:alert(1)"));
  // A scheme with nothing after it is no link.
  EXPECT_FALSE(IsWebLink(L"https://"));
}

TEST(AppConfig, HandsTheDefaultFontToTheEngine) {
  CAppConfig c;
  ASSERT_TRUE(c.Load(WriteConfig("config_default_font.xml",
                                 "<Config><Fonts><Font FileFont=\"a.ttf\" FileMetrik=\"a.xml\"/>"
                                 "<DefaultInit Name=\"Main\" Height=\"24\"/></Fonts></Config>")));
  // Read from the engine and not from c: Load itself passes the DefaultInit element on, with no
  // further call needed.
  EXPECT_EQ(qivgame::GetDefInitFont().Name, L"Main");
  EXPECT_EQ(qivgame::GetDefInitFont().Height, 24);
}
