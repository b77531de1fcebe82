// The form file of a scene: the controls a scene shows over its records. Each "Model" control (attribute
// "Name", and "ModelName" when it draws another model of the file) of the form's "Controls" element is a
// static model of the form's model file; the scene binds form children to its records by name. The form owns
// its children. This holds the part of the engine form that scenes use until the engine's form class serves
// them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivgame/Types.h"
#include "qivmath/Math.h"

namespace qivgame {
class CBaseObject;
}

class CBackForm {
 public:
  explicit CBackForm(qivgame::CGameCore* core);
  ~CBackForm();

  // Reads the form file; its models come from modelFile (the form's own "FileModel" when given). Returns 1,
  // or E_FAIL when the file is missing or broken or its root is not "Form". A form loaded again starts empty.
  [[nodiscard]] qivgame::HRESULT Load(const std::wstring& formFile, const std::wstring& modelFile,
                                      const std::wstring& triangleFile);
  qivgame::HRESULT Load(qivgame::DWORD flags);
  qivgame::HRESULT UnLoad(qivgame::DWORD flags);
  void Release();
  void SetWorldMatrix(const qivmath::Mat4& m);
  void SetAlpha(float alpha);
  qivgame::HRESULT ReInit() { return 1; }
  void ReLoadTexts() {}

  struct SChild {
    std::wstring mName;
    std::unique_ptr<qivgame::CBaseObject> mObject;
  };
  const std::vector<SChild>& GetChildren() const { return mChildren; }
  // The names of the models the form lists.
  const std::vector<std::wstring>& GetModelNames() const { return mModelNames; }

 private:
  qivgame::CGameCore* mCore = nullptr;
  std::vector<SChild> mChildren;
  std::vector<std::wstring> mModelNames;
};
