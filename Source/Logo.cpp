// The logo splash.
#include "Logo.h"

#include <algorithm>

#include "AppSetting.h"
#include "qivcore/FileSource.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"

CLogo::CLogo(float timePlus, float timeVisible, float timeMinus, int skip)
    : mTimePlus(timePlus), mTimeVisible(timeVisible), mTimeMinus(timeMinus), mSkip(skip) {}

CLogo::~CLogo() { Release(); }

// Clearing the list also ends the splash: IsOver compares mIndex with an empty list, so Update and
// Render return false until the next Load.
void CLogo::Release() { mTextures.clear(); }

bool CLogo::Load(const std::wstring& folder, qivcore::CRenderSystem* render, qivcore::CInputSystem* input) {
  Release();
  mRenderSys = render;
  mInputSys = input;
  if (!render) return false;
  for (int n = 1; n <= 10; ++n) {
    SLogoTexture picture;
    picture.mTexture = std::make_unique<qivcore::CTexture>();
    bool loaded = false;
    // The .jpg is tried before the .tga of the same number, and a .jpg that exists but does not
    // load still leaves the .tga its chance.
    for (const std::wstring extension : {L".jpg", L".tga"}) {
      const std::wstring path = folder + L"\\Logo00" + std::to_wstring(n) + extension;
      if (!qivcore::GameFileExists(path)) continue;  // a missing number ends the list quietly
      if (render->LoadTextureReal(path, *picture.mTexture) > 0) {
        picture.mRealWidth = picture.mTexture->GetRealWidth();
        picture.mRealHeight = picture.mTexture->GetRealHeight();
        // Only a JPEG picture takes the texture's own largest coordinates; a TGA keeps 1.0.
        if (extension == L".jpg") {
          picture.mMaxU = picture.mTexture->GetMaxU();
          picture.mMaxV = picture.mTexture->GetMaxV();
        }
        loaded = true;
      } else if (render->LoadTexture(path, *picture.mTexture) > 0) {
        loaded = true;
      }
      if (loaded) break;
    }
    if (!loaded) break;
    mTextures.push_back(std::move(picture));
  }
  mDeclaration = render->GetDeclarationID(L"XYZDiffuseTex1");
  if (mDeclaration < 0) {
    QIV_ERROR(L"No find declaration XYZDiffuseTex1");
    return false;
  }
  mRenderSetting = render->GetRenderSetingID(L"MT_TEXTURE_ALPHA_LOGO");
  if (mRenderSetting < 0) {
    QIV_ERROR(L"No find render setings MT_TEXTURE_ALPHA_LOGO");
    return false;
  }
  // A second Load starts the splash over. mIndex has to be 0 before SetQuad, which reads the
  // picture at that index.
  mIndex = 0;
  mPhase = 1;
  mPhaseTime = 0.0f;
  mAlpha = 0.0f;
  SetQuad();
  return true;
}

void CLogo::SetQuad() {
  if (IsOver()) return;
  const SLogoTexture& picture = mTextures[static_cast<size_t>(mIndex)];
  float w = static_cast<float>(picture.mRealWidth);
  float h = static_cast<float>(picture.mRealHeight);
  const float texW = static_cast<float>(picture.mTexture->GetWidth());
  const float texH = static_cast<float>(picture.mTexture->GetHeight());
  // The real size counts only when it is known and lies within the texture; otherwise the whole
  // texture is the picture.
  if (w <= 0 || w > texW) w = texW;
  if (h <= 0 || h > texH) h = texH;
  // A picture larger than the design area is scaled down to fit it, keeping its shape.
  const float fit = std::min({1.0f, gGraphicsWidth / std::max(w, 1.0f), gGraphicsHeight / std::max(h, 1.0f)});
  w *= fit;
  h *= fit;
  const float hx = w / 2, hz = h / 2;
  // Alpha starts at 0, so a new picture is invisible until Update writes the colours.
  const uint32_t white = 0x00FFFFFFu;
  mVertices[0] = {-hx, 0, -hz, white, 0, picture.mMaxV};
  mVertices[1] = {hx, 0, -hz, white, picture.mMaxU, picture.mMaxV};
  mVertices[2] = {-hx, 0, hz, white, 0, 0};
  mVertices[3] = {hx, 0, hz, white, picture.mMaxU, 0};
}

bool CLogo::Update(float dt, bool readInput) {
  if (IsOver()) return false;
  if (readInput && mInputSys) mInputSys->Update();
  // A skip cuts the current picture short, not the whole splash. The test for -1 keeps a held
  // button from restarting the fade-out on each call.
  if (mInputSys && mInputSys->IsButton(0, 1) && mSkip && mPhase != -1) {
    mPhase = -1;
    mPhaseTime = 0.0f;
    mAlpha = 1.0f;
  }
  // A phase that ends hands the same dt on to the next one.
  if (mPhase == 1) {
    mPhaseTime += dt;
    // A phase of length 0 ends here at once, so the division below never sees a zero.
    if (mPhaseTime >= mTimePlus) {
      mPhase = 0;
      mAlpha = 1.0f;
      mPhaseTime = 0.0f;
    } else {
      const float t = mPhaseTime / mTimePlus;
      // The square makes the fade start slowly: halfway through, alpha is 0.25 here and 0.75 in
      // the fade-out.
      mAlpha = t * t;
    }
  }
  if (mPhase == 0) {
    mPhaseTime += dt;
    if (mPhaseTime >= mTimeVisible) {
      mPhase = -1;
      mPhaseTime = 0.0f;
      mAlpha = 1.0f;
    }
  }
  if (mPhase == -1) {
    mPhaseTime += dt;
    if (mPhaseTime >= mTimeMinus) {
      ++mIndex;
      mAlpha = 0.0f;
      mPhase = 1;
      mPhaseTime = 0.0f;
      // The quad depends on the size of the picture, so it is rebuilt after mIndex moves; past the
      // last picture SetQuad returns at once.
      SetQuad();
    } else {
      const float t = mPhaseTime / mTimeMinus;
      mAlpha = 1.0f - t * t;
    }
  }
  if (IsOver()) return false;
  // Full alpha becomes 254, and 0.25 becomes 63; the value then goes into the top byte of each
  // vertex colour.
  const uint32_t alpha = static_cast<uint32_t>(mAlpha * 254.0f);
  for (auto& v : mVertices) v.color = (alpha << 24) | 0x00FFFFFFu;
  return true;
}

bool CLogo::Render(bool inFrame) {
  if (IsOver()) return false;
  if (!mRenderSys) return true;
  auto draw = [this] {
    mRenderSys->SetTransform3DWorld2D(qivmath::Mat4::Identity());
    // The picture's colour comes from its vertices; the material is neutral.
    mRenderSys->SetMaterial(qivcore::SMaterial{});
    mRenderSys->BindDeclaration(mDeclaration);
    mRenderSys->BindRenderSeting(mRenderSetting);
    mRenderSys->BindTexture(0, mTextures[static_cast<size_t>(mIndex)].mTexture.get());
    mRenderSys->DrawPrimitiveUP(qivcore::D3DPT_TRIANGLESTRIP, 2, mVertices, sizeof(SLogoVertex));
  };
  if (inFrame) {
    draw();
    return true;
  }
  // The tests stop at the first failure, so End is called only after a Begin that succeeded. A
  // frame that can't be drawn still returns true, and the splash goes on.
  if (qivcore::Succeeded(mRenderSys->TestCooperativeLevel()) && qivcore::Succeeded(mRenderSys->Clear()) &&
      qivcore::Succeeded(mRenderSys->Begin())) {
    draw();
    mRenderSys->End();
  }
  return true;
}
