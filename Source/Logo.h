// The logo splash: up to ten full-screen pictures from "DataLoc\Logo" shown one after the other, each
// fading in, holding and fading out, while the content loads behind them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Texture.h"

namespace qivcore {
class CRenderSystem;
class CInputSystem;
}  // namespace qivcore

struct SLogoTexture {
  std::unique_ptr<qivcore::CTexture> mTexture;
  int mRealWidth = 0;
  int mRealHeight = 0;
  float mMaxU = 1.0f;
  float mMaxV = 1.0f;
};

struct SLogoVertex {
  float x, y, z;
  uint32_t color;  // 0xAARRGGBB
  float u, v;
};

class CLogo {
public:
  CLogo(float timePlus, float timeVisible, float timeMinus, int skip);
  ~CLogo();
  CLogo(const CLogo&) = delete;
  CLogo& operator=(const CLogo&) = delete;

  // Loads the pictures "Logo001" .. "Logo0010" (.jpg, else .tga) until the first missing number. False when
  // the vertex declaration or the render setting is missing; no pictures at all is not a failure.
  [[nodiscard]] bool Load(const std::wstring& folder, qivcore::CRenderSystem* render, qivcore::CInputSystem* input);
  // Advances the splash; false once every picture is over.
  bool Update(float dt, bool readInput);
  // Draws the current picture (inside the frame in progress with inFrame, else in a frame of its own); false
  // once the splash is over.
  bool Render(bool inFrame);
  void Release();

  bool IsOver() const { return mIndex >= static_cast<int>(mTextures.size()); }
  size_t GetPictureCount() const { return mTextures.size(); }
  int GetIndex() const { return mIndex; }
  int GetPhase() const { return mPhase; }
  float GetAlpha() const { return mAlpha; }
  const SLogoVertex* GetVertices() const { return mVertices; }

private:
  void SetQuad();

  SLogoVertex mVertices[4] = {};
  int mRenderSetting = -1;
  int mDeclaration = -1;
  int mIndex = 0;
  int mPhase = 1;  // 1 fading in, 0 holding, -1 fading out
  float mPhaseTime = 0.0f;
  float mAlpha = 0.0f;
  std::vector<SLogoTexture> mTextures;
  qivcore::CRenderSystem* mRenderSys = nullptr;  // not owned
  qivcore::CInputSystem* mInputSys = nullptr;    // not owned
  float mTimePlus, mTimeVisible, mTimeMinus;
  int mSkip;
};
