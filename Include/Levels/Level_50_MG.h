// CLevel_50_MG: the arrow chip chain of back 50 ("B50_MG"). Twenty-four chips show one of four arrow codes;
// the chain starts on a chip of code 0 and grows by a neighbour of the last lit chip carrying the next code
// of the cycle 0, 1, 2, 3, 0, ...; a wrong click puts every chip out. All 24 lit wins. A marker shows the
// code wanted next, small arrows the dark neighbours of the last lit chip.
#pragma once
#include <array>
#include <string>

#include "Levels/BaseLevel.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_50_MG : public CBaseLevel {
 public:
  static constexpr int kChips = 24;

  CLevel_50_MG();
  ~CLevel_50_MG() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  bool IsActive() const { return mActive != 0; }
  int LitCount() const { return mLitCount; }
  int CurrentChip() const { return mCurrentChip; }
  bool IsLit(int chip) const { return mChips[static_cast<size_t>(chip)].mLit != 0; }
  bool IsMarkerOn(int code) const { return mMarkers[static_cast<size_t>(code)].mActive != 0; }
  bool IsArrowOn(int direction) const { return mArrows[static_cast<size_t>(direction)].mActive != 0; }
  qivmath::Vec3 ChipPoint(int chip) const;

 private:
  struct SArrowChip {
    qivgame::CStaticObject3D* mPushed = nullptr;
    qivgame::CStaticObject3D* mSelected = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mCode = -1;
    int mLit = 0;
    int mPrevious = -1;  // kept only
    std::array<int, 4> mNeighbours{-1, -1, -1, -1};  // up, left, right, down
    void Update(float dt);
    void Render();
  };
  struct SMarker {
    qivgame::CStaticObject3D* mSprite = nullptr;
    int mActive = 0;
    float mAlpha = 0;
  };

  void ResetChain(bool hard);
  void Accept(int chip);
  void UpdateChips(float dt, qivgame::CMouseCursor* cursor);
  bool HasNeighbour(const SArrowChip& chip, int other) const;

  std::array<SArrowChip, kChips> mChips{};
  std::array<SMarker, 4> mMarkers{};
  std::array<SMarker, 4> mArrows{};  // up, left, right, down
  std::array<qivmath::Vec3, 4> mArrowOffsets{};
  int mCurrentChip = -1;
  int mLitCount = 0;
  int mActive = 0;
};
