// CBaseMiniGame: the frame around a mini-game that is not a scene of its own: a darkening window model
// behind it, a buttons form (close, skip, hint), the rules text in the mini-game hint box, and an opening
// and closing fade. A scene in its mini-game mode (and the story's mini-game step) loads, starts, updates
// and draws it until it is finished, won or not. The plain frame is playable: it opens with its rules (its
// hint button shows them again), shows what it opens opening, and its close and skip buttons end it; the
// puzzle classes build their games on it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivgame/BaseObject.h"

namespace qivgame {
class CStaticObject3D;
class CGUIForm;
class CGUIBaseObject;
}  // namespace qivgame

// The engine objects a frame loads and frees with itself: slots of members that hold an object (or null).
// The holder owns the objects in the slots.
class MemControlDe {
 public:
  MemControlDe() = default;
  ~MemControlDe() { DeleteAll(); }
  MemControlDe(const MemControlDe&) = delete;
  MemControlDe& operator=(const MemControlDe&) = delete;

  template <typename T>
  void Add(T** slot) {
    mSlots.push_back(reinterpret_cast<qivgame::CBaseObject**>(slot));
  }
  // The engine load of every object held; "failed texture load" for each failure. True when all loaded.
  bool LoadAll(qivgame::DWORD flags);
  // Destroys every object held and nulls its slot.
  void DeleteAll();

 private:
  std::vector<qivgame::CBaseObject**> mSlots;
};

class CBaseMiniGame : public qivgame::CBaseObject {
 public:
  // The frame phases.
  static constexpr int kOpening = 0;
  static constexpr int kSteady = 1;
  static constexpr int kClosing = 2;

  explicit CBaseMiniGame(qivgame::CGameCore* core = nullptr);
  ~CBaseMiniGame() override;

  // 1 when every owned resource loaded, else 0.
  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  using qivgame::CBaseObject::Load;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  // The window model and the form stay loaded between uses.
  qivgame::HRESULT UnLoad(qivgame::DWORD /*flags*/) override { return 1; }

  virtual bool IsActive() const { return true; }
  virtual bool IsWin() const { return false; }
  // What the plain frame opens stays shut until the player clicks it (else it opens a moment after the frame).
  void SetOpensOnClick(bool onClick) { mOpensOnClick = onClick; }
  // A game with a sound of its own: the scene resumes its ambient sound when the game ends.
  virtual bool HasOwnSound() const { return false; }
  virtual void CloseRules();
  virtual void RenderFrame();
  // Loads the window model and the buttons form; 0, or a negative value without the window model.
  virtual int LoadFrame(const std::wstring& formPath);
  virtual void UpdateFrame(float dt, qivgame::CMouseCursor* cursor);
  // Loads the frame of the buttons type; always 0.
  virtual int Init(qivgame::DWORD options);
  // The frame opens: the window fades out, then the rules show. 0.
  virtual int StartGame();
  virtual void ReLoadTexts();
  // The frame closes: the rules box goes at once, the window fades in, then the frame is finished.
  virtual void Stop();
  using qivgame::CBaseObject::Stop;  // the engine object's Stop (flags) beside it
  virtual bool IsFinished() const { return mClosing && mPhase == kSteady; }

  int ButtonsType = 0;

  int GetPhase() const { return mPhase; }
  float GetScreenAlpha() const { return mScreenAlpha; }
  qivgame::CGUIForm* GetForm() const { return mForm.get(); }
  qivgame::CStaticObject3D* GetWindow() const { return mWindow; }

 protected:
  void ShowRules();

  MemControlDe mResources;
  int mLoadFlags = 3;
  int mModelFlags = 8;
  int mClosing = 0;
  int mHintEnabled = 1;
  int mPhase = kSteady;
  float mScreenAlpha = 1;
  qivgame::CStaticObject3D* mWindow = nullptr;  // owned through mResources
  std::unique_ptr<qivgame::CGUIForm> mForm;
  qivgame::CGUIBaseObject* mCloseButton = nullptr;
  qivgame::CGUIBaseObject* mSkipButton = nullptr;
  qivgame::CGUIBaseObject* mHintButton = nullptr;

 private:
  // What a plain frame opens, when its form shows it: the picture "Shut" while the frame fades in, then, a
  // moment after it has opened (or, in a frame that opens on a click, once the player clicks "Shut", then a
  // button), "Opened" in its place (with a click), so that the player sees it open.
  void ShowOpening(float dt);
  qivgame::CGUIBaseObject* mShut = nullptr;
  qivgame::CGUIBaseObject* mOpened = nullptr;
  float mSteadyTime = 0;  // seconds since the frame opened
  bool mOpensOnClick = false;
};
