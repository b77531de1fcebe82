// The concrete scenes' registry (back file name, in lower case, to the class that serves it) and the small
// helpers of their protocol.
#include "Levels/ConcreteScene.h"

#include <cmath>
#include <new>

#include "Levels/Level_10_MG.h"
#include "Levels/Level_10_MG2.h"
#include "Levels/Level_11_MG.h"
#include "Levels/Level_14_MG.h"
#include "Levels/Level_1_MG.h"
#include "Levels/Level_55_MG.h"
#include "Levels/Level_36_MG.h"
#include "Levels/Level_52_MG.h"
#include "Levels/Level_50_MG.h"
#include "Levels/Level_4_Hog.h"
#include "Levels/Level_2_Hog.h"
#include "Levels/Level_2.h"
#include "Levels/Level_1.h"
#include "Levels/Level_56.h"
#include "Levels/Level_51.h"
#include "Levels/Level_37.h"
#include "Levels/Level_33.h"
#include "Levels/Level_10MG3.h"
#include "Levels/Level_23MG16.h"
#include "Levels/Level_25_MG13.h"
#include "Levels/Level_36_Hog.h"
#include "Levels/Level_38_MG.h"
#include "Levels/Level_38_MG22.h"
#include "Levels/Level_39_MG24.h"
#include "Levels/Level_40_MG25.h"
#include "Levels/Level_44MG4.h"
#include "Levels/Level_47_MG.h"
#include "Levels/Level_4_MG.h"
#include "Levels/Level_Puzzles_100.h"
#include "Levels/Region_10_1.h"
#include "Levels/Region_10_1nardi.h"
#include "Levels/Level_1_1.h"
#include "Levels/Level_9_MG.h"
#include "Levels/Level_3_MG3.h"
#include "Levels/Level_22MG11.h"
#include "Levels/Level_30_MG20.h"
#include "Levels/Level_16.h"
#include "Levels/Level_27_MG17.h"
#include "Levels/Level_29_MG18.h"
#include "Levels/Level_5.h"
#include "Levels/Level_27_MG14.h"
#include "Levels/Level_32_MG21.h"
#include "Levels/Region_12_2.h"
#include "Levels/Region_24_1.h"
#include "Levels/Region_9_1.h"
#include "Levels/Region_40_1.h"
#include "Levels/Region_1_1.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Strings.h"
#include "qivgame/GameCore.h"
#include "qivgame/InputState.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/TriangleObject3D.h"

namespace {

// Turns a back's file name into a new scene object and gives the scenes shared helpers for input,
// picking, sound, progress and easing. Two tables pair names with factory functions, one for
// levels and one for regions, since the two have different base classes. The create functions
// search their table through FindRow and call the factory of the row found; null tells the caller
// that no row matched or that the allocation failed. The input and sound helpers go through
// gGameCore and check it for null first.
template <typename TScene>
struct SConcreteRow {
  const wchar_t* mFile;  // lower case
  TScene* (*mCreate)();
};

// Returning the base type gives every instantiation for one scene kind the same signature, so
// factories of different classes fit one mCreate column. With nothrow a failed allocation comes
// back as null instead of an exception.
template <typename TScene, typename TClass>
TScene* Make() {
  return new (std::nothrow) TClass();
}

// Each class joins here as it lands; a back without a row is served by the plain base class.
const SConcreteRow<CBaseLevel> kConcreteLevels[] = {
    {L"back_1_mg.xml", Make<CBaseLevel, CLevel_1_MG>},
    {L"back_10_mg2.xml", Make<CBaseLevel, CLevel_10_MG2>},
    {L"back_10_mg.xml", Make<CBaseLevel, CLevel_10_MG>},
    {L"back_11_mg.xml", Make<CBaseLevel, CLevel_11_MG>},
    {L"back_14_mg.xml", Make<CBaseLevel, CLevel_14_MG>},
    {L"back_23mg16.xml", Make<CBaseLevel, CLevel_23MG16>},
    {L"back_25_mg13.xml", Make<CBaseLevel, CLevel_25_MG13>},
    {L"back_36_hog.xml", Make<CBaseLevel, CLevel_36_Hog>},
    {L"back_38_mg.xml", Make<CBaseLevel, CLevel_38_MG>},
    {L"back_38_mg22.xml", Make<CBaseLevel, CLevel_38_MG22>},
    {L"back_39_mg24.xml", Make<CBaseLevel, CLevel_39_MG24>},
    {L"back_40_mg25.xml", Make<CBaseLevel, CLevel_40_MG25>},
    {L"back_44mg4.xml", Make<CBaseLevel, CLevel_44MG4>},
    {L"back_47_mg.xml", Make<CBaseLevel, CLevel_47_MG>},
    {L"back_4_mg.xml", Make<CBaseLevel, CLevel_4_MG>},
    {L"mg_puzzles_100.xml", Make<CBaseLevel, CLevel_Puzzles_100>},
    {L"back_1_1.xml", Make<CBaseLevel, CLevel_1_1>},
    {L"back_9_mg.xml", Make<CBaseLevel, CLevel_9_MG>},
    {L"back_3_mg3.xml", Make<CBaseLevel, CLevel_3_MG3>},
    {L"back_22mg11.xml", Make<CBaseLevel, CLevel_22MG11>},
    {L"back_30_mg20.xml", Make<CBaseLevel, CLevel_30_MG20>},
    {L"back_16.xml", Make<CBaseLevel, CLevel_16>},
    {L"back_27_mg17.xml", Make<CBaseLevel, CLevel_27_MG17>},
    {L"back_29_mg18.xml", Make<CBaseLevel, CLevel_29_MG18>},
    {L"back_5.xml", Make<CBaseLevel, CLevel_5>},
    {L"back_27_mg14.xml", Make<CBaseLevel, CLevel_27_MG14>},
    {L"back_32_mg21.xml", Make<CBaseLevel, CLevel_32_MG21>},
    {L"back_10mg3.xml", Make<CBaseLevel, CLevel_10MG3>},
    {L"back_33.xml", Make<CBaseLevel, CLevel_33>},
    {L"back_36_mg.xml", Make<CBaseLevel, CLevel_36_MG>},
    {L"back_37.xml", Make<CBaseLevel, CLevel_37>},
    {L"back_51.xml", Make<CBaseLevel, CLevel_51>},
    {L"back_56.xml", Make<CBaseLevel, CLevel_56>},
    {L"back_1.xml", Make<CBaseLevel, CLevel_1>},
    {L"back_2.xml", Make<CBaseLevel, CLevel_2>},
    {L"back_2_hog.xml", Make<CBaseLevel, CLevel_2_Hog>},
    {L"back_4_hog.xml", Make<CBaseLevel, CLevel_4_Hog>},
    {L"back_50_mg.xml", Make<CBaseLevel, CLevel_50_MG>},
    {L"back_52_mg.xml", Make<CBaseLevel, CLevel_52_MG>},
    {L"back_55_mg.xml", Make<CBaseLevel, CLevel_55_MG>},
};

// Names are compared whole, so the first two rows, which differ by a mere "_1", can't be taken for
// one another.
const SConcreteRow<CBaseRegion> kConcreteRegions[] = {
    {L"back_10_1_reg_1.xml", Make<CBaseRegion, CRegion_10_1>},
    {L"back_10_reg_1.xml", Make<CBaseRegion, CRegion_10_1nardi>},
    {L"back_12_reg_2.xml", Make<CBaseRegion, CRegion_12_2>},
    {L"back_24_reg_1.xml", Make<CBaseRegion, CRegion_24_1>},
    {L"back_9_reg_1.xml", Make<CBaseRegion, CRegion_9_1>},
    {L"back_40_reg_1.xml", Make<CBaseRegion, CRegion_40_1>},
    {L"back_1_reg_1.xml", Make<CBaseRegion, CRegion_1_1>},
};

// N is deduced from the array, so a new row is searched without a count to update. The first match
// wins: a second row with the same name would never be reached. The returned pointer aims into a
// static table and stays valid.
template <typename TScene, size_t N>
const SConcreteRow<TScene>* FindRow(const SConcreteRow<TScene> (&table)[N], std::wstring_view fileName) {
  // Just the argument is lowered, so a table name holding a capital letter could never match.
  const std::wstring lower = qivcore::ToLower(fileName);
  for (const SConcreteRow<TScene>& row : table) {
    // The null test must come first, as comparing a std::wstring with a null pointer is undefined.
    if (row.mFile && lower == row.mFile) return &row;
  }
  return nullptr;
}

}  // namespace

// Each call builds a new object and nothing here keeps its pointer, so the caller has to take
// charge of it.
CBaseLevel* CreateConcreteLevel(std::wstring_view fileName) {
  const auto* row = FindRow(kConcreteLevels, fileName);
  return row ? row->mCreate() : nullptr;
}

CBaseRegion* CreateConcreteRegion(std::wstring_view fileName) {
  const auto* row = FindRow(kConcreteRegions, fileName);
  return row ? row->mCreate() : nullptr;
}

// Looks the name up in both tables without building a scene, so it can be asked freely.
bool HasConcreteScene(std::wstring_view fileName) {
  return FindRow(kConcreteLevels, fileName) || FindRow(kConcreteRegions, fileName);
}

namespace concrete {

// Without a game core the button counts as not being in the asked state, whichever state that is.
bool LeftButton(int state) { return gGameCore && gGameCore->GetInputState().IsButton(0, state); }

qivmath::Vec3 CursorPoint(const qivgame::CMouseCursor* cursor) {
  return cursor ? cursor->GetPosition3D(1) : qivmath::Vec3{};
}

// A null cursor has to be refused here: the default vector that CursorPoint gives for it would be
// tested like a real point and could hit a zone.
bool Picks(const qivgame::CTriangleObject3D* zone, const qivgame::CMouseCursor* cursor) {
  return cursor && PicksPoint(zone, cursor->GetPosition3D(1));
}

// The pick call demands a depth to fill; it is dropped, as callers need just hit or miss. A null
// zone is never hit.
bool PicksPoint(const qivgame::CTriangleObject3D* zone, const qivmath::Vec3& point) {
  float depth = 0;
  return zone && zone->PickOrthoPointY(point, depth) != 0;
}

namespace {
// One slot, empty until set: a new listener replaces the one before it.
SoundListener gSoundListener = nullptr;
}

void SetSoundListener(SoundListener listener) { gSoundListener = listener; }

// The listener is told first, and also when there is no core or sound system, so it learns what
// was requested and not what was really heard.
void PlaySceneSound(const std::wstring& name) {
  if (gSoundListener) gSoundListener(name);
  if (gGameCore && gGameCore->GetSound()) gGameCore->GetSound()->Play(name, 0.0f, 1);
}

// The check keeps an id from being listed twice, so a scene may call this both on a skip and on
// the completion that follows.
void MarkFinished(const std::wstring& id) {
  if (!gUser.IsMiniGameFinished(id)) gUser.mFinishedMiniGames.push_back(id);
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with a slow start and end: 0.25 gives about 0.146. Nothing is
// clamped, and past 1 the value falls again, so callers must stop at 1.
float EaseCos(float t) { return (1.0f - std::cos(3.14159265f * t)) / 2.0f; }

// Not clamped either: a t outside 0..1 lands beyond the end points.
qivmath::Vec3 LerpVec3(const qivmath::Vec3& from, const qivmath::Vec3& to, float t) {
  return from + (to - from) * t;
}

}  // namespace concrete
