// What every concrete scene class (a puzzle, a tutorial scene, a scene with objects of its own) shares: the
// registry that makes the class serving a back from its file name, and the small helpers of the scenes'
// protocol (action names, the left button, the cursor's point, sounds, the finished mini-games list).
//
// The rules every concrete scene keeps:
// - One instance per class for the whole run. The constructor loads nothing; "a_back_start" rebuilds the whole
//   puzzle state. The base Start resets every record (transform, direction, alpha) before "a_back_start", so
//   the pieces take their home positions from the records as loaded.
// - A click zone that moves with its sprite has the sprite's pivot (both placed at the same point), so the
//   scene moves both with one position and reads where the piece is from either.
// - Drawing: a scene hands each record it draws itself to RenderObject with SetObjectFlag (name, 1). The entry
//   the scene picks as the anchor of a group draws the whole group; the other handed records draw nothing in
//   their own entry. So every record is drawn exactly once, by the base or by the scene, never by both.
// - Action names compare case-insensitively; a query (AC_QUERY) answers 1 and changes nothing.
// - A win or a skip adds the scene's id to the profile's finished list once; a scene already won ignores the
//   rest of "a_skip".
#pragma once
#include <string>
#include <string_view>
#include <cwctype>

#include "qivmath/Math.h"

class CBaseLevel;
class CBaseRegion;
namespace qivgame {
class CMouseCursor;
class CTriangleObject3D;
}  // namespace qivgame

// The concrete class that serves the back file (compared without regard to case), or null when the back has
// none (the caller makes the plain base class then) or memory runs out.
CBaseLevel* CreateConcreteLevel(std::wstring_view fileName);
CBaseRegion* CreateConcreteRegion(std::wstring_view fileName);
// True when the registry knows a class for that back file.
bool HasConcreteScene(std::wstring_view fileName);

namespace concrete {

inline bool Is(std::wstring_view name, std::wstring_view action) {
  if (name.size() != action.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::towlower(name[i]) != std::towlower(action[i])) return false;
  }
  return true;
}

// The left button in the frame: state 1 went down, 2 held, 4 released.
bool LeftButton(int state);
// The cursor's point in the scene plane; (0, 0, 0) without a cursor.
qivmath::Vec3 CursorPoint(const qivgame::CMouseCursor* cursor);
// The cursor's point lies on the zone (false without either).
bool Picks(const qivgame::CTriangleObject3D* zone, const qivgame::CMouseCursor* cursor);
// The scene point lies on the zone (false without a zone).
bool PicksPoint(const qivgame::CTriangleObject3D* zone, const qivmath::Vec3& point);
// Plays a sound of the sound table once, and tells the listener (the scene tests) its name.
void PlaySceneSound(const std::wstring& name);
using SoundListener = void (*)(const std::wstring& name);
void SetSoundListener(SoundListener listener);
// Adds the id to the current profile's finished mini-games unless it is there.
void MarkFinished(const std::wstring& id);
// The cosine ease (1 - cos(pi t)) / 2.
float EaseCos(float t);
qivmath::Vec3 LerpVec3(const qivmath::Vec3& from, const qivmath::Vec3& to, float t);

}  // namespace concrete
