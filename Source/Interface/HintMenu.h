// CHintMenu: the tutorial and help box: an engine message box with a title, a text, buttons and an optional
// "do not show again" check box, shown beside a point with an arrow that bobs towards it. Every text is
// defined once by name in its file; callers select a text and show it at a point. Shown texts wait in a
// queue whose head is on screen, fading in and out. The three boxes may be null, and every caller tests them.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qivgame/TextManager.h"
#include "qivmath/Math.h"

class TiXmlElement;
namespace qivgame {
class CMouseCursor;
class CGameCore;
class CGUIMessageBox;
class CStaticObject3D;
class CModelAnimation3D;
class CBaseGeometryObject;
}

struct SHintText {
  std::wstring mText, mTitle;
  qivgame::SInitInfoKeyText mTextKey, mTitleKey;
  std::wstring mButtonOk, mButtonCancel, mButtonClose;
  std::wstring mCheckText;
  qivgame::SInitInfoKeyText mCheckKey;
  int mHasCheck = 0;
  float mMaxLenghtText = 400, mMaxLenghtTitle = 300;
  int mPerenosText = 0, mPerenosTitle = 0;
  std::wstring mSoundOpen, mSoundClose;
};

struct SHintShow {
  std::wstring mSoundOpen, mSoundClose, mName;
  qivmath::Vec3 mPoint{};
  int mArrow = 0, mAutoPlace = 0;
  float mDistance = 0;
  int mAlignH = 0, mAlignV = 0;
  int mState = -1;  // -1 waiting, 0 fading in, 1 shown, 2 fading out
  float mAlpha = 0;
  float mFadeSpeed = 0;
};

class CHintMenu {
 public:
  static constexpr int kClosed = 0x80;    // nothing is shown any more, or the box was closed
  static constexpr int kByButton = 0x20;  // closed by its button

  struct SRect {
    float mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;
    bool Contains(float x, float y) const { return x >= mX0 && x <= mX1 && y >= mY0 && y <= mY1; }
  };

  explicit CHintMenu(qivgame::CGameCore* core = nullptr);
  virtual ~CHintMenu();
  CHintMenu(const CHintMenu&) = delete;
  CHintMenu& operator=(const CHintMenu&) = delete;

  // Reads "Data\Interface\HintMenu.xml"-style files: 1, or 0 (logged) when the file, its root or its
  // message box is missing.
  [[nodiscard]] int Load(const std::wstring& file);
  void Clear();
  // Makes the named text current: 1, or 0 when it does not exist (then nothing is selected).
  virtual int SelectText(const std::wstring& name);
  virtual std::wstring GetTextName() const { return mCurrent.mName; }
  // The head of the queue is placed and shown.
  virtual bool IsShown() const { return mPlaced != 0; }
  // Queues the selected text at the point; nothing without a box or a selected text.
  virtual void Show(const qivmath::Vec3& point, int clearQueue, int arrow, int autoPlace, float distance,
                   float fadeSpeed, int alignH, int alignV);
  // 0x80 with an empty queue; while shown the box's result (0x80: the player closed it); else 0.
  virtual int Update(float dt, qivgame::CMouseCursor* cursor);
  virtual void Render();
  virtual void Close(bool immediately, float fadeSpeed);
  virtual bool GetCheck() const;
  // The 2D rectangle of the shown box; empty when nothing shows.
  virtual SRect GetRect(int mode) const;
  int ReInit();
  int ReLoadTexts();
  size_t GetQueueSize() const { return mQueue.size(); }
  const SHintShow* GetHead() const { return mQueue.empty() ? nullptr : &mQueue.front(); }
  qivgame::CGUIMessageBox* GetBox() const { return mBox.get(); }
  bool IsArrowShown() const { return mArrowShown != 0; }
  const qivgame::CModelAnimation3D* GetArrowAnimation() const { return mArrowAnim.get(); }

 private:
  void PlaySound(const std::wstring& name) const;
  void ReadProperties(const TiXmlElement* e, SHintText& t) const;
  int ApplyText(SHintShow& entry);
  int PlaceBox(SHintShow& entry);
  // Moves a box placed with its arrow back inside the scene's picture where it would stand partly outside it.
  void KeepInScene();
  // The scene's picture, the 1024 x 768 design space about the centre, less a margin.
  static constexpr float kSceneHalfWidth = 512 - 8, kSceneHalfHeight = 384 - 8;
  void SetAlphas(float alpha);
  // The arrow: the static model, else the model animation; null without either.
  qivgame::CBaseGeometryObject* Arrow() const;
  void LoadArrowAnimation(const TiXmlElement* anim);

  qivgame::CGameCore* mCore = nullptr;  // not owned
  std::unique_ptr<qivgame::CGUIMessageBox> mBox;
  std::unique_ptr<qivgame::CStaticObject3D> mArrowModel;
  std::unique_ptr<qivgame::CModelAnimation3D> mArrowAnim;
  std::wstring mArrowAnimName;
  int mMove = 0;
  float mMoveSpeed = 0, mMoveDelta = 0;
  qivmath::Vec3 mArrowDir{}, mArrowBase{};
  float mMovePhase = 0;
  std::map<std::wstring, SHintText> mTexts;
  SHintText mDefault;
  int mArrowShown = 0;
  int mPlaced = 0;
  SHintShow mCurrent;
  std::deque<SHintShow> mQueue;  // emptied from its front, at the same cost however long a story made it
  float mArrowWidth = 0;
};

// Empties `out`; with an element, the section is `section` and the key the named attribute's value (cut to
// the record's width).
void LoadInitInfoKeyTextAttr(qivgame::SInitInfoKeyText& out, const TiXmlElement* element, const std::wstring& section,
                             const wchar_t* attribute);

// A level's hint window, a region's, and the mini-game frame's rules box.
extern CHintMenu* gHintMenu;
extern CHintMenu* gHintMenu2;
extern CHintMenu* gMiniGameHintMenu;
