// How a player's name becomes a file name, and which folder entries count as profiles or leftovers.
#include <gtest/gtest.h>

#include "Profiles/ProfileFolder.h"
#include "qivcore/Strings.h"

// Escapes work on the UTF-8 bytes of the name, one %XX per byte, so U+202E becomes three of them.
// A dot is escaped at the start or end of a name but not inside it: "../up" gives "%2E.%2Fup". '%'
// is escaped too, so the names "a/b" and "a%2Fb" get different stems.
TEST(ProfileFileName, PlainNamesStayAndEverythingElseIsEscaped) {
  const struct {
    const wchar_t* name;
    const char* stem;
  } cases[] = {
      {L"Anna", "Anna"},          {L"Plain Name", "Plain Name"}, {L"\u0416\u0435", "\xD0\x96\xD0\xB5"},
      {L".", "%2E"},              {L"..", "%2E%2E"},             {L"../up", "%2E.%2Fup"},
      {L"a/b", "a%2Fb"},          {L"a\\b", "a%5Cb"},            {L" lead", "%20lead"},
      {L"trail ", "trail%20"},    {L"end.", "end%2E"},           {L"x~2", "x%7E2"},
      {L"50%", "50%25"},          {L"tab\there", "tab%09here"},  {L"a:b*c?", "a%3Ab%2Ac%3F"},
      // Characters that draw nothing but turn or hide what follows never reach a file name as they are.
      {L"\u202Eexe.txt", "%E2%80%AEexe.txt"}, {L"\uFEFFAnna", "%EF%BB%BFAnna"}, {L"\u200B", "%E2%80%8B"},
  };
  for (const auto& c : cases) EXPECT_EQ(CProfileFolder::MakeFileStem(c.name), c.stem) << c.stem;
}

// The two names differ in their last letter, far behind the cut, so the part after '~' has to
// depend on the whole name and not on the 160 characters kept.
TEST(ProfileFileName, LongNamesAreCutAndMadeUniqueWithoutRegardToCase) {
  const std::wstring a = std::wstring(300, L'a') + L"X";
  const std::wstring b = std::wstring(300, L'a') + L"Y";
  const std::string stemA = CProfileFolder::MakeFileStem(a);
  EXPECT_LE(stemA.size(), 200u);
  EXPECT_EQ(stemA.substr(0, 160), std::string(160, 'a'));
  EXPECT_EQ(stemA[160], '~');
  EXPECT_NE(stemA, CProfileFolder::MakeFileStem(b));
  qivcore::InitTextLocale();
  // These spellings differ in case in the first and last letter. If the part after '~' changed
  // with case, one player would end up with two files.
  EXPECT_TRUE(CProfileFolder::SameFileName(CProfileFolder::MakeFileStem(qivcore::ToLower(a)),
                                           CProfileFolder::MakeFileStem(L"A" + a.substr(1))));
  // An escape is never cut in half.
  const std::string escaped = CProfileFolder::MakeFileStem(std::wstring(159, L'a') + std::wstring(100, L'/'));
  // The first "%2F" would fill positions 159 to 161 and cross the limit of 160, so it is dropped
  // whole and '~' moves up to position 159.
  EXPECT_EQ(escaped.substr(0, 160), std::string(159, 'a') + "~");
}

TEST(ProfileFileName, RecognisesProfilesAndLeftoverWrites) {
  EXPECT_TRUE(CProfileFolder::IsProfileFileName("Anna.dat"));
  EXPECT_TRUE(CProfileFolder::IsProfileFileName("ANNA.DAT"));
  EXPECT_FALSE(CProfileFolder::IsProfileFileName(".dat"));
  EXPECT_FALSE(CProfileFolder::IsProfileFileName("Anna.dat.bad"));
  EXPECT_TRUE(CProfileFolder::IsTemporaryFileName("Anna.dat.tmp-a1B2c3"));
  // The ".dat" before ".tmp-" is required, and so is the full length of the ending: six characters
  // pass above, two fail below.
  EXPECT_FALSE(CProfileFolder::IsTemporaryFileName("Anna.tmp-a1B2c3"));
  EXPECT_FALSE(CProfileFolder::IsTemporaryFileName("Anna.dat.tmp-a1"));
}
