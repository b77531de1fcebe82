// CMap: the travel map. A full-screen form over the paused scene ("Data\Interface\Map.xml") that shows every
// location of the story as an icon, the feet where the player stands, an exclamation mark where something is
// left to do and an animated icon where a morphing object still hides; it names the location under the cursor
// and travels to an open one by a click (its travel action runs once the map has faded out). It also finds
// the way for the hint button: from the current scene to the nearest open location with something to do.
// One instance, `gMap`, created by the game object; may be null, and every caller tests it. The episode opens
// it, drives its fades and closes it.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "qivgame/GUIForm.h"
#include "qivmath/Math.h"

class CBaseEpisod;
namespace qivgame {
class CStaticObject3D;
class CTriangleObject3D;
class CGUILabel;
}  // namespace qivgame

// A neighbour of a location: its name and the object of this location's scene that leads there.
struct SMapNeighbour {
  std::wstring mName;
  std::wstring mPortal;
};

// One location of the map file, in file order.
struct SMapLocation {
  std::wstring mName;             // also the text key of its display name (section "k_map")
  std::wstring mTitle;            // display name
  std::wstring mLevelPath;        // "Data\Level\" + name + ".xml"
  std::wstring mModelName;        // base name of its models
  std::wstring mActionBackOpen;   // suffix of the travel action "a_open_back_"
  int mOpen = 0, mHasAction = 0, mCurrent = 0, mShown = 1;
  int mBonus = 0;                 // bonus-chapter location (bonus art set)
  int mHasMorf = 0;
  int mInMap = 1;                 // 0: only a node of the way search, never drawn
  std::wstring mParentBack;       // the location this one lies inside
  std::vector<SMapNeighbour> mNeighbours;
  int mPrev = -1;                 // way search: index reached from
  float mCost = 0, mCostFrom = 0, mCostTo = 0;
  std::unique_ptr<qivgame::CStaticObject3D> mIcon, mEffect1, mEffect2, mMark, mFeetBack;
  std::unique_ptr<qivgame::CTriangleObject3D> mPick, mMorfPos;
  float mHover = -1;              // name plate fade, -1..1.01
};

class CMap : public qivgame::CGUIForm {
 public:
  static constexpr int kMaxLocations = 100;
  static constexpr int kFeetFrames = 16;
  static constexpr int kMorfFrames = 20;

  explicit CMap(qivgame::CGameCore* core = nullptr, qivgame::CGUIBaseObject* parent = nullptr);
  ~CMap() override;

  // The form's own properties, its children and models, and every "Level" element (at most 100; further
  // ones are logged and skipped). Returns the form's result.
  qivgame::HRESULT LoadProperty(TiXmlElement* element, int flags, qivgame::DWORD flags1,
                                qivgame::DWORD flags2) override;
  // Shows the map for the episode (kept in the map's episode pointer): states computed, opening fade started.
  virtual void Open(CBaseEpisod* episod);
  // The current location becomes the one whose level path is `xmlPath` (case-insensitive; the last wins).
  virtual void SetCurrentLocation(const std::wstring& xmlPath);
  // 1 on the update in which the opening or the closing fade ends, else 0.
  virtual int UpdateFade(float dt);
  virtual void ApplyAlpha(float factor);
  // The open map's interaction; 1 when this update closed the map, else 0.
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Render() override;
  // Starts the closing fade (way hint off, the panel's hint effects stopped).
  virtual void Close();
  // Runs the travel action chosen on the map through the episode; 1 when one ran.
  virtual int RunPendingAction();
  // The name of the current scene's link (an object of that scene) toward the nearest open location with
  // something to do; empty when there is no route. Keeps the route for GetWaySteps and StartWayHint.
  virtual std::wstring FindWay(CBaseEpisod* episod);
  // Steps of the route the last FindWay kept (0 without one).
  virtual int GetWaySteps() const { return mRouteLength; }
  // The way hint: shortly after, the panel's hint effect shows at the goal location.
  virtual void StartWayHint();
  void ReLoadTexts() override;
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  qivgame::HRESULT Release(int flags) override;

  // Read-outs for the tests and the episode.
  int GetFadeState() const { return mFadeState; }
  float GetFadeAlpha() const { return mFadeAlpha; }
  int GetHovered() const { return mHovered; }
  int GetGoal() const { return mGoal; }
  int GetHintOn() const { return mHintOn; }
  const qivmath::Vec3& GetHintPoint() const { return mHintPoint; }
  const std::wstring& GetPendingAction() const { return mPendingAction; }
  int GetLocationCount() const { return static_cast<int>(mLocations.size()); }
  const SMapLocation& GetLocation(int i) const { return mLocations[static_cast<size_t>(i)]; }
  // The index of the first location of that name (exact), or -1.
  int FindLocation(const std::wstring& name) const;
  // Computes the open, current, action and morph flags of every location from the profile and the episode.
  void ComputeStates(CBaseEpisod* episod);
  int IsBack41Open() const { return mBack41Open; }

  // Set by the panel's diary button while the map is open: the diary opens once the map has closed.
  int mOpenDnevnik = 0;

 protected:
  // The main map in the game parts 0, 1 and -1, the bonus map otherwise.
  static bool IsMainPart();
  std::unique_ptr<qivgame::CStaticObject3D> LoadMapModel(const std::wstring& file, const std::wstring& name,
                                                         qivgame::DWORD flags) const;
  std::unique_ptr<qivgame::CTriangleObject3D> LoadMapZone(const std::wstring& file, const std::wstring& name,
                                                          qivgame::DWORD flags) const;
  void LoadLocation(const TiXmlElement* level, qivgame::DWORD flags);
  void PlaySound(const wchar_t* name) const;
  bool HasActionInside(const std::wstring& name) const;
  void RenderNamePlate(SMapLocation& l);
  void RenderLocationMarks(SMapLocation& l, int feetFrame);

  int mFadeState = 0;  // 1 opening, 0 open, -1 closing
  float mFadeAlpha = 0;
  int mHovered = -1;
  qivgame::CGUIBaseObject *mClose = nullptr, *mCloseCE = nullptr;
  qivgame::CGUILabel *mLocationLabel = nullptr, *mCounterCifra = nullptr;
  std::vector<qivgame::CGUIBaseObject*> mMainChildren, mBonusChildren;  // drawn per game part
  std::unique_ptr<qivgame::CStaticObject3D> mBack, mWideBack, mCounter, mGalkaActions, mGalkaMorf, mBackArea,
      mArrow41;
  std::unique_ptr<qivgame::CStaticObject3D> mBonusBack, mBonusWideBack, mBonusGalkaActions;
  std::unique_ptr<qivgame::CTriangleObject3D> mShowActionsZone, mBonusShowActionsZone, mShowMorfsZone,
      mBackAreaZone;
  std::unique_ptr<qivgame::CStaticObject3D> mNameRight, mNameLeft, mAlphaRight, mAlphaLeft, mNameBack;
  std::array<std::unique_ptr<qivgame::CStaticObject3D>, kFeetFrames> mFeetFrames;
  std::array<std::unique_ptr<qivgame::CStaticObject3D>, kMorfFrames> mMorfFrames;
  float mFeetTime = 0, mMorfTime = 0;
  std::vector<SMapLocation> mLocations;  // at most kMaxLocations
  int mBack41Open = 0;
  std::wstring mBack41User;  // the player the flag belongs to
  float mAlpha = 1;
  std::wstring mPendingAction;
  int mHintOn = 0;
  float mHintTime = 0;
  qivmath::Vec3 mHintPoint{};
  int mGoal = -1;
  int mRouteLength = 0;
};

extern CMap* gMap;
// The episode the open map acts on (set by Open; cleared by the episode when it is destroyed).
extern CBaseEpisod* gMapEpisod;
