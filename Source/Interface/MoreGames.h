// CMoreGames: one banner picture with clickable rectangles from the list file "kvx.xml"; a click opens the
// rectangle's web link through the desktop's browser. Optional: a form or list that cannot be used makes
// the game object drop the form and the main menu hide its button.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Interface/MenuForm.h"
#include "qivcore/Texture.h"
#include "tinyxml.h"

namespace qivgame {
class CStaticObject3D;
}

struct SMoreGamesLink {
  float mX = 0;       // left edge in the interface space: the file's x - 400
  float mY = 0;       // top edge: 300 - the file's y
  float mWidth = 0;
  float mHeight = 0;
  std::wstring mLink;
  int mHover = 0;     // the cursor is inside this frame
  // Strictly inside: a cursor on the edge is outside.
  bool Contains(float x, float z) const { return mX < x && x < mX + mWidth && mY - mHeight < z && z < mY; }
};

class CMoreGames : public CMenuForm {
public:
  CMoreGames(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CMoreGames() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;

  void Show();
  int Hide() { return BeginClose(-1); }
  const std::vector<SMoreGamesLink>& GetLinks() const { return mLinks; }

  // Reads the list file's links; false (logged) for a list without a banner name, with a link that lacks a
  // coordinate, or without any link.
  static bool ReadList(const TiXmlDocument& doc, std::wstring& banner, std::vector<SMoreGamesLink>& links);

private:
  void Animate(float dt);

  qivcore::CTexture mBanner;
  std::vector<SMoreGamesLink> mLinks;
  std::unique_ptr<qivgame::CStaticObject3D> mHighlight;  // may be null
};

extern CMoreGames* gMoreGames;
