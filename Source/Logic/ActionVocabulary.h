// The words of the script language: verbs, object types, condition names and condition types, each found by
// its word in any letter case, and the call types every action entry point and step executor takes. The
// records that hold the words as numbers are in Logic/Action.h.
#pragma once
#include <cstdint>
#include <string_view>

#include "Logic/Action.h"

// How an action or a step is run.
enum EActionCall : int32_t {
  AC_RUN = 0,          // run: steps execute, delayed steps are queued
  AC_QUERY = 1,        // check only; with a step given, answer whether the chosen steps hold one like it
  AC_FLUSH = 2,        // forced run of pending delayed steps: at once, sounds skipped, recursion refused silently
  AC_PROBE = 4,        // dry run that only learns which region a click would open
  AC_FLUSH_AGAIN = 8,  // a flush of an action the same flush ran already: nothing is queued
};

// Bits of the mask of SActionStep::Match.
enum EStepMatchMask : int32_t {
  SM_NAME = 0x1,
  SM_TYPE = 0x2,
  SM_PAR1 = 0x4,
  SM_PAR2 = 0x8,
  SM_PAR3 = 0x10,
  SM_PAR4 = 0x20,
  SM_PAR_I1 = 0x40,
  SM_PAR_I2 = 0x80,
  SM_PAR_I3 = 0x100,
  SM_PAR_I4 = 0x200,
  SM_PAR_F1 = 0x400,
  SM_PAR_F2 = 0x800,
  SM_PAR_F3 = 0x1000,
  SM_TIME = 0x2000,
  SM_TIME_RANGE = 0x4000,
  SM_KEY_TIPS = 0x8000,
};

// Word lookups, case-insensitive; the unset value 0xff000000 for a word no table holds.
EActionName FindActionName(std::wstring_view word);
EActionType FindActionType(std::wstring_view word);
EActionIf FindActionIf(std::wstring_view word);
EActionIfType FindActionIfType(std::wstring_view word);

// True for a call that forces delayed steps (AC_FLUSH, AC_FLUSH_AGAIN).
inline bool IsFlushCall(int call) { return call == AC_FLUSH || call == AC_FLUSH_AGAIN; }
