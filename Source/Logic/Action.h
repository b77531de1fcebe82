// The records of one script action as the episode files define it: an action with its default steps and its
// conditional branches, each branch with its conditions and steps. The vocabulary of verbs, object types and
// conditions is kept as numbers here; the reader of the episode files turns their words into these values.
// An action table maps action names (exact, UTF-16 unit order) to actions; the profile keeps the tables of
// the running episode and saves each action's name and use counter.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Profiles/TextOrder.h"

// The value of every vocabulary field that is unset or holds a word no table knows.
inline constexpr int32_t kActionWordUnset = static_cast<int32_t>(0xff000000u);

// The verb of a step (the step element's name).
enum EActionName : int32_t {
  AN_VISIBLE = 0,
  AN_OPEN = 1,
  AN_ADD = 2,
  AN_DELETE = 3,
  AN_RUN = 4,  // "Run", "Start" and "Play"
  AN_CURSOR = 5,
  AN_UPDATE = 6,
  AN_VISIBLE_MASK = 7,
  AN_STOP = 8,
  AN_CLOSE = 9,
  AN_RENDER2D = 10,
  AN_TOP_RENDER = 11,
  AN_SET_TEXT_TIPS = 12,
  AN_OPEN_ALWAYS_PICK = 13,
  AN_SINHRONIZE = 14,
  AN_LOAD_TEXTURE = 15,
  AN_UNSET = kActionWordUnset,
};

// The object type of a step (its "Type" attribute).
enum EActionType : int32_t {
  AT_OBJ_TRI = 0,
  AT_OBJ = 1,
  AT_SADANIE_SIMPLE = 2,
  AT_SADANIE_COMPLEX = 3,
  AT_MINI_GAME = 4,
  AT_DIALOG = 5,
  AT_BEGIN_ACTION = 6,
  AT_END = 7,
  AT_RUN = 8,
  AT_PREDMET = 9,
  AT_PAUSE = 10,
  AT_CAMERA_MOVE = 11,
  AT_LEVEL = 12,
  AT_ACTION = 13,
  AT_ACTION_E = 14,
  AT_REGION = 15,
  AT_BEG = 16,
  AT_PATH = 17,
  AT_PARTICLE = 18,
  AT_MOVE_TEXTURE = 19,
  AT_ANIM_MODEL_LOOP = 20,
  AT_ROLIK = 21,
  AT_ANIMATION = 22,
  AT_SET_TYPE = 23,
  AT_SET_PREDMET = 24,
  AT_TOP_TEXT = 25,
  AT_AMBIENT_SOUND = 26,
  AT_SOUND = 27,
  AT_MUSIK = 28,
  AT_VIDEO_OBJ = 29,
  AT_MAX_ANIM = 30,
  AT_GAME_PANEL = 31,
  AT_PARTICLE_EFFECT = 32,
  AT_ANIMATION_LIST = 33,
  AT_PAGE = 34,
  AT_MAP_LEVEL = 35,
  AT_MUSIC = 36,
  AT_MORF = 37,
  AT_SADANIE_COMPLEX_KUSOK = 38,
  AT_AMBIENT_SOUND_GROUP = 39,
  AT_TRUNCATE_ALPHA = 40,
  AT_FRAME_ANIM = 41,
  AT_MOVE_SPLINE = 42,
  AT_GLOBAL_AMBIENT_SOUND = 43,
  AT_HINT = 44,
  AT_BACK_MAIN_MENU = 45,
  AT_UNSET = kActionWordUnset,
};

// The name of a condition (the condition element's name).
enum EActionIf : int32_t {
  AI_VISIBLE = 0,
  AI_OPEN = 1,
  AI_DELETE = 2,
  AI_EXIST = 3,
  AI_NO_VISIBLE = 4,
  AI_NO_OPEN = 5,
  AI_NO_DELETE = 6,
  AI_NO_EXIST = 7,
  AI_COUNT_REST_KUS = 8,
  AI_CURSOR = 9,
  AI_UPDATE = 10,
  AI_NO_UPDATE = 11,
  AI_REF_QUAL = 12,
  AI_REF_NO_QUAL = 13,
  AI_UNSET = kActionWordUnset,
};

// The object type of a condition (its "Type" attribute).
enum EActionIfType : int32_t {
  AIT_OBJ_TRI = 0,
  AIT_OBJ = 1,
  AIT_SADANIE_SIMPLE = 2,
  AIT_SADANIE_COMPLEX = 3,
  AIT_BEGIN_ACTION = 4,
  AIT_PREDMET = 5,
  AIT_UNSET = kActionWordUnset,
};

// One step: a verb on an object type with its parameters. A new record is cleared.
struct SActionStep {
  EActionName mName = AN_UNSET;
  EActionType mType = AT_UNSET;
  std::wstring mPar1, mPar2, mPar3, mPar4;
  int32_t mParI1 = 0, mParI2 = 0, mParI3 = 0, mParI4 = 0;
  float mParF1 = 0, mParF2 = 0, mParF3 = 0;
  float mDelay = 0;      // drawn when the step runs
  float mTime = 0;       // shortest delay in seconds
  float mTimeRange = 0;  // width of the delay range
  std::wstring mKeyTips;

  // Back to the state of a new record.
  void Clear() { *this = SActionStep(); }
  // True when every field that `mask` selects equals the other step's (see Logic/ActionVocabulary.h for the
  // mask bits; -1 compares all but mDelay). Defined with the script vocabulary.
  bool Match(const SActionStep& other, int32_t mask) const;
};

// One condition of a branch.
struct SActionCondition {
  EActionIf mName = AI_UNSET;
  EActionIfType mType = AIT_UNSET;
  std::wstring mPar1, mPar2, mPar3, mPar4;
  int32_t mParI1 = 0;
};

// One conditional branch: it runs its steps when all its conditions hold.
struct SActionIf {
  std::vector<SActionCondition> mConditions;
  std::vector<SActionStep> mSteps;
  int32_t mRet = 0;  // the action's result when this branch runs
};

// One action: its branches are tried in order, the default steps run when none holds.
struct SAction {
  std::wstring mName;  // equal to the key it is stored under
  int32_t mRef = 1;    // use counter, at least 1 when loaded
  int32_t mRet = 1;    // the result when no branch runs
  std::vector<SActionIf> mIfs;
  std::vector<SActionStep> mSteps;
};

// An action table: action name to action, exact names in UTF-16 unit order.
using TActionTable = TTextMap<SAction>;
