// CHintMenu: a tutorial hint box (message box, arrow, named texts) as the scenes and the mini-game frame
// call it. This is the box's calling interface with neutral answers; the box itself (its form, fades and
// queue) overrides these operations. The three boxes may be null, and every caller tests them.
#pragma once
#include <string>

#include "qivmath/Math.h"

namespace qivgame {
class CMouseCursor;
}

class CHintMenu {
 public:
  static constexpr int kClosed = 0x80;    // nothing is shown any more, or the box was closed
  static constexpr int kByButton = 0x20;  // closed by its button

  struct SRect {
    float mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;
    bool Contains(float x, float y) const { return x >= mX0 && x <= mX1 && y >= mY0 && y <= mY1; }
  };

  virtual ~CHintMenu() = default;
  // Makes the named text current: 1, or 0 when it does not exist.
  virtual int SelectText(const std::wstring& /*name*/) { return 0; }
  virtual std::wstring GetTextName() const { return {}; }
  // Queues the current text at the point.
  virtual void Show(const qivmath::Vec3& /*point*/, int /*clearQueue*/, int /*a*/, int /*b*/, float /*c*/,
                    float /*d*/, int /*e*/, int /*f*/) {}
  virtual int Update(float /*dt*/, qivgame::CMouseCursor* /*cursor*/) { return kClosed; }
  virtual void Render() {}
  virtual void Close(bool /*immediately*/, float /*fadeSpeed*/) {}
  virtual bool GetCheck() const { return false; }
  // The 2D rectangle of the shown box; empty when nothing shows.
  virtual SRect GetRect(int /*which*/) const { return {}; }
};

// A level's hint window, a region's, and the mini-game frame's rules box.
extern CHintMenu* gHintMenu;
extern CHintMenu* gHintMenu2;
extern CHintMenu* gMiniGameHintMenu;
