// CFire ("FIRE"): a flickering flame drawn as one quad over the box of a scene model, its texture rewritten
// by a small cellular automaton of heat values (seeded near the bottom centre, copied up, down and sideways
// with random gaps, cooled each step) shown through a palette. The particle fire owns one as its inner fire.
#pragma once
#include <string>
#include <vector>

#include "qivcore/RenderTypes.h"
#include "qivcore/Texture.h"
#include "qivgame/BaseGeometryObject.h"

struct SFireParams {
  qivmath::Vec3 mPosition{};
  qivmath::Vec3 mCorners[4]{};
  float mDeltaTime = 0.1f;
  int mDefaultPalette = 1;
  int mSizeX = 16;
  int mSizeY = 16;
  float mKoefRand = 0.1f;
  std::wstring mNameRender = L"MT_FIRE";
  int mKoefUgasanie = 1;
  float mAlpha = 1.0f;
  std::wstring mTexturePalitra;
};

class CFire : public qivgame::CBaseGeometryObject {
public:
  // The largest grid side a file may ask for; bigger sizes are cut to it.
  static constexpr int kMaxSize = 512;

  explicit CFire(qivgame::CGameCore* core);
  ~CFire() override;

  using qivgame::CBaseGeometryObject::Load;
  qivgame::HRESULT Load(TiXmlElement* properties, const wchar_t* modelFile, qivgame::DWORD flags,
                        qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT LoadTransformForMesh() override;
  void SetAlpha(float alpha) override;
  float GetAlpha() const override { return mMaterial.mDiffuse.a; }

  // 1 ready, 0 failed (logged).
  virtual int Init(SFireParams* params);
  // The cooling per step, for 1..49; other values change nothing.
  virtual void SetKoefUgasanie(int k);
  // The bottom centre of the flame in the scene.
  virtual qivmath::Vec3* GetBasePoint(qivmath::Vec3* out) const;

  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  int GetPaletteSize() const { return static_cast<int>(mPalette.size()); }
  uint32_t GetPaletteEntry(int i) const { return mPalette[static_cast<size_t>(i)]; }
  int GetKoefUgasanie() const { return mKoefUgasanie; }
  float GetDeltaTime() const { return mDeltaTime; }
  // The number of automaton steps the last update ran.
  int GetLastSteps() const { return mLastSteps; }
  const std::vector<int>& GetHeat() const { return mHeat; }
  const qivcore::CTexture& GetTexture() const { return mTexture; }

private:
  struct SVertexInterface {
    float x, y, z, u, v;
  };
  void MakeDefaultPalette();
  void Set(size_t j, int heat);
  void Upload();

  SVertexInterface mVertices[4]{};
  qivcore::CTexture mTexture;
  std::vector<int> mHeat;
  std::vector<uint32_t> mPixels;
  std::vector<uint32_t> mPalette;
  float mDeltaTime = 0;
  float mTime = 0;
  int mWidth = 0;
  int mHeight = 0;
  float mKoefRand = 0;
  int mRenderSeting = -1;
  int mDeclaration = -1;
  int mKoefUgasanie = 1;
  int mLastSteps = 0;
  qivcore::SMaterial mMaterial;
  std::wstring mFileModel;
  std::wstring mNameModel;
};
