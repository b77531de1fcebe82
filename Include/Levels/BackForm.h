// The form of a scene (its "_form" file): an engine form whose controls the scene binds to its records by
// name. The scene's model and click-zone files are the form's defaults; a "FileModel" or "FileTriangle" of
// the form file overrides them. The form owns its controls.
#pragma once
#include <string>

#include "qivgame/GUIForm.h"

class CBackForm : public qivgame::CGUIForm {
 public:
  explicit CBackForm(qivgame::CGameCore* core) : qivgame::CGUIForm(core, nullptr) {}

  // Reads the form file with the scene's model files as defaults. 1, or E_FAIL (logged by the engine) when
  // the file is missing or broken or its root is not "Form". A form loaded again starts empty.
  [[nodiscard]] qivgame::HRESULT LoadForScene(const std::wstring& formFile, const std::wstring& modelFile,
                                              const std::wstring& triangleFile);
  qivgame::HRESULT LoadProperty(TiXmlElement* element, int flags, qivgame::DWORD flags1,
                                qivgame::DWORD flags2) override;

 private:
  std::wstring mSceneModelFile, mSceneTriangleFile;
};
