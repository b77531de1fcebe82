// CLevel_14_MG: the pipe notes of back 14 ("B14_MG"). Six notes slide on six pipes between five heights; the
// lever (a script object) makes each pipe sound its note's tone and lights the notes by their distance from
// the right height. All six right at a lever pull solve it. Heights are kept as indices 0..4 (0 the top), so
// a note is right when its index is the right one.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_14_MG : public CBaseLevel {
 public:
  static constexpr int kNotes = 6;
  static constexpr float kStep = 58.0f;

  CLevel_14_MG();
  ~CLevel_14_MG() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;

  // A note's height index (0 top .. 4), -1 while it stands between heights.
  int GetHeightIndex(int note) const { return mNotes[static_cast<size_t>(note)].mIndex; }
  qivmath::Vec3 NotePoint(int note) const;
  float Height(int index) const { return mHeights[static_cast<size_t>(index)]; }
  bool IsActive() const { return mActive != 0; }
  bool IsAnyMoving() const;
  bool IsLeverRunning() const { return mLeverPulled != 0; }

 private:
  struct SNote {
    qivgame::CStaticObject3D* mSprite = nullptr;
    qivgame::CStaticObject3D* mShadow = nullptr;
    qivgame::CStaticObject3D* mRed = nullptr;
    qivgame::CStaticObject3D* mOrange = nullptr;
    qivgame::CStaticObject3D* mGreen = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    qivgame::CBaseObject* mNoteEffect = nullptr;
    qivgame::CBaseObject* mWaveEffect = nullptr;
    float mHeight = 0;
    int mIndex = 0;   // the height index, -1 between heights
    int mTarget = 0;  // the right height's index
    int mGrabbable = 1;
    int mMoving = 0;
    float mFrom = 0, mTo = 0;
    int mToIndex = 0;
    float mT = 0;
    float Z() const;
  };

  void SetHeight(SNote& note, float z, int index);
  void StartMove(SNote& note, int index);
  void StartSkipMoves();
  int SnapIndex(float z) const;
  void UpdateSkip(float dt);
  void UpdateDrag(float dt, qivgame::CMouseCursor* cursor);
  void UpdateLever(float dt);
  // The colour action that lights note k (0-based) by its distance from its right height.
  void ShowColour(int k);

  std::array<SNote, kNotes> mNotes{};
  int mSkipMoving = 0;
  int mActive = 0;
  int mDragging = 0;
  int mLeverPulled = 0;
  int mInputSuspended = 0;
  int mSkipPending = 0;
  int mSequenceStarted = 0;
  std::array<int, 9> mSequenceFlags{};
  int mNoteMoving = 0;
  int mDragIndex = 0;
  qivmath::Vec3 mLastCursor{}, mGrabOffset{};
  float mSequenceTime = 0;
  std::array<float, 5> mHeights{};
};
