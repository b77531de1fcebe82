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

  std::wstring GetDefaultKeyText() const override { return mDefaultKeyText; }
  const std::wstring& GetFormFile() const { return mFormFile; }

protected:
  std::wstring mFormFile;
  std::wstring mDefaultKeyText;
};

// Creates the control an element names (Model, Button, ...), or null for another element name.
std::unique_ptr<CGUIBaseObject> CreateGuiControl(std::string_view elementName, CGameCore* core,
                                                 CGUIBaseObject* parent);

}  // namespace qivgame
