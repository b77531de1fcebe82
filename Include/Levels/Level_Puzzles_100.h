// CLevel_Puzzles_100: the jigsaw of the extras gallery ("MG_Puzzles_100.xml"). A picture is cut into 28
// pieces that start pairwise swapped; a click picks a piece, a click on another swaps the two, which fly to
// each other's places on arcs. A piece landing on its own place locks; with all 28 locked the final effect
// fires. Each start gives the pieces the picture the player chose in the extras gallery ("MG_Puzzles_%i.jpg",
// item 1 to 4), loaded once for all 28 and freed when the scene unloads.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "Levels/BaseLevel.h"
#include "qivcore/Texture.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame

class CLevel_Puzzles_100 : public CBaseLevel {
 public:
  static constexpr int kPieces = 28;

  CLevel_Puzzles_100();
  ~CLevel_Puzzles_100() override;

  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  int OnAction(const std::wstring& name, int call) override;
  void OnUpdate(float dt, qivgame::CMouseCursor* cursor) override;
  void RenderObject(SBackObject& record) override;

  int GetPlaced() const { return mPlaced; }
  int GetSelected() const { return mSelected; }
  bool IsMoving() const;
  bool IsFree(int piece) const { return mPieces[static_cast<size_t>(piece)].mFree != 0; }
  using CBaseLevel::IsFree;  // the scene's IsFree () beside it
  qivmath::Vec3 PiecePoint(int piece) const;
  qivmath::Vec3 HomePoint(int piece) const { return mPieces[static_cast<size_t>(piece)].mHome; }
  const std::vector<int>& GetDrawOrder() const { return mDrawOrder; }
  const qivcore::CTexture& GetPicture() const { return mPicture; }

 protected:
  // The jigsaw chosen in the extras gallery (1 to 4); 0 without the gallery.
  virtual int GalleryItem() const;

 private:
  struct SPuzzlePiece {
    qivgame::CStaticObject3D* mObject = nullptr;
    qivgame::CTriangleObject3D* mZone = nullptr;
    qivmath::Vec3 mHome{}, mFrom{}, mTo{};
    int mMoving = 0;
    float mMoveT = 0;
    float mHighlight = 0;
    int mFree = 1;
    void Place(const qivmath::Vec3& p) const;
    qivmath::Vec3 Position() const;
  };

  void LoadPicture();
  void Swap(int a, int b);
  void ToTop(int piece);
  int PieceUnderCursor(qivgame::CMouseCursor* cursor) const;

  int mPlaced = 0;
  std::array<SPuzzlePiece, kPieces> mPieces{};
  int mActive = 0;
  int mSelected = -1;
  std::vector<int> mDrawOrder;
  qivcore::CTexture mPicture;  // the pieces' picture of this start; empty when it could not be had
};
