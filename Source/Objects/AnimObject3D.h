// CAnimObject3D ("ANIMATION3D"): one animated model in a scene. It owns an engine model animation, loads one
// named clip of an animation index under "Data\Animation\", stands where the scene's model file places the
// model of its name, and plays the clip once or looped, plainly or blended; scripts play it again or stop it.
#pragma once
#include <memory>
#include <string>

#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/ModelAnimation.h"

class CAnimObject3D : public qivgame::CBaseGeometryObject {
 public:
  explicit CAnimObject3D(qivgame::CGameCore* core);
  ~CAnimObject3D() override;

  virtual qivgame::HRESULT RenderAsOverlay(float alpha);
  virtual void PlayDefault();
  virtual void Play();
  virtual void PlayLoop();
  virtual void PlayBlend();
  virtual void PlayBlendLoop();
  virtual void SetRenderSeting(const wchar_t* name, int setting);
  // The engine animation's state; stopped without a model.
  virtual int IsState() const;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // E_FAIL without a core, "NameModel", "NameAnimXml" or a loadable index; a clip that does not load is
  // logged. Without "NameAnim" the load succeeds and the object does nothing.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  float GetAlpha() const override;
  // 1 stops; 0 (the scene's reset) stops only an animation that does not loop.
  void Stop(int mode) override;
  void SetRender2D(int render2D) override;

  const qivgame::CModelAnimation3D* GetModel() const { return mModel.get(); }

 protected:
  void UpdateTempMatrix() override;

 private:
  int mInfinity = 1;
  int mBlend = 0;
  std::wstring mNameAnim;
  qivmath::Mat4 mPlacement;
  std::unique_ptr<qivgame::CModelAnimation3D> mModel;
};
