// CLevel_30_MG20: the colour mosaic of back 30 ("B30_MG20"). A snake of 57 cells in five parts, each part of
// one colour; five piles hold as many pieces of each colour as the picture needs. The player takes a colour
// from its pile and places it cell by cell, may overwrite a cell (its piece goes back), sends the held colour
// back with the right button or a click on its pile, and can restart with a button. A colour used up with all
// its cells right lights its part of the snake; every pile empty and every cell right solves it.
#pragma once
#include <array>
#include <map>
#include <string>

#include "Levels/BaseLevel.h"
#include "Levels/SceneButton.h"

namespace qivgame {
class CBaseObject;
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_30_MG20 : public CBaseLevel {
 public:
  static constexpr int kCells = 57;
  static constexpr int kColours = 5;

  CLevel_30_MG20();
  ~CLevel_30_MG20() override;

  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  int Shown(int cell) const { return mCells[cell].mShown; }
  int Required(int cell) const { return mCells[cell].mRequired; }
  int PiecesLeft(int colour) const { return mPiles[colour].mPieces; }
  float Fill(int colour) const { return mPiles[colour].mFill; }
  int Held() const { return mHeldColour; }
  bool IsLit(int colour) const { return mLit[colour] != 0; }
  bool IsActive() const { return mActive != 0; }
  bool IsReturning() const { return mReturnT > 0; }
  bool IsSolved() const;
  // The colour words of the object names, by colour number.
  static const wchar_t* ColourWord(int colour);

 private:
  struct SCell {
    int mShown = -1;
    int mRequired = -1;
    std::map<int, qivgame::CStaticObject3D*> mSprites;
    qivgame::CTriangleObject3D* mZone = nullptr;
    void Clear();
  };
  struct SPile {
    int mPieces = 0;
    std::array<qivgame::CStaticObject3D*, 4> mSprites{};
    qivgame::CTriangleObject3D* mZone = nullptr;
    int mColour = -1;
    float mFill = 4;
    float mStep = 1;
    int Pick(qivgame::CMouseCursor* cursor) const;
    bool TakePiece();
    void ReturnPiece();
    void Render() const;
  };
  void LoadPuzzle();
  void CheckColourDone(int colour);
  void StartEffect(int colour);
  void StopEffect(int colour);
  void StartReturn();
  void Step(float dt, qivgame::CMouseCursor* cursor);

  int mActive = 0;
  int mVisible = 0;
  int mPaused = 0;
  std::array<SCell, kCells> mCells{};
  std::array<SPile, kColours> mPiles{};
  std::map<int, qivgame::CStaticObject3D*> mCursorSprites;
  int mHeldColour = -1;
  float mReturnT = 0;
  qivmath::Vec3 mReturnFrom{};
  qivmath::Vec3 mReturnTo{};
  CButton mRestartButton;
  std::array<qivgame::CBaseObject*, kColours> mSnakeEffects{};
  std::array<int, kColours> mLit{};
};
