// CROListopad ("LISTOPAD"): falling leaves or fluff. Up to 10 leaf models are shared by any number of
// leaves; each leaf crosses the screen (x -512..512, z -384..384) on a straight path while it swings like
// a pendulum and turns, and is launched again from the far edge once it has crossed. The main menu builds
// these as well. In a scene the leaves stay inside the 4:3 picture: a leaf fades out as it nears the
// picture's border and is not drawn beyond it, so that none flies through the bars of a wider or taller
// screen (the main menu, whose picture reaches past that rectangle, turns this off).
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "qivcore/Result.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/StaticObject3D.h"

class CROListopad : public qivgame::CBaseGeometryObject {
 public:
  static constexpr int kMaxModels = 10;
  // Leaves one kind keeps; a larger "Num" is cut to it (logged).
  static constexpr int kMaxLeaves = 2000;

  struct SLeaf {
    qivgame::CStaticObject3D* mModel = nullptr;  // one of the kind's models
    qivmath::Vec3 mStart{}, mVelocity{}, mPosition{};
    float mSwingRadius = 0, mSwingAmplitude = 0, mTurnAmplitude = 0, mFrequency = 0;
    float mTime = 0, mTurn = 0, mLife = 0, mScale = 0;
  };

  explicit CROListopad(qivgame::CGameCore* core);
  ~CROListopad() override;

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // E_FAIL without a model file or when a leaf model does not load (logged).
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags, qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override;
  void SetWorldMatrix3D(const qivmath::Mat4& m) override;
  void SetLocationMatrix3D(const qivmath::Mat4& m) override { mLocationMatrix = m; }

  // On (the default): leaves are drawn only inside the 4:3 picture, fading out at its border.
  void SetPictureClip(bool on) { mPictureClip = on; }
  // How much of a leaf at this place (the leaf's centre in the scene plane, its reach from it) is drawn: 1
  // well inside the picture, falling to 0 at the border, 0 beyond it.
  static float PictureFade(const qivmath::Vec3& centre, float reach);

  int GetModelCount() const { return mModelCount; }
  const std::vector<SLeaf>& GetLeaves() const { return mLeaves; }
  const qivmath::Vec3& GetVelocity1() const { return mVelocity1; }
  const qivmath::Vec3& GetVelocity2() const { return mVelocity2; }

 private:
  void Launch(SLeaf& leaf, bool atLoad);

  int mModelCount = 0;
  float mScaleBase = 0.7f, mAddScale = 0.3f, mMargin = 50;
  float mSwingRadius = 100, mAddSwingRadius = 10, mRazmah = 0.9f, mRot3D = 0;
  qivmath::Vec3 mVelocity1{-10, 0, -100}, mVelocity2{10, 0, -100};
  std::array<std::unique_ptr<qivgame::CStaticObject3D>, kMaxModels> mModels;
  qivmath::Mat4 mLocationMatrix;
  std::vector<SLeaf> mLeaves;
  qivgame::CGameCore* mCore = nullptr;
  float mAlphaFactor = 1.0f, mModelAlpha = 1.0f;
  bool mPictureClip = true;
};
