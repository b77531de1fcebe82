// The back's small effects: sparkles over the places where something can be done, glows over the places
// where an item can be used, the burst over a found hidden-object piece, and the panel's hint effect.
#include <algorithm>
#include <cmath>

#include "Interface/GamePanel.h"
#include "qivgame/ParticleSystem.h"
#include "Levels/BaseBack.h"
#include "qivcore/Rand.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
// The strength of the red a flashing highlight is tinted with, of its own alpha.
constexpr float kFlashTint = 0.2f;

float RandUnit() { return static_cast<float>(qivcore::Rand()) / 32767.0f; }

}  // namespace

// ---- sparkles ----

void CBaseBack::AddSparkle(int record, int kind) {
  for (const SSparkle& s : mSparkles) {
    if (s.mRecord == record && s.mKind == kind) return;
  }
  const SBackObject* r = GetRecord(record);
  if (!mFindParticles || !r || !r->mTriangle || !r->mTriangleVisible) return;
  qivgame::CBaseParamInitEmiter block;
  block.mRegion.Create(*r->mTriangle);
  block.mMaterial = L"MT_PARTICLE_GAME";
  block.mTextureFile = L"A_ZonaBlesk.tga";
  block.mMaxParticles = 8;
  block.mName = L"part_find_sel";
  block.mPosition = r->mTriangle->GetPosition3D();
  block.mPosition.y = 90;
  block.mRect = qivgame::SEmiterRect(-16, -16, 16, 16);
  block.mArea = qivgame::EA_REGION;
  block.mLoop = 1;
  block.mRender2D = 1;  // in the 2D space of the scene's pictures, or it is seen off its zone (see PlayFoundBurst)
  SSparkle s;
  s.mRecord = record;
  s.mKind = kind;
  s.mEmiter = mFindParticles->AddEmiter(block, 0.0f);
  mFindParticles->SetEmiterState(s.mEmiter, 0, 0);
  mSparkles.push_back(s);
}

void CBaseBack::RemoveSparkle(int record, int how) {
  for (auto it = mSparkles.begin(); it != mSparkles.end();) {
    if (it->mRecord != record) {
      ++it;
      continue;
    }
    if (mFindParticles) mFindParticles->SetEmiterState(it->mEmiter, 3, how);
    it = mSparkles.erase(it);
  }
}

void CBaseBack::UpdateSparkles(float dt) {
  const int n = static_cast<int>(mSparkles.size());
  for (SSparkle& s : mSparkles) {
    switch (s.mPhase) {
      case 0:
        if (n == 1) {
          s.mTimer = 2 + 3 * RandUnit();
        } else {
          const float m = std::min(static_cast<float>(n) / 7.0f, 1.0f);
          s.mTimer = 2 + 14 * m * RandUnit();
        }
        s.mPhase = 1;
        break;
      case 1:
        s.mTimer -= dt;
        if (s.mTimer > 0) break;
        if (mFindParticles) mFindParticles->SetEmiterState(s.mEmiter, 1, 0);
        s.mTimer = s.mKind == 1 ? 3 : 3 + 3 * RandUnit();
        s.mPhase = 2;
        break;
      default:
        s.mTimer -= dt;
        if (s.mTimer > 0) break;
        if (mFindParticles) mFindParticles->SetEmiterState(s.mEmiter, 0, 0);
        s.mPhase = 0;
        break;
    }
  }
}

// ---- glows ----

void CBaseBack::AddGlow(int record, int selectionRecord) {
  if (selectionRecord == -1) return;
  for (SGlow& g : mGlows) {
    if (g.mKeyRecord != record) continue;
    if (g.mPhase != -2) g.mPhase = -1;
    return;
  }
  SGlow g;
  g.mKeyRecord = record;
  g.mSelRecord = selectionRecord;
  mGlows.push_back(g);
  if (SBackObject* sel = GetRecord(selectionRecord)) {
    sel->mLayer = 1;
    sel->mCustomRender = 1;
  }
}

void CBaseBack::PulseGlow(int record) {
  for (SGlow& g : mGlows) {
    if (g.mKeyRecord == record && g.mPhase != -2) g.mHover = 1;
  }
}

void CBaseBack::FlashGlow(int record) {
  for (SGlow& g : mGlows) {
    if (g.mKeyRecord != record) continue;
    g.mHover = 1;
    g.mBlinkCount = 3;
  }
}

void CBaseBack::RemoveGlow(int record) {
  for (auto it = mGlows.begin(); it != mGlows.end(); ++it) {
    if (it->mKeyRecord != record) continue;
    switch (it->mPhase) {
      case 0:
        if (SBackObject* sel = GetRecord(it->mSelRecord)) sel->mVisible = sel->mLayer = sel->mCustomRender = 0;
        mGlows.erase(it);
        return;
      case 2:
        it->mT = 1;
        it->mPhase = -2;
        return;
      case 1:
      case -1: it->mPhase = -2; return;
      default: return;
    }
  }
}

void CBaseBack::UpdateGlows(float dt) {
  const float step = 3 * dt;
  for (auto it = mGlows.begin(); it != mGlows.end();) {
    SGlow& g = *it;
    SBackObject* key = GetRecord(g.mKeyRecord);
    SBackObject* sel = GetRecord(g.mSelRecord);
    if (key && sel) {
      if (key->mLayer == 0) sel->mLayer = 1;
      else if (key->mLayer == 2) sel->mLayer = 3;
    }
    bool removed = false;
    switch (g.mPhase) {
      case 0:
        if (sel) sel->mVisible = 0;
        if (g.mHover) {
          g.mT = g.mIntensity = g.mBlinkProgress = g.mBlinkValue = 0;
          g.mBlinkCount = 0;
          g.mBlinkDirection = 1;
          g.mPhase = 1;
        }
        break;
      case 1:
        if (sel) sel->mVisible = 1;
        g.mT += step;
        if (g.mT >= 1) {
          g.mPhase = 2;
          g.mT = 0;
          g.mIntensity = 1;
        } else {
          g.mIntensity = std::sin(g.mT * kHalfPi);
        }
        break;
      case 2:
        if (sel) sel->mVisible = 1;
        if (!g.mHover) {
          g.mPhase = -1;
          g.mT = 1;
        }
        break;
      default:
        if (sel) sel->mVisible = 1;
        if (g.mPhase == -1 && g.mHover) {
          g.mPhase = 1;
          break;
        }
        g.mT -= step;
        g.mIntensity = std::sin(std::max(g.mT, 0.0f) * kHalfPi);
        if (g.mT <= 0) {
          if (g.mPhase == -2) {
            if (sel) sel->mVisible = sel->mLayer = sel->mCustomRender = 0;
            removed = true;
          } else {
            g.mPhase = 0;
          }
        }
        break;
    }
    if (removed) {
      it = mGlows.erase(it);
      continue;
    }
    if (g.mPhase == 2) {
      g.mBlinkProgress += 2 * dt;
      if (g.mBlinkProgress >= 1) {
        g.mBlinkProgress -= 1;
        g.mBlinkValue = g.mBlinkDirection;
        const float was = g.mBlinkDirection;
        g.mBlinkDirection = was == 1 ? 0 : 1;
        if (was == 0 && g.mBlinkCount > 0) --g.mBlinkCount;
      } else {
        const float s = std::sin(g.mBlinkProgress * kHalfPi);
        g.mBlinkValue = g.mBlinkDirection == 1 ? s : 1 - s;
      }
    }
    g.mHover = 0;
    ++it;
  }
}

void CBaseBack::RenderGlow(SBackObject& record) {
  if (!record.mObject) return;
  const SGlow* glow = nullptr;
  for (const SGlow& g : mGlows) {
    const SBackObject* sel = GetRecord(g.mSelRecord);
    if (sel && sel->mObject == record.mObject) glow = &g;
  }
  if (!glow) {
    record.mObject->Render();
    return;
  }
  // A lit glow pulses with its blink; the first frames of its fade-in already show.
  float alpha = glow->mAlphaFactor * glow->mIntensity;
  if (glow->mPhase == 2) alpha *= glow->mBlinkValue;
  const float kept = record.mObject->GetAlpha();
  record.mObject->SetAlpha(alpha);
  record.mObject->Render();
  record.mObject->SetAlpha(kept);
  // While blinks are counted (a flash) the highlight is tinted red: its silhouette in red laid over it.
  if (glow->mBlinkCount > 0) {
    if (auto* model = dynamic_cast<qivgame::CStaticObject3D*>(record.mObject)) {
      model->RenderShadow(0, 0, kFlashTint * alpha, qivmath::Color{1, 0, 0, 1});
    }
  }
}

void CBaseBack::SetGlowAlpha(float alpha) {
  for (SGlow& g : mGlows) g.mAlphaFactor = alpha;
}

// ---- found burst and hint effect ----

void CBaseBack::PlayFoundBurst(int record) {
  const SBackObject* r = GetRecord(record);
  if (!r || !r->mObject || !mFindParticles) return;
  auto* model = dynamic_cast<qivgame::CModelObject3D*>(r->mObject);
  auto* geometry = dynamic_cast<qivgame::CBaseGeometryObject*>(r->mObject);
  if (!geometry) return;
  qivgame::CBaseParamInitEmiter block;
  block.mMaterial = L"MT_PARTICLE_OVERLAY";
  block.mTextureFile = L"E_part_01.tga";
  block.mName = L"pm_fv_part1";
  block.mPosition = geometry->GetPosition3D();
  block.mPosition.y = 100;
  if (model) {
    // The burst spreads over three times the piece's box, centred on the piece: the emitter's rectangle is
    // relative to its position, and a piece's box lies where the scene placed it, whatever its own position.
    const qivmath::AABBox box = model->GetAABBox(1);
    const qivmath::Vec3 centre = box.Center();
    block.mPosition = {centre.x, 100, centre.z};
    block.mRect = qivgame::SEmiterRect((box.min.x - centre.x) * 3, (box.min.z - centre.z) * 3,
                                       (box.max.x - centre.x) * 3, (box.max.z - centre.z) * 3);
  }
  block.mArea = qivgame::EA_RECT;
  block.mEndMode = qivgame::EE_REMOVE;
  // The scene's pictures are drawn in the 2D space; a burst drawn through the scene's perspective camera, its
  // height above them, would stand farther from the screen's centre than its piece (a tenth of the way).
  block.mRender2D = 1;
  mFindParticles->AddEmiter(block, 1.0f);
}

void CBaseBack::StartHintEffectAt(int record, qivgame::CBaseGeometryObject* object, int effect) {
  const SBackObject* r = GetRecord(record);
  if (!r) return;
  qivgame::CBaseGeometryObject* at = dynamic_cast<qivgame::CBaseGeometryObject*>(r->mObject);
  if (!at) at = r->mTriangle;
  if (!at) return;
  // A model or click zone may lie where its file drew it, away from its own position (the origin, for one
  // written in scene coordinates): the effect goes to the middle of what is seen or clicked.
  qivmath::Vec3 point = at->GetPosition3D();
  float halfSize = 0;  // the smaller half-side of what is seen: the hint circles inside it
  if (const auto* model = dynamic_cast<const qivgame::CModelObject3D*>(at)) {
    const qivmath::AABBox box = model->GetAABBox(0);
    const qivmath::Vec3 middle = box.Center();
    point.x += middle.x;
    point.z += middle.z;
    halfSize = std::min(box.max.x - box.min.x, box.max.z - box.min.z) / 2;
  }
  if (gGamePanel) {
    gGamePanel->StartHintEffect(point, object, effect);
    gGamePanel->FitHintOrbit(effect, halfSize);
  }
  mHintEffectOn = 1;
}
