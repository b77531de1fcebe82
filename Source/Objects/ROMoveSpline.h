// CROMoveSpline ("MOVE_SPLINE"): moves a model (a bird, a boat) along the points of a point model at a set
// pace, smoothing pace and heading across corners, scaled by depth, animated as a flip-book of up to 40
// frame models or textures, with a random pause between trips and a random direction per trip. It can
// carry another scene object instead of its own model; scripts attach objects and play trips.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "Objects/WrappedModel.h"
#include "qivcore/Texture.h"
#include "qivgame/BaseGeometryObject.h"
#include "qivgame/PointObject3D.h"

class CROMoveSpline : public qivgame::CBaseGeometryObject {
 public:
  static constexpr int kMaxFrames = 40;

  explicit CROMoveSpline(qivgame::CGameCore* core);
  ~CROMoveSpline() override;

  // The names of the frame models, which the scene then leaves to this object.
  virtual void GetUsedModelNames(std::vector<std::wstring>* names);

  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  // Always succeeds; without a path the mover animates in place.
  qivgame::HRESULT Load(TiXmlElement* element, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  // 1 stops; with "Infinity" 0 every mode stops.
  void Stop(int mode) override;

  void AttachObject(qivgame::CBaseGeometryObject* object);
  // One trip: from the start, or (mode 2) from the current place.
  void Play(int mode);

  int GetState() const { return mState; }
  int GetPoint() const { return mPoint; }
  int GetDir() const { return mDir; }
  bool InPause() const { return !mLoop && mPause > mPauseTime; }
  const qivmath::Vec3& GetPlace() const { return mPosition; }
  int GetCountPoints() const { return static_cast<int>(mPoints.size()); }

 protected:
  void UpdateTempMatrix() override;

 private:
  qivmath::Vec3 PointAt(int index) const;
  int NextIndex() const;
  qivmath::Vec3 ScaleVector() const;
  qivmath::Vec3 UpVector() const;
  void NewDirection();
  void NewPause();
  void PlaceCurrent();
  void DrawFrame(qivgame::CStaticObject3D& model);
  qivgame::CStaticObject3D* CurrentFrame() const;

  std::vector<qivmath::Vec3> mPoints;
  std::array<kindmodel::TModel, kMaxFrames> mFrames;
  qivgame::CBaseGeometryObject* mAttached = nullptr;
  int mCountKadr = 1;
  float mTimeMove = 0.2f;
  int mLoop = 0, mRand = 1;
  float mMaxScale = 1, mMinScale = 1, mTimeStop1 = 1, mTimeStop2 = 1;
  int mSmoothDir = 0, mUpKoef = 1;
  float mAnimTime = 0, mAnimSpeed = 1.0f;
  int mFrame = 0;
  float mSegmentPos = 0;
  int mPoint = 0;
  float mMoveSpeed = 1.0f;
  int mDir = 1;
  qivmath::Vec3 mPosition{}, mPrevDir{}, mDirection{};
  float mPrevLength = -1, mCurLength = -1;
  float mPause = 1.0f, mPauseTime = 0;
  float mMaxY = 0, mMinY = 0;
  int mRenderSeting = -1;
  int mInfinity = 1;
  std::array<qivcore::CTexture, kMaxFrames> mTextures;
  int mTextureMode = 0;
  int mZEnable = 0;
  int mState = 2;
  float mSplineAlpha = 1.0f;
};
