// The scene form: the engine form with the scene's model files as its defaults.
#include "Levels/BackForm.h"

qivgame::HRESULT CBackForm::LoadForScene(const std::wstring& formFile, const std::wstring& modelFile,
                                         const std::wstring& triangleFile) {
  mSceneModelFile = modelFile;
  mSceneTriangleFile = triangleFile;
  return Load(formFile.c_str(), 0, 0);
}

qivgame::HRESULT CBackForm::LoadProperty(TiXmlElement* element, int flags, qivgame::DWORD flags1,
                                         qivgame::DWORD flags2) {
  // The engine form reads its files with the values held as fall-backs.
  if (mOwnModelFile.empty()) mOwnModelFile = mSceneModelFile;
  if (mOwnTriangleFile.empty()) mOwnTriangleFile = mSceneTriangleFile;
  return qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
}
