// CFire: the cellular flame on a quad.
#include "Objects/Fire.h"

#include <algorithm>
#include <cstring>

#include "Objects/KindContract.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/Rand.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

using qivgame::DWORD;
using qivgame::HRESULT;

namespace {

// Row 3 holds the translation, as vectors are multiplied as rows.
qivmath::Vec3 Translation(const qivmath::Mat4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

}  // namespace

CFire::CFire(qivgame::CGameCore* core) : qivgame::CBaseGeometryObject(core, nullptr) {}

CFire::~CFire() { Release(0); }

// Reads the placement and quad from a model, limits the XML settings to usable ranges and leaves
// the building to Init. The mesh is needed only for its transform and box and is dropped at the
// end of its block.
HRESULT CFire::Load(TiXmlElement* properties, const wchar_t* modelFile, DWORD, DWORD) {
  Release(0);
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render) {
    QIV_ERROR(L"Null render system");
    return qivcore::E_FAIL;
  }
  if (!properties) {
    QIV_ERROR(L"Null xml element.");
    return qivcore::E_FAIL;
  }
  SFireParams params;
  mFileModel = modelFile ? modelFile : L"";
  qivxml::GetAttribute(properties, L"NameFile", mFileModel);
  if (!qivxml::GetAttribute(properties, L"NameModel", mNameModel)) {
    QIV_ERROR(L"No_find attribute NameModel");
    return qivcore::E_FAIL;
  }
  {
    qivcore::CMesh mesh;
    if (render->LoadMesh(mFileModel, mesh, mNameModel, 3, 0) < 0) {
      QIV_ERROR(L"Load mesh for fire");
      return qivcore::E_FAIL;
    }
    params.mPosition = Translation(mesh.GetTransform());
    const qivmath::AABBox box = mesh.GetBox();
    // x and y change together, so the box is reduced to one flat quad across its diagonal, in
    // triangle strip order. A box of x 0 to 4, y 1 and z 0 to 6 gives (0,1,6), (4,1,6), (0,1,0),
    // (4,1,0).
    params.mCorners[0] = {box.min.x, box.min.y, box.max.z};
    params.mCorners[1] = {box.max.x, box.max.y, box.max.z};
    params.mCorners[2] = {box.min.x, box.min.y, box.min.z};
    params.mCorners[3] = {box.max.x, box.max.y, box.min.z};
  }
  float deltaTime = 0.1f, koefRand = 0.1f, alpha = 1.0f;
  int sizeX = 16, sizeY = 16, koef = 1;
  qivxml::GetAttribute(properties, L"DeltaTime", deltaTime);
  qivxml::GetAttribute(properties, L"TSizeX", sizeX);
  qivxml::GetAttribute(properties, L"TSizeY", sizeY);
  qivxml::GetAttribute(properties, L"KoefRand", koefRand);
  qivxml::GetAttribute(properties, L"KoefUgasanie", koef);
  qivxml::GetAttribute(properties, L"Alpha", alpha);
  params.mDeltaTime = deltaTime > 0 ? deltaTime : 0.1f;
  // The lower limit of 16 matters to Update, which feeds 16 neighbouring cells in the middle of a
  // row.
  params.mSizeX = std::min(std::max(sizeX, 16), kMaxSize);
  params.mSizeY = std::min(std::max(sizeY, 16), kMaxSize);
  params.mKoefRand = koefRand > 0 ? koefRand : 0.1f;
  params.mKoefUgasanie = koef > 0 ? koef : 1;
  params.mAlpha = std::clamp(alpha, 0.0f, 1.0f);
  params.mNameRender = qivxml::AttributeText(properties, L"NameRender", L"MT_FIRE");
  params.mTexturePalitra = qivxml::AttributeText(properties, L"TexturePalitra");
  // Asks for the built-in palette as a fallback; Init clears the flag once a palette texture has
  // been read.
  params.mDefaultPalette = 1;
  if (!Init(&params)) {
    QIV_ERROR(L"Init fire from xml.");
    return qivcore::E_FAIL;
  }
  return 0;
}

void CFire::MakeDefaultPalette() {
  // Two ramps: A (red and alpha) over the whole range, B (green) joining from entry 66 on.
  mPalette.assign(100, 0u);
  // Both ramps advance on every pass, but entries 0 to 9 stay 0, so the coolest cells have no
  // colour or alpha. Entry 10 has red and alpha 107; entry 98 has red and alpha 246, green 240 and
  // blue 60.
  float a = 90, b = 0;
  for (int i = 0; i < 99; ++i) {
    if (i > 65) b = std::min(b + 7.28f, 254.0f);
    a = std::min(a + 1.58f, 254.0f);
    if (i < 10) continue;
    const uint32_t ra = static_cast<uint32_t>(a), gb = static_cast<uint32_t>(b);
    mPalette[static_cast<size_t>(i)] = qivcore::MakeArgb(ra, ra, gb, gb / 4);
  }
  mPalette[99] = mPalette[98];
}

// Returns 1 on success and 0 on failure. It checks the sizes itself, so it does not depend on the
// limits set in Load, and it may change mDefaultPalette in the caller's parameters.
int CFire::Init(SFireParams* params) {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render) {
    QIV_ERROR(L"Null render system.");
    return 0;
  }
  if (!params || params->mSizeX < 16 || params->mSizeY < 16) return 0;
  mWidth = std::min(params->mSizeX, kMaxSize);
  mHeight = std::min(params->mSizeY, kMaxSize);
  mKoefRand = params->mKoefRand;
  mTexture.Release();
  if (render->CreateTexture(mTexture, mWidth, mHeight, 1, 0, qivcore::D3DFMT_A8R8G8B8, qivcore::D3DPOOL_MANAGED) < 0) {
    QIV_ERROR(L"Create texture fire");
    return 0;
  }
  static constexpr float kU[4] = {0, 1, 0, 1};
  // Texture row 0 lies at the low z edge and the last row at the high one, so heat moving to
  // higher rows climbs in z. At 16 rows, 0.99 is 15.84, still inside the last row.
  static constexpr float kV[4] = {0.99f, 0.99f, 0, 0};
  for (int i = 0; i < 4; ++i) {
    mVertices[i] = {params->mCorners[i].x, params->mCorners[i].y, params->mCorners[i].z, kU[i], kV[i]};
  }

  mPalette.clear();
  if (!params->mTexturePalitra.empty()) {
    qivcore::CTexture palette;
    qivcore::SSurfaceDesc desc;
    qivcore::SLockedRect locked;
    // The format test guards the four-byte texel reads below. If a step fails the palette stays
    // empty, and it is filled afterwards only when mDefaultPalette is set; with an empty palette
    // Update does nothing.
    if (render->LoadTexture(params->mTexturePalitra, palette, true, false) >= 0 && palette.GetLevelDesc(0, desc) >= 0 &&
        desc.mFormat == qivcore::D3DFMT_A8R8G8B8 && desc.mWidth > 0 && desc.mHeight > 0 &&
        palette.LockRect(0, locked, nullptr, qivcore::D3DLOCK_NOSYSLOCK | qivcore::D3DLOCK_READONLY) >= 0) {
      // Row by row with the surface's own pitch; texels are stored B, G, R, A.
      mPalette.resize(static_cast<size_t>(desc.mWidth) * desc.mHeight);
      for (int y = 0; y < desc.mHeight; ++y) {
        const auto* row = static_cast<const uint8_t*>(locked.mBits) + static_cast<size_t>(y) * locked.mPitch;
        for (int x = 0; x < desc.mWidth; ++x) {
          const uint8_t* t = row + x * 4;
          mPalette[static_cast<size_t>(y) * desc.mWidth + x] = qivcore::MakeArgb(t[3], t[2], t[1], t[0]);
        }
      }
      palette.UnlockRect(0);
      params->mDefaultPalette = 0;
    }
  }
  if (params->mDefaultPalette) MakeDefaultPalette();

  const size_t cells = static_cast<size_t>(mWidth) * mHeight;
  mHeat.assign(cells, 0);
  mPixels.assign(cells, 0u);
  // Writes the blank grid at once, so the new texture has defined contents before the first
  // simulation step.
  Upload();
  // Must be above zero, because the loop in Update subtracts it until the stored time is used up.
  mDeltaTime = params->mDeltaTime > 0 ? params->mDeltaTime : 0.1f;
  mTime = 0;
  mKoefUgasanie = params->mKoefUgasanie;

  mRenderSeting = render->GetRenderSetingID(params->mNameRender);
  if (mRenderSeting == -1) {
    QIV_ERROR(L"No find render seting %s", params->mNameRender);
    return 0;
  }
  mDeclaration = render->GetDeclarationID(L"XYZTex1");
  if (mDeclaration == -1) {
    QIV_ERROR(L"No find declaration XYZTex1");
    return 0;
  }
  mMaterial = qivcore::SMaterial();
  mMaterial.mDiffuse = mMaterial.mAmbient = {1, 1, 1, params->mAlpha};
  mMaterial.mSpecular = mMaterial.mEmissive = {0, 0, 0, 0};
  mMaterial.mPower = 0;

  SetOrientation3D(qivmath::Mat4());
  SetScale({1, 1, 1});
  SetPosition3D(params->mPosition);
  UpdateTempMatrix();
  return 1;
}

// Copies row by row because the pitch may be wider than the row. A colour of 0xFF804020 is stored
// as bytes 20, 40, 80, FF. If the lock fails, the texture keeps its previous picture.
void CFire::Upload() {
  qivcore::SLockedRect locked;
  if (mTexture.LockRect(0, locked, nullptr, qivcore::D3DLOCK_NOSYSLOCK) < 0) return;
  for (int y = 0; y < mHeight; ++y) {
    auto* row = static_cast<uint8_t*>(locked.mBits) + static_cast<size_t>(y) * locked.mPitch;
    const uint32_t* src = mPixels.data() + static_cast<size_t>(y) * mWidth;
    for (int x = 0; x < mWidth; ++x) {
      const uint32_t c = src[x];
      row[x * 4 + 0] = static_cast<uint8_t>(c);
      row[x * 4 + 1] = static_cast<uint8_t>(c >> 8);
      row[x * 4 + 2] = static_cast<uint8_t>(c >> 16);
      row[x * 4 + 3] = static_cast<uint8_t>(c >> 24);
    }
  }
  mTexture.UnlockRect(0);
}

// Keeps heat and colour in step, so cells should be changed through here. The heat is used
// directly as an index and must lie from 0 to the last palette entry.
void CFire::Set(size_t j, int heat) {
  mHeat[j] = heat;
  mPixels[j] = mPalette[static_cast<size_t>(heat)];
}

// Runs the flame in fixed steps of mDeltaTime, independent of the frame rate; time left over waits
// in mTime for the next call.
HRESULT CFire::Update(float dt, qivgame::CMouseCursor*) {
  mLastSteps = 0;
  if (mHeat.empty() || mPixels.empty() || mPalette.empty()) return 0;
  const int w = mWidth, h = mHeight;
  const size_t n = static_cast<size_t>(w) * h;
  const int top = static_cast<int>(mPalette.size()) - 1;
  mTime += dt;
  int steps = 0;
  while (mTime >= mDeltaTime) {
    mTime -= mDeltaTime;
    // Feeds the flame in row 2 with the hottest level, each cell by its own random draw. At width
    // 64 these are columns 24 to 39, at width 16 the whole row.
    for (int x = w / 2 - 8; x <= w / 2 + 7; ++x) {
      if (mKoefRand > kindrand::Fraction()) Set(static_cast<size_t>(2 * w + x), top);
    }
    for (size_t j = 0; j < n; ++j) {
      const int r = qivcore::Rand();
      // All four bits of the mask must be clear, about one draw in sixteen if the bits are evenly
      // random. The grid is changed in place, so heat written to later cells can be picked up and
      // carried on within the same sweep.
      if ((r & 0x311) != 0 || mHeat[j] < 1) continue;
      // The cell cools and hands its new heat to the rows around it, with 3 less to the sides: 99
      // with a loss of 1 gives 98 above and below, 95 beside.
      const int heat = std::max(mHeat[j] - mKoefUgasanie, 0);
      Set(j, heat);
      const size_t wide = static_cast<size_t>(w);
      if (j >= wide) Set(j - wide, heat);
      // The limits are one row tighter than the array needs, so heat is not spread into the last
      // row and that edge stays blank.
      if (j + 2 * wide < n) Set(j + wide, heat);
      if (j + 3 * wide < n) Set(j + 2 * wide, heat);
      // Column 0 has no left neighbour; index j - 1 would be the end of the previous row. The test
      // for the right side also leaves out the last column.
      if (j % wide != 0) Set(j - 1, std::max(heat - 3, 0));
      if ((j + 1) % wide != 0 && (j + 2) % wide != 0) Set(j + 1, std::max(heat - 3, 0));
    }
    // After the fifth step the remaining time is dropped, so a long pause cannot cause a burst of
    // catching up: one second at a step of 0.1 runs 5 steps, not 10.
    if (++steps > 4) mTime = 0;
  }
  mLastSteps = steps;
  if (steps > 0) Upload();
  return 0;
}

HRESULT CFire::Render() {
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render) return 0;
  render->SetTransform(qivcore::D3DTS_WORLD, mTemp);
  render->SetMaterial(mMaterial);
  render->BindDeclaration(mDeclaration);
  render->BindRenderSeting(mRenderSeting, 1, 0, 1);
  render->BindTexture(0, mTexture);
  // Four vertices in strip order make the two triangles, sent straight from mVertices without a
  // vertex buffer.
  render->DrawPrimitiveUP(qivcore::D3DPT_TRIANGLESTRIP, 2, mVertices, sizeof(SVertexInterface));
  return 0;
}

// Empty grids make Update return early, and empty names make LoadTransformForMesh skip the model,
// so both can be called on a released fire.
HRESULT CFire::Release(int flags) {
  mHeat.clear();
  mPixels.clear();
  mPalette.clear();
  mTexture.Release();
  mFileModel.clear();
  mNameModel.clear();
  mTime = 0;
  return qivgame::CBaseGeometryObject::Release(flags) >= 0 ? 0 : qivcore::E_FAIL;
}

// Takes the placement from the model again after the base class has done its part. A model that
// cannot be loaded is logged and the base result is still returned.
HRESULT CFire::LoadTransformForMesh() {
  const HRESULT result = qivgame::CBaseGeometryObject::LoadTransformForMesh();
  qivcore::CRenderSystem* render = GetRenderSystem();
  if (!render || mFileModel.empty() || mNameModel.empty()) return result;
  qivcore::CMesh mesh;
  if (render->LoadMesh(mFileModel, mesh, mNameModel, 3, 0) < 0) {
    QIV_ERROR(L"Load mesh for fire");
    return result;
  }
  // The model's placement: its rotation as the location, its translation as the position (where Init put
  // the fire), so that the translation is not applied twice.
  qivmath::Mat4 location = mesh.GetTransform();
  const qivmath::Vec3 at = Translation(location);
  location.m[3][0] = location.m[3][1] = location.m[3][2] = 0;
  SetLocationMatrix3D(location);
  SetPosition3D(at);
  return result;
}

// Values outside 0 to 1 are ignored, whereas Load clamps them. Diffuse and ambient alpha are kept
// equal, as Init sets them.
void CFire::SetAlpha(float alpha) {
  if (alpha < 0 || alpha > 1) return;
  mMaterial.mDiffuse.a = mMaterial.mAmbient.a = alpha;
}

void CFire::SetKoefUgasanie(int k) {
  // Values outside 1 to 49 leave the current cooling unchanged; at 0 a cell would keep its heat
  // when it spreads.
  if (k >= 1 && k <= 49) mKoefUgasanie = k;
}

// Gives the middle of the low z edge, moved by the position but not rotated or scaled. Corners at
// x 0 and 4, low z -1 and position (10, 5, 0) give (12, 5, -1); y comes from the position alone.
// The pointer must not be null.
qivmath::Vec3* CFire::GetBasePoint(qivmath::Vec3* out) const {
  const qivmath::Vec3& at = GetPosition3D();
  *out = {mVertices[0].x + (mVertices[1].x - mVertices[0].x) / 2 + at.x, at.y, mVertices[2].z + at.z};
  return out;
}
