// CGUIForm: a form loaded from its XML file. The root element <Form> names the form's text section
// ("DefaultKeyText"), its model file ("FileModel") and click-zone file ("FileTriangle"); the controls sit
// under one <Controls> element: Model, Button, Label, CheckBox, Slider, ListBox, EditBox, ProgressBar,
// MessageBox. Other elements of the root belong to the game's own form classes, which read them in their
// LoadProperty after the base one.
#pragma once
#include "qivgame/GUIBaseObject.h"

namespace qivgame {

class CGUIForm : public CGUIBaseObject {
public:
  CGUIForm(CGameCore* core, CGUIBaseObject* parent);
  ~CGUIForm() override;

  using CGUIBaseObject::Load;
  // Reads the file and calls LoadProperty for its root. Returns 1, or E_FAIL (logged) when the file is
  // missing or broken, its root is not <Form>, or LoadProperty fails. A form loaded again starts empty.
  [[nodiscard]] virtual HRESULT Load(const wchar_t* formFile, DWORD flags, DWORD flags2);
  // The base part of every form's LoadProperty: the form's attributes and its controls.
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Release(int flags) override;

  // Lays the form out again after a display change: the anchor correction follows the new wide factors.
  HRESULT ReInit() override;
  std::wstring GetDefaultKeyText() const override { return mDefaultKeyText; }
  const std::wstring& GetFormFile() const { return mFormFile; }

  // Hangs the form on a point of its 1024 x 768-style design layout (point.x right and point.y down from
  // the design's top-left corner, in 2D units): on a screen wider or taller than the design (wide factors
  // above 1) the form moves so that this point keeps its share of the screen, along X when correctX is set
  // and along Z when correctZ is set. The design centre keeps the form centred; (0, 0) keeps it on the top
  // left corner. Applied again by ReInit.
  void KorectOpornPoint2D(const qivmath::Vec3& point, int correctX, int correctZ);
  // The move the anchor correction applies now (0 without one).
  const qivmath::Vec3& GetOpornOffset() const { return mOpornOffset; }

protected:
  void ApplyOpornPoint();

  std::wstring mFormFile;
  std::wstring mDefaultKeyText;
  qivmath::Vec3 mOpornPoint{};
  int mOpornX = 0, mOpornZ = 0;
  qivmath::Vec3 mOpornOffset{};  // the offset added to the position by the correction in force
};

// Creates the control an element names (Model, Button, ...), or null for another element name.
std::unique_ptr<CGUIBaseObject> CreateGuiControl(std::string_view elementName, CGameCore* core,
                                                 CGUIBaseObject* parent);

}  // namespace qivgame
