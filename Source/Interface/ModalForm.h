// CModalForm: a question asked over whatever is on screen (quit, difficulty, the story-part warning): the
// screen behind is darkened by the panel's "Alpha_ekran" overlay while the form is up, its alpha following
// the form's opening and closing.
#pragma once
#include <memory>

#include "Interface/MenuForm.h"

namespace qivgame {
class CStaticObject3D;
}

class CModalForm : public CMenuForm {
public:
  CModalForm(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CModalForm() override;
  // The form file's load, then the overlay; the form starts hidden and at rest.
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  // Nothing while hidden; otherwise the overlay under the form.
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  int Hide() { return BeginClose(-1); }

protected:
  // The overlay's alpha: 0 when the form starts opening, kDimAlpha times the opening share while it moves.
  void SetDim(float alpha);
  static constexpr float kDimAlpha = 0.7f;

private:
  std::unique_ptr<qivgame::CStaticObject3D> mDimOverlay;  // null (logged) when it cannot be loaded
};
