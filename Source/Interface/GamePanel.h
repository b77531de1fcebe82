// CGamePanel: the panel drawn over every scene while the player is in the game: the inventory strip, the
// hidden-object lists, the hint and skip buttons with their recharge, the diary, map, menu and guide buttons,
// the compass, the ghost counter, the item carried on the cursor, the hint and morph effects and the dialog
// mode. One form ("Data\Interface\GamePanel.xml"), created and loaded once by the game object and reached
// through `gGamePanel` (null until then; every caller tests it). It acts on the story only through its
// episode, running actions with the call 0, no step and the mask -1.
#pragma once
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Texture.h"
#include "qivgame/GUIForm.h"
#include "qivgame/TextManager.h"
#include "qivmath/Math.h"

namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
class CBaseGeometryObject;
class CMouseCursor;
class CParticleSystem;
class CGUILabel;
class CGUIBaseObject;
}  // namespace qivgame
namespace Flickerix {
class CParticleEffect;
}
class CBaseEpisod;
class CPredmetMenu;
class CDialogTimeline;

// The kind of scene the panel serves (SetBackType).
enum EPanelMode : int {
  PM_PUSH = 0,      // adventure scene: inventory strip, hint button
  PM_HOG = 1,       // hidden-object scene with the word list
  PM_MINIGAME = 2,  // mini-game: skip button, tips text
  PM_DIALOG = 3,    // a dialog plays
  PM_HPUSH = 4,     // hidden-object scene whose finds go to the push list
  PM_HOG2 = 5,      // hidden-object scene with the four-entry list and four labels
};

// The state of one item record of the panel's lists.
enum EPredmetState : int {
  PS_FLYING = 0,     // flies from mFromPos to its slot
  PS_IN_SLOT = 1,    // rests in its slot and can be taken
  PS_LEAVING = 2,    // sinks and fades
  PS_GONE = 3,       // removed (push list: stays as found)
  PS_ON_CURSOR = 4,  // carried on the cursor
};

// One item record of the inventory, the push list or the four-entry list.
struct SPanelPredmet {
  std::unique_ptr<qivgame::CStaticObject3D> mModel;       // built from the catalogue mesh
  std::unique_ptr<qivgame::CStaticObject3D> mSmallModel;  // push list only; may be null
  std::wstring mName;
  std::wstring mPanelText;
  qivmath::Vec3 mSlotPos{}, mFromPos{}, mStripPos{}, mDrawPos{};
  EPredmetState mState = PS_IN_SLOT;
  float mTime = 0;
  int mHover = 0;
};

// One line of the word list as the panel shows it (the episode's record is SHogListEntry).
struct SHogListLine {
  qivgame::CGUILabel* mLabel = nullptr;  // child of the form; null when the form has none
  std::wstring mText;
  std::vector<int> mPieces;  // piece numbers still to find
  float mAlpha = 0;          // fade-in; below 0 the label waits
  std::wstring mZoneName;    // "THK_" + list + "_" + two-digit first piece
};

// A found object's name flying letter by letter from its list line to the object.
struct SMoveText {
  int mState = 0;  // 0 flying, 1 flash, 2 fade, 3 finished
  float mTime = 0, mDuration = 0.5f;
  qivmath::Vec3 mTarget{}, mStart{};
  float mArcHeight = 200;
  std::wstring mText;
  std::vector<float> mLetterTimes;
  qivmath::Vec3 mObjectPos{};
  qivgame::CStaticObject3D* mObject = nullptr;  // not owned
};

// Lines of the word list: 15, or 4 in the four-entry mode; scenes set it before SetHogList.
extern int gHogListSize;
extern int gDnevnikAnimFrames;
extern float gHintOrbitRadius;
extern qivmath::Vec3 gCursorPredmetOffset;
extern qivmath::Vec3 gCursorPredmetOffsetSystem;
extern qivmath::Vec3 gHintStartBase;
extern qivmath::Vec3 gHintStart;

// π for x <= -1 or NaN, 0 for x >= 1, else acos(x).
float SafeAcos(float x);
// Rotates about the y axis by a radians.
qivmath::Vec3 RotateY(const qivmath::Vec3& v, float a);

class CGamePanel : public qivgame::CGUIForm {
 public:
  static constexpr int kListCapacity = 50;
  static constexpr int kMaxDnevnikFrames = 40;

  explicit CGamePanel(qivgame::CGameCore* core = nullptr, qivgame::CGUIBaseObject* parent = nullptr);
  ~CGamePanel() override;

  // Builds everything the panel draws; 0, or E_FAIL when the form or the item pop-up does not load.
  using qivgame::CGUIForm::Load;
  [[nodiscard]] qivgame::HRESULT Load(const wchar_t* formFile, qivgame::DWORD flags,
                                      qivgame::DWORD flags2) override;
  qivgame::HRESULT ReInit() override;
  void ReLoadTexts() override;
  qivgame::HRESULT Release(int flags) override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Render() override;

  // ---- lists, mode and episode ----
  virtual int ClearPredmetLists();
  virtual int ResetPanel();
  virtual void SetBackType(const std::wstring& type, const std::wstring& param);
  // The type and param of the last SetBackType, so that a close-up can give the scene under it its own back.
  const std::wstring& GetBackType() const { return mBackType; }
  const std::wstring& GetBackParam() const { return mBackParam; }
  virtual void SetEpisod(CBaseEpisod* episod);
  CBaseEpisod* GetEpisod() const { return mEpisod; }
  // Compass, slide and the timed effects; called by Update, a scene may call it alone.
  virtual int UpdateAnimation(float dt, qivgame::CMouseCursor* cursor);
  // The same while a level fades out: the panel slides on without a cursor (the flag is the level's own).
  virtual int UpdateAnimation(float dt, int /*flag*/) { return UpdateAnimation(dt, static_cast<qivgame::CMouseCursor*>(nullptr)); }
  // The hint effects, then the flying items; returns 0.
  virtual int RenderHintsAndPredmets();

  // ---- the overlays and particle systems lent to the episode and the scenes (null when missing) ----
  virtual qivgame::CStaticObject3D* GetAlphaEkran() { return mAlphaEkrans[0].get(); }
  virtual qivgame::CStaticObject3D* GetAlphaEkran2() { return mAlphaEkrans[1].get(); }
  virtual qivgame::CStaticObject3D* GetAlphaEkran3() { return mAlphaEkrans[2].get(); }
  virtual qivgame::CStaticObject3D* GetAlphaEkran4() { return mAlphaEkrans[3].get(); }
  virtual qivgame::CStaticObject3D* GetDirka() { return mDirka.get(); }
  virtual qivgame::CParticleSystem* GetLevelParticles() { return mLevelParticles.get(); }
  virtual qivgame::CParticleSystem* GetRegionParticles() { return mRegionParticles.get(); }
  virtual qivgame::CParticleSystem* GetLevelFindParticles() { return mLevelFindParticles.get(); }
  virtual qivgame::CParticleSystem* GetRegionFindParticles() { return mRegionFindParticles.get(); }

  // ---- the item pop-up ----
  virtual bool ShowPredmetMenu(const std::wstring& name);
  // -1 the player took the item, -2 no pop-up (or it closed), other values while it runs.
  virtual int UpdatePredmetMenu(float dt, qivgame::CMouseCursor* cursor);
  virtual void RenderPredmetMenu();

  // ---- cursor ----
  // "shesterni" 1, "push" 2, "click" 3, "glaz" 4, "lupa" 5, "portal" 6 (any case); others 0.
  virtual void SetCursor(const std::wstring& name, qivgame::CBaseGeometryObject* arrow,
                         qivgame::CBaseGeometryObject* target);
  virtual void SetCursorMode(int mode, qivgame::CBaseGeometryObject* arrow, qivgame::CBaseGeometryObject* target);
  virtual void UpdateCursor(float dt, qivgame::CMouseCursor* cursor);
  int GetCursorMode() const { return mCursorMode; }

  // ---- inventory ----
  virtual void UpdatePredmets(float dt, qivgame::CMouseCursor* cursor);
  virtual void UpdateHPushPredmets(float dt, qivgame::CMouseCursor* cursor);
  virtual void UpdateHog2Predmets(float dt, qivgame::CMouseCursor* cursor);
  virtual void RenderInventory();
  virtual void RenderPredmets();
  virtual void RenderHogPushList();
  virtual void RenderHog2PushList();
  virtual void RenderHogPushPredmets();
  virtual void RenderHog2PushPredmets();
  // The last two arguments are accepted and not used.
  virtual void AddPredmet(const std::wstring& name, const std::wstring& source,
                          qivgame::CBaseGeometryObject* object, int count);
  virtual void RemovePredmet(const std::wstring& name);
  virtual void SetInventoryScroll(int first);
  // The cursor lies over the panel's zones (the top ones only with includeTop): no scene click.
  virtual bool IsCursorOverPanel(qivgame::CMouseCursor* cursor, int includeTop) const;

  // ---- the cursor item ----
  virtual void TakePredmet(const std::wstring& name, qivgame::CBaseGeometryObject* object);
  virtual int RenderCursorPredmet();
  // Where the item on the cursor is drawn: for `model` drawn through the camera, on its plane; for none or a
  // model of the 2D space, in the 2D space.
  qivmath::Vec3 CursorPredmetPlace(const qivgame::CBaseGeometryObject* model) const;
  virtual std::wstring GetCursorPredmet() const { return mCursorPredmetName; }
  // 1 returns the item with a flight, 0 at once, any other value only clears the cursor.
  virtual void DropCursorPredmet(int mode);
  virtual bool IsCursorEmpty() const { return mCursorPredmetName.empty(); }
  virtual bool IsCursorPredmet(const std::wstring& name) const { return mCursorPredmetName == name; }
  virtual bool HasCursorPredmet() const { return !mCursorPredmetName.empty() && mCursorPredmetModel; }
  virtual void OnHintFound() {}

  // ---- hidden-object lists ----
  virtual void SetHogList(const std::wstring& listName);
  virtual bool OnHogObjectFound(const std::wstring& listName, int pieceNumber, qivgame::CBaseGeometryObject* object);

  // ---- effects ----
  virtual int RenderHintEffects(const qivmath::Mat4& world);
  virtual int IsHintOnPanel() const { return mHintOnPanel; }
  virtual void StartHintEffect(const qivmath::Vec3& point, qivgame::CBaseGeometryObject* object, int slot);
  // The started hint of that slot circles a thing of that half-size: its orbit shrinks to fit inside the
  // thing (never below a small least, never above the usual orbit), so that it circles that thing and no
  // neighbour. A hint started afresh circles at the usual orbit again.
  void FitHintOrbit(int slot, float halfSize);
  float GetHintOrbit(int slot) const { return mHintOrbit[slot & 1]; }
  virtual void ShowPredmetHint(const std::wstring& name);
  virtual int RenderMorfEffect();
  virtual void StartMorfEffect(const qivmath::Vec3& position, qivgame::CStaticObject3D* object = nullptr);
  virtual void AddGhost();
  // Where the named item is shown (z includes mTop); with scroll set the strip scrolls to show it.
  virtual qivmath::Vec3 GetPredmetPosition(const std::wstring& name, int scroll);
  virtual int SetRechargePeriods();
  virtual void StartDnevnikAnim(int withSound);
  virtual void StopHintEffects();
  virtual void ClearMoveTexts() { mMoveTexts.clear(); }

  // ---- used by the scenes' steps ----
  void AddHogPushPredmet(const std::wstring& name);
  void AddHog2PushPredmet(const std::wstring& name, int fly, const qivmath::Vec3& from);
  bool IsHog2PushPredmet(const std::wstring& name) const;
  // A previous dialog is released; a failed load leaves none.
  virtual void LoadDialog(const std::wstring& file);
  virtual void PlayDialog();
  // A dialog plays: the panel's dialog mode with a dialog that has not ended. Its clicks are the dialog's only.
  bool IsDialogPlaying() const;

  // ---- read-outs for the tests and the other windows ----
  EPanelMode GetPanelMode() const { return mMode; }
  float GetTop() const { return mTop; }
  float GetLeft() const { return mLeft; }
  float GetSlidePos() const { return mSlidePos; }
  float GetInventoryAlpha() const { return mInventoryAlpha; }
  float GetHintPeriod() const { return mHintPeriod; }
  float GetHogHintPeriod() const { return mHogHintPeriod; }
  float GetSkipPeriod() const { return mSkipPeriod; }
  int GetInventoryCount() const { return mInventoryCount; }
  int GetHogPushCount() const { return mHogPushCount; }
  int GetHog2PushCount() const { return mHog2PushCount; }
  int GetFirstVisible() const { return mFirstVisible; }
  const SPanelPredmet& GetInventoryRecord(int i) const { return *mInventory[i]; }
  const SPanelPredmet& GetHogPushRecord(int i) const { return *mHogPush[i]; }
  const SPanelPredmet& GetHog2PushRecord(int i) const { return *mHog2Push[i]; }
  const std::vector<SHogListLine>& GetHogList() const { return mHogList; }
  const std::vector<SMoveText>& GetMoveTexts() const { return mMoveTexts; }
  const std::wstring& GetHogName() const { return mHogName; }
  bool IsFlyingBack() const { return mFlyingModel != nullptr; }
  int IsGhostShown() const { return mGhostShown; }
  float GetGhostTime() const { return mGhostTime; }
  float GetDnevnikAnimTime() const { return mDnevnikAnimTime; }
  CDialogTimeline* GetDialog() const { return mDialog.get(); }
  CPredmetMenu* GetPredmetMenu() const { return mPredmetMenu.get(); }
  int IsHintActive(int slot) const { return mHintActive[slot & 1]; }
  const qivmath::Vec3& GetHintTarget(int slot) const { return mHintTarget[slot & 1]; }
  int IsMorphActive() const { return mMorphActive; }
  qivgame::CGUIBaseObject* GetHintButton() const { return mHintButton; }
  qivgame::CGUIBaseObject* GetSkipButton() const { return mSkipButton; }

 protected:
  using TList = std::array<std::unique_ptr<SPanelPredmet>, kListCapacity>;

  void PlaySound(const wchar_t* name) const;
  // The catalogue entry's model copy; null (logged by the caller) when the catalogue has no such item.
  std::unique_ptr<qivgame::CStaticObject3D> MakePredmetModel(const std::wstring& name) const;
  std::unique_ptr<qivgame::CStaticObject3D> LoadPanelModel(const wchar_t* file, const wchar_t* model,
                                                           bool keepOnFailure, const wchar_t* error) const;
  std::unique_ptr<qivgame::CTriangleObject3D> LoadZone(const wchar_t* file, const wchar_t* model) const;
  qivgame::CGUIBaseObject* Child(const wchar_t* name) const;
  qivgame::CGUILabel* Label(const wchar_t* name) const;
  void Recharge(float dt);
  // A press on the skip button before its meter is full: the Tips strip says when it will be ready and the
  // button shakes; RefusingSkip counts the refusal down and puts the puzzle's goal back.
  void RefuseSkip();
  void RefusingSkip(float dt);
  // A press on the hint button while it charges: the scene's Tips say that it is charging and the button
  // shakes for a moment.
  void RefuseHint();
  // The Tips strip of the mini-game mode shows the text of `key`.
  void ShowTipsText(const qivgame::SInitInfoKeyText& key);
  void UpdateButtons(float dt, qivgame::CMouseCursor* cursor);
  void UpdateDialogMode(float dt, qivgame::CMouseCursor* cursor);
  void RenderDialogMode();
  void DropDialog();
  void RenderRechargeButton(qivgame::CGUIBaseObject* button, float timer, float period,
                            qivgame::CStaticObject3D* recharge, qivgame::CStaticObject3D* ready, int depthGlow);
  void RenderGhostWindow();
  void RenderDnevnikFrames();
  void UpdateHintEffects(float dt);
  void UpdateDnevnikAnim(float dt);
  void RenderSlid(qivgame::CGUIBaseObject* object, float alpha);
  // Taking and putting back over a list's records (tolerance in x and z) and the scene-item return.
  void UpdateTaking(TList& list, int count, int first, int end, float tolerance, qivgame::CMouseCursor* cursor,
                    int onlyRecord);
  void UpdateSceneItemReturn(qivgame::CMouseCursor* cursor, const qivmath::Vec3& secondOffset);
  void UpdateFlyingItem(float dt);
  // The carried scene item flies back to its place and goes back into the scene.
  void ReturnSceneItem(bool clearOnEpisode);
  void AnimateRecord(SPanelPredmet& p, float dt, bool pushList);
  void UpdateHogListLabels(float dt);
  void UpdateMoveTexts(float dt);
  void RenderHogLists();
  void RenderMoveTexts();
  void StartMoveText(const SHogListLine& line, qivgame::CBaseGeometryObject* object);
  void WriteHogLabel(SHogListLine& line) const;
  uint32_t HogLabelColor(const SHogListLine& line) const;
  int CountNotGone(const TList& list, int count) const;
  void ShowOstalosUse();
  bool IsShownHint(const wchar_t* name, int which) const;
  // The band's titles (Inventory, and Tips, Objects left or Items left) stand in one place: while the mode
  // changes, the old title fades out in the first half of the change and the new one in in the second, so
  // that the two are never seen one over the other.
  float InventoryTitleAlpha() const { return std::max(2 * mInventoryAlpha - 1, 0.0f); }
  float ModeTitleAlpha() const { return std::max(1 - 2 * mInventoryAlpha, 0.0f); }
  // The modes whose strip stays open whatever the cursor does (the lists and the Tips strip).
  bool HeldOpen() const { return mMode == PM_HOG || mMode == PM_MINIGAME || mMode == PM_HPUSH || mMode == PM_HOG2; }
  int EpisodMode() const;
  int BackMode() const;
  bool Clicked(qivgame::CGUIBaseObject* button, float dt, qivgame::CMouseCursor* cursor);

  EPanelMode mMode = PM_PUSH;
  float mInventoryAlpha = 1.0f;
  float mTop = 0, mPrevTop = 0, mLeft = 0, mPrevLeft = 0;
  CBaseEpisod* mEpisod = nullptr;  // not owned
  bool mExtrasMode = false;
  qivgame::CGUIBaseObject *mPodlojka = nullptr, *mPodlojka2 = nullptr, *mPanelHog = nullptr,
                          *mPodlojkaNiz = nullptr, *mLeftSide = nullptr, *mRightSide = nullptr, *mVerh = nullptr;
  qivgame::CGUIBaseObject *mDnevnikButton = nullptr, *mMapButton = nullptr, *mDnevnikCloseButton = nullptr,
                          *mRightButton = nullptr, *mLeftButton = nullptr, *mMenuButton = nullptr,
                          *mHintButton = nullptr, *mSkipButton = nullptr, *mSkipDialogButton = nullptr,
                          *mStrategyButton = nullptr;
  std::unique_ptr<qivgame::CStaticObject3D> mHintDisabled, mHintReady, mHintRecharge, mCompassNeedle;
  std::unique_ptr<qivgame::CStaticObject3D> mSkipDisabled, mSkipReady, mSkipRecharge;
  qivgame::CGUILabel* mTextMiniGame = nullptr;
  qivgame::SInitInfoKeyText mTipsKey;
  std::wstring mBackType, mBackParam;
  qivgame::CGUILabel* mTextDialog = nullptr;
  float mHintPeriod = 60, mHogHintPeriod = 60, mSkipPeriod = 60;
  float mSkipRefusal = 0;  // seconds left of a refused skip's message
  float mHintRefusal = 0;  // seconds left of a refused hint's shake
  // The dark overlay "Alpha_ekran" and its three copies, in the order of GetAlphaEkran .. GetAlphaEkran4.
  std::array<std::unique_ptr<qivgame::CStaticObject3D>, 4> mAlphaEkrans;
  std::unique_ptr<qivgame::CStaticObject3D> mDirka;
  std::unique_ptr<CPredmetMenu> mPredmetMenu;
  int mCursorMode = 0;
  int mCursorShape = 0;
  qivmath::Vec3 mSlotBase{-236, 0, -341};
  float mSlotStep = 79;
  TList mInventory;
  int mInventoryCount = 0;
  int mFirstVisible = 0;
  TList mHogPush;
  int mHogPushCount = 0;
  TList mHog2Push;
  int mHog2PushCount = 0;
  std::unique_ptr<qivgame::CTriangleObject3D> mTopZone, mTopZone2, mLeftZone, mRightZone;
  std::wstring mCursorPredmetName;
  int mTakenThisFrame = 0;
  qivgame::CBaseGeometryObject* mCursorPredmetModel = nullptr;  // a record's model or a scene object
  int mCursorFromList = 0;
  qivmath::Vec3 mCursorPos{};
  qivgame::CStaticObject3D* mPortalArrow = nullptr;  // the scene's, or mOwnPortalArrow
  // The arrow shown over a way out whose scene brings no arrow model of its own (a portal object without a
  // model, or a "Cursor" "SetType" "portal" step): without it the cursor would vanish there.
  std::unique_ptr<qivgame::CStaticObject3D> mOwnPortalArrow;
  qivmath::Vec3 mPortalDir{0, 0, 1};
  float mPhase = 0;
  qivgame::CBaseGeometryObject* mFlyingModel = nullptr;  // the scene's
  qivmath::Vec3 mReturnPos{}, mFlyFrom{};
  float mFlyTime = 0;
  qivgame::CGUILabel *mOstalosLabel = nullptr, *mOstalosUseLabel = nullptr, *mInventoryLabel = nullptr,
                     *mTipsMiniGameLabel = nullptr;
  std::wstring mOstalosText, mOstalosUseText;
  std::vector<SHogListLine> mHogList;
  std::wstring mHogName;
  std::vector<SMoveText> mMoveTexts;
  qivgame::CGUILabel* mMoveTextLabel = nullptr;
  std::unique_ptr<qivgame::CParticleSystem> mLevelParticles, mRegionParticles, mLevelFindParticles,
      mRegionFindParticles;
  std::array<std::unique_ptr<qivgame::CStaticObject3D>, kMaxDnevnikFrames> mDnevnikFrames;
  std::unique_ptr<qivgame::CStaticObject3D> mDnevnikCloseSel;
  qivgame::CBaseGeometryObject* mHintObject = nullptr;  // the scene's
  qivmath::Vec3 mHintObjectPos{};
  int mHintActive[2] = {0, 0};
  float mHintTime[2] = {0, 0};
  qivmath::Vec3 mHintTarget[2]{};
  float mHintOrbit[2] = {75, 75};
  std::unique_ptr<Flickerix::CParticleEffect> mHintEffectA[2], mHintEffectB[2];
  int mHintOnPanel = 0;
  float mHintOnPanelTime = 0;
  qivmath::Vec3 mPanelHintPos{};
  std::unique_ptr<qivgame::CStaticObject3D> mMorphIn, mMorphOut;
  int mMorphActive = 0;
  float mMorphTime = 0;
  qivgame::CStaticObject3D* mMorphObject = nullptr;  // the scene's
  std::unique_ptr<qivgame::CStaticObject3D> mGhostWindow;
  std::unique_ptr<qivgame::CTriangleObject3D> mGhostCloseZone;
  qivgame::CGUILabel *mGhostLabel = nullptr, *mGhostLabel2 = nullptr;
  int mGhostShown = 0;
  float mGhostTime = 0;
  float mSlidePos = -83, mSlideSpeed = 0;
  std::unique_ptr<Flickerix::CParticleEffect> mBloknotEffect;
  float mDnevnikAnimTime = 0;
  std::unique_ptr<CDialogTimeline> mDialog;
  CDialogTimeline* mDialogRunning = nullptr;       // the dialog inside its update
  std::unique_ptr<CDialogTimeline> mRetiredDialog;  // dropped during its own update; freed after it
  std::unique_ptr<qivgame::CStaticObject3D> mTopBlackLine, mBottomBlackLine;
  qivcore::CTexture mArrowTextureSystem, mArrowTexture;
  int mButtonEnabled = 1;
  // What lives for the whole run outside any one frame.
  float mCompassPhase = 0;
  float mPrevAcceleration = 0;
};

extern CGamePanel* gGamePanel;
// Opens the ghost notice (the first ghost of a player without tutorial hints, and the last one); set by the
// front end when its notice form exists, null otherwise.
extern void (*gShowGhostNotice)();
