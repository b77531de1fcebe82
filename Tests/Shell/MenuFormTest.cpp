// The shared open and close animation of the menus, the hand-off of the requested state, and the rules for
// a player name.
#include <gtest/gtest.h>

#include <string>

#include "Game.h"
#include "Interface/MenuForm.h"
#include "Interface/UserNameMenu.h"
#include "qivcore/Strings.h"

namespace {
// A form that opens and closes like the player forms.
class CTestForm : public CMenuForm {
public:
  CTestForm() : CMenuForm(nullptr, nullptr) {}
  void Open() {
    BeginOpen(1);
    SetVisible(1);
  }
  void Close() { (void)BeginClose(-1); }
  int Step(float dt, bool handOff) {
    SMotion m = handOff ? PlayerFormMotion() : NoticeMotion();
    return AnimateForm(dt, m);
  }
};

constexpr float kFrame = 1.0f / 60.0f;

// Frames until the animation ends.
int FramesToEnd(CTestForm& form, bool handOff) {
  for (int frame = 1; frame < 1000; ++frame)
    if (form.Step(kFrame, handOff) != 0) return frame;
  return -1;
}
}  // namespace

TEST(MenuForm, OpensInAbout063SecondsAndClosesInAbout045) {
  CTestForm form;
  form.Open();
  EXPECT_EQ(FramesToEnd(form, false), 38);  // pi / 5 s
  EXPECT_FLOAT_EQ(form.GetAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(form.GetScaleX(), 1.0f);
  form.Close();
  EXPECT_EQ(FramesToEnd(form, false), 27);  // pi / 7 s
  EXPECT_EQ(form.GetVisible(), 0);
  EXPECT_FLOAT_EQ(form.GetAlpha(), 0.0f);
  EXPECT_NEAR(form.GetScaleX(), 0.2f, 1e-6f);
}

TEST(MenuForm, ClosingHandsTheRequestedStateOnAtItsEndOnly) {
  CTestForm form;
  form.Open();
  (void)FramesToEnd(form, true);
  gNextGameState = GS_MAIN_MENU;
  gPendingGameState = GS_USER_MENU;
  form.Close();
  for (int frame = 1; frame < 27; ++frame) {
    ASSERT_EQ(form.Step(kFrame, true), 0);
    EXPECT_EQ(gNextGameState, GS_MAIN_MENU) << "frame " << frame;
  }
  EXPECT_NE(form.Step(kFrame, true), 0);
  EXPECT_EQ(gNextGameState, GS_USER_MENU);
  EXPECT_EQ(form.GetVisible(), 1) << "a state's form stays to be replaced by the next state";
  // A frame long enough ends an animation in one step.
  form.Open();
  EXPECT_NE(form.Step(1.0f, true), 0);
  EXPECT_FLOAT_EQ(form.GetAlpha(), 1.0f);
}

TEST(MenuForm, PlayerNamesMustBeUsableAsFileNames) {
  const struct {
    std::wstring name;
    bool usable;
  } cases[] = {
      {L"Anna", true},        {L" Anna ", true},        {L"Anna Lee", true},   {L"", false},
      {L"   ", false},        {L"a/b", false},          {L"a\\b", false},      {L"c:", false},
      {L"what?", false},      {L"*", false},            {L"\"q\"", false},     {L"<x>", false},
      {L"a|b", false},        {L"tab\there", false},    {std::wstring(259, L'x'), true},
      {std::wstring(260, L'x'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(CUserNameMenu::IsUsableName(c.name), c.usable) << std::string(c.name.begin(), c.name.end());
}

// A name that looks blank or like another's is no name: an invisible character alone, a byte-order mark, a
// right-to-left override (which would turn the name, and its file's name, around on the screen).
TEST(MenuForm, PlayerNamesThatLookBlankOrLikeAnothersAreRefused) {
  const struct {
    std::wstring name;
    bool usable;
  } cases[] = {
      {L"\u200B", false},        {L"\uFEFFPlayer", false},     {L"\u202EreyalP", false}, {L"Pl\u200Eayer", false},
      {L"a\u2066b\u2069", false}, {L"\u00A0", false},          {L"\u3000 \u2800", false}, {L"Ana\u00ADis", false},
      {L"\u200D", false},        {L"Zo\u00EB", true},          {L"\u0416\u0435", true},   {L"\U0001F600", true},
      {L"\U0001F469\u200D\U0001F467", true},  // joined emoji are one picture
  };
  for (const auto& c : cases) EXPECT_EQ(CUserNameMenu::IsUsableName(c.name), c.usable) << qivcore::ToUtf8(c.name);
}
