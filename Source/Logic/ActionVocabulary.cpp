// The word tables of the script language and the step comparison.
#include "Logic/ActionVocabulary.h"

#include <array>
#include <utility>

#include "qivcore/Strings.h"

namespace {

// Scans the table from the top and returns the value of the first row whose word matches, else
// `unset`. The row count is part of each table's type: a count larger than the rows written would
// leave rows at the end with a null word and the value zero.
template <typename E, size_t N>
E FindWord(const std::array<std::pair<const wchar_t*, E>, N>& table, std::wstring_view word, E unset) {
  for (const auto& [text, value] : table) {
    if (qivcore::EqualsNoCase(word, text)) return value;
  }
  return unset;
}

// Three words, "Run", "Start" and "Play", give the same verb, so after the lookup nothing tells
// them apart and a test for AN_RUN covers them all.
const std::array<std::pair<const wchar_t*, EActionName>, 18> kNames = {{
    {L"Visible", AN_VISIBLE},
    {L"Open", AN_OPEN},
    {L"Add", AN_ADD},
    {L"Delete", AN_DELETE},
    {L"Run", AN_RUN},
    {L"Start", AN_RUN},
    {L"Play", AN_RUN},
    {L"Cursor", AN_CURSOR},
    {L"Update", AN_UPDATE},
    {L"VisibleMask", AN_VISIBLE_MASK},
    {L"Stop", AN_STOP},
    {L"Close", AN_CLOSE},
    {L"Render2D", AN_RENDER2D},
    {L"TopRender", AN_TOP_RENDER},
    {L"SetTextTips", AN_SET_TEXT_TIPS},
    {L"OpenAlwaysPick", AN_OPEN_ALWAYS_PICK},
    {L"Sinhronize", AN_SINHRONIZE},
    {L"LoadTexture", AN_LOAD_TEXTURE},
}};

// Words that look alike keep values of their own: "Music" and "Musik", or "Action" and "ActionE".
// Code that means both has to test both, as the flush of the delayed steps does for the two action
// types.
const std::array<std::pair<const wchar_t*, EActionType>, 46> kTypes = {{
    {L"ObjTri", AT_OBJ_TRI},
    {L"Obj", AT_OBJ},
    {L"Sadanie_simple", AT_SADANIE_SIMPLE},
    {L"Sadanie_complex", AT_SADANIE_COMPLEX},
    {L"MiniGame", AT_MINI_GAME},
    {L"Dialog", AT_DIALOG},
    {L"BeginAction", AT_BEGIN_ACTION},
    {L"End", AT_END},
    {L"Run", AT_RUN},
    {L"Predmet", AT_PREDMET},
    {L"Pause", AT_PAUSE},
    {L"CameraMove", AT_CAMERA_MOVE},
    {L"Level", AT_LEVEL},
    {L"Action", AT_ACTION},
    {L"ActionE", AT_ACTION_E},
    {L"Region", AT_REGION},
    {L"Beg", AT_BEG},
    {L"Path", AT_PATH},
    {L"Particle", AT_PARTICLE},
    {L"MoveTexture", AT_MOVE_TEXTURE},
    {L"AnimModelLoop", AT_ANIM_MODEL_LOOP},
    {L"Rolik", AT_ROLIK},
    {L"Animation", AT_ANIMATION},
    {L"SetType", AT_SET_TYPE},
    {L"SetPredmet", AT_SET_PREDMET},
    {L"TopText", AT_TOP_TEXT},
    {L"AmbientSound", AT_AMBIENT_SOUND},
    {L"Sound", AT_SOUND},
    {L"Musik", AT_MUSIK},
    {L"VideoObj", AT_VIDEO_OBJ},
    {L"MaxAnim", AT_MAX_ANIM},
    {L"GamePanel", AT_GAME_PANEL},
    {L"ParticleEffect", AT_PARTICLE_EFFECT},
    {L"AnimationList", AT_ANIMATION_LIST},
    {L"Page", AT_PAGE},
    {L"MapLevel", AT_MAP_LEVEL},
    {L"Music", AT_MUSIC},
    {L"Morf", AT_MORF},
    {L"Sadanie_complex_kusok", AT_SADANIE_COMPLEX_KUSOK},
    {L"AmbientSoundGroup", AT_AMBIENT_SOUND_GROUP},
    {L"TruncateAlpha", AT_TRUNCATE_ALPHA},
    {L"FrameAnim", AT_FRAME_ANIM},
    {L"MoveSpline", AT_MOVE_SPLINE},
    {L"GlobalAmbientSound", AT_GLOBAL_AMBIENT_SOUND},
    {L"Hint", AT_HINT},
    {L"BackMainMenu", AT_BACK_MAIN_MENU},
}};

// A negated condition is a value of its own and not a flag on the plain one, so a new condition
// needs a row for each form.
const std::array<std::pair<const wchar_t*, EActionIf>, 14> kIfs = {{
    {L"Visible", AI_VISIBLE},
    {L"Open", AI_OPEN},
    {L"Delete", AI_DELETE},
    {L"Exist", AI_EXIST},
    {L"NoVisible", AI_NO_VISIBLE},
    {L"NoOpen", AI_NO_OPEN},
    {L"NoDelete", AI_NO_DELETE},
    {L"NoExist", AI_NO_EXIST},
    {L"CountRestKus", AI_COUNT_REST_KUS},
    {L"Cursor", AI_CURSOR},
    {L"Update", AI_UPDATE},
    {L"NoUpdate", AI_NO_UPDATE},
    {L"RefQual", AI_REF_QUAL},
    {L"RefNoQual", AI_REF_NO_QUAL},
}};

// These words are in the step types too, but here they give values of another enum, and the two
// must not be compared. A step type without a row here, such as "Dialog", is unset as a condition
// type.
const std::array<std::pair<const wchar_t*, EActionIfType>, 6> kIfTypes = {{
    {L"ObjTri", AIT_OBJ_TRI},
    {L"Obj", AIT_OBJ},
    {L"Sadanie_simple", AIT_SADANIE_SIMPLE},
    {L"Sadanie_complex", AIT_SADANIE_COMPLEX},
    {L"BeginAction", AIT_BEGIN_ACTION},
    {L"Predmet", AIT_PREDMET},
}};

}  // namespace

EActionName FindActionName(std::wstring_view word) { return FindWord(kNames, word, AN_UNSET); }
EActionType FindActionType(std::wstring_view word) { return FindWord(kTypes, word, AT_UNSET); }
EActionIf FindActionIf(std::wstring_view word) { return FindWord(kIfs, word, AI_UNSET); }
EActionIfType FindActionIfType(std::wstring_view word) { return FindWord(kIfTypes, word, AIT_UNSET); }

// Compares just the fields whose bits are set: under SM_NAME | SM_TYPE (0x3) two steps with
// different parameters still match, and under mask 0 any two do. The delay has no bit, so a queued
// step matches however far it has counted down. Times and float parameters must be exactly equal.
bool SActionStep::Match(const SActionStep& o, int32_t mask) const {
  const uint32_t m = static_cast<uint32_t>(mask);
  // A field counts as different only when its bit is set. Its comparison is worked out before the
  // bit is looked at, but the chain below stops at the first difference.
  auto differs = [m](uint32_t bit, bool equal) { return (m & bit) != 0 && !equal; };
  return !(differs(SM_NAME, mName == o.mName) || differs(SM_TYPE, mType == o.mType) ||
           differs(SM_PAR1, mPar1 == o.mPar1) || differs(SM_PAR2, mPar2 == o.mPar2) ||
           differs(SM_PAR3, mPar3 == o.mPar3) || differs(SM_PAR4, mPar4 == o.mPar4) ||
           differs(SM_PAR_I1, mParI1 == o.mParI1) || differs(SM_PAR_I2, mParI2 == o.mParI2) ||
           differs(SM_PAR_I3, mParI3 == o.mParI3) || differs(SM_PAR_I4, mParI4 == o.mParI4) ||
           differs(SM_PAR_F1, mParF1 == o.mParF1) || differs(SM_PAR_F2, mParF2 == o.mParF2) ||
           differs(SM_PAR_F3, mParF3 == o.mParF3) || differs(SM_TIME, mTime == o.mTime) ||
           differs(SM_TIME_RANGE, mTimeRange == o.mTimeRange) || differs(SM_KEY_TIPS, mKeyTips == o.mKeyTips));
}
