// CDnevnik: the diary. A full-screen form over the paused scene ("Data\Interface\Dnevnik.xml") that shows the
// story pages the player has collected (the profile's page list), one spread at a time with its two page
// numbers, buttons to turn back and forward, a close button, a click zone around the book that also closes
// it, sparkles and glints. The spread last shown is kept in the profile. One instance, `gDnevnik`, created by
// the game object; may be null, and every caller tests it. The episode opens it and drives its fades; the
// panel closes it from its diary button and asks for the map after it through `mOpenMap`.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "qivgame/GUIForm.h"

class CBaseEpisod;
class CROAnimModelLoop;
namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
}  // namespace qivgame
namespace Flickerix {
class CParticleEffect;
}

class CDnevnik : public qivgame::CGUIForm {
 public:
  static constexpr int kMaxBlicks = 8;
  enum EFadeState { kOpen = 0, kOpening = 1, kClosing = -1, kCloseRequested = -3 };

  explicit CDnevnik(qivgame::CGameCore* core = nullptr, qivgame::CGUIBaseObject* parent = nullptr);
  ~CDnevnik() override;

  // The form's own properties, its children, the back zone and model, the sparkles and the glints of
  // "Data\Interface\dnevnik_anim.xml". The form's result, or 1 when the glints' file cannot be read.
  qivgame::HRESULT LoadProperty(TiXmlElement* element, int flags, qivgame::DWORD flags1,
                                qivgame::DWORD flags2) override;
  // Opens on the profile's spread (the episode is not kept) and starts the opening fade.
  virtual void Open(CBaseEpisod* episod);
  // Starts closing (the next Update reports it).
  virtual void Close();
  // The open diary's interaction; 1 when the closing has started, else 0.
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  // Fades, glints and sparkles; 1 on the update in which a fade ends.
  virtual int UpdateFade(float dt);
  virtual void ApplyAlpha();
  qivgame::HRESULT Render() override;
  qivgame::HRESULT ReInit() override;
  // The form's texts and the shown page's, after a language change.
  void ReLoadTexts() override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT Release(int flags) override;

  // The open/close fade, 0 (shut) to 1 (open).
  float GetFadeAlpha() const { return mFadeAlpha; }
  void SetFadeAlpha(float fade) { mFadeAlpha = fade; }

  // Read-outs for the tests.
  int GetFadeState() const { return mFadeState; }
  int GetSpread() const { return mSpread; }
  int GetPageCount() const { return mPageCount; }
  int GetTurn() const { return mTurn; }
  float GetPageAlpha() const { return mPageAlpha; }
  const qivgame::CGUIForm* GetPageForm() const { return mPageForm.get(); }
  int GetBlickCount() const;

  // Set by the panel's map button while the diary is open: the map opens once the diary has closed.
  int mOpenMap = 0;

 protected:
  // Shows spread mSpread (kept inside 1..page count) and loads its page form.
  void ShowSpread();
  void SetPageAlpha(float alpha);
  void PlaySound(const wchar_t* name) const;
  void LoadBlicks(qivgame::DWORD flags);

  int mFadeState = kOpen;
  float mFadeAlpha = 0;
  qivgame::CGUIBaseObject *mClose = nullptr, *mFon = nullptr, *mFon2 = nullptr, *mMebelClose = nullptr,
                          *mLeft = nullptr, *mRight = nullptr;
  qivgame::CGUIBaseObject *mPageLeft = nullptr, *mPageRight = nullptr;
  int mPageCount = 0;
  int mSpread = 1;
  int mTurn = 0;
  float mPageAlpha = 1;
  std::unique_ptr<qivgame::CGUIForm> mPageForm;
  std::unique_ptr<qivgame::CTriangleObject3D> mBackZone;
  std::unique_ptr<qivgame::CStaticObject3D> mBackModel;
  std::unique_ptr<Flickerix::CParticleEffect> mSparkles;
  std::array<std::unique_ptr<CROAnimModelLoop>, kMaxBlicks> mBlicks;
  float mTime = 0;  // seconds of diary display, up to 5, for the whole run
};

extern CDnevnik* gDnevnik;
