// CLevel_32_MG21: fourteen levers of back 32 ("B32_MG21"), each toggling one to three of nine water jets; all
// jets start open and the puzzle is solved when all are closed. The scene keeps the logic and the swing of a
// pulled lever: every lever and jet position is a script action it fires ("a_kranik%d_open"/"_close",
// "a_strua%d_open"/"_close"); while the levers wait for a pull to end, the pulled one swings over its pivot,
// its knob folding in to the pivot and out to its new end, where its click zone then is.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CTriangleObject3D;
}

class CLevel_32_MG21 : public CBaseLevel {
 public:
  static constexpr int kLevers = 14;
  static constexpr int kJets = 9;

  CLevel_32_MG21();
  ~CLevel_32_MG21() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  bool IsJetOpen(int jet) const { return mJets[jet].mOpen != 0; }
  bool IsAtFive(int lever) const { return mLevers[lever].mAtFive != 0; }
  bool IsSolved() const;
  bool IsActive() const { return mActive != 0; }
  // The zone of the lever's current position (where a click pulls it).
  qivgame::CTriangleObject3D* LeverZone(int lever) const;

 private:
  struct SLever {
    qivgame::CTriangleObject3D* mZoneOne = nullptr;
    qivgame::CTriangleObject3D* mZoneFive = nullptr;
    int mAtOne = 1;
    int mAtFive = 0;
    int mCount = 0;
    int mJets[3] = {-1, -1, -1};
  };
  struct SJet {
    int mOpen = 1;
    int mBefore = 1;
  };
  void LoadPuzzle();
  void Pull(int lever);
  // The pulled lever's swing at `t` (0 to 1): its old picture folds in to the pivot, then the new one (the
  // lever's action fired at the half) unfolds; FinishSwing shows the lever at its new end at once.
  void Swing(float t);
  void FinishSwing();
  void Win();

  int mActive = 0;
  int mSkipping = 0;
  int mSkipFirst = 0;
  int mPaused = 0;
  int mLeverAnim = 0;
  int mWinWait = 0;
  int mWon = 0;
  float mTimer = 0;
  int mSwingLever = -1;  // the lever that swings, -1 none
  int mSwingFlipped = 0;  // its action has fired
  float mSwingT = 0;
  std::array<int, 7> mSolution{};
  std::array<SJet, kJets> mJets{};
  std::array<SLever, kLevers> mLevers{};
};
