// The player of the concrete levels and regions: a scene made by the story's factory from its back file, the
// game's sound table loaded so that the sounds its script plays can be heard, a region opened over a plain
// parent level (its script lives in the level's entry), the right button, and the moves a player makes:
// press, release and a drag along points.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <cmath>

#include "ConcretePlay.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/TriangleObject3D.h"

namespace concretetest {

// The left button as the player's hand has it, and the right button going down in one frame.
class CTwoButtons : public qivgame::IInputState {
 public:
  explicit CTwoButtons(const scenetest::CPlayerInput& left) : mLeft(left) {}
  bool IsButton(int button, int state) const override {
    if (button == 1) return (state & 1) && mRight;
    return mLeft.IsButton(button, state);
  }
  bool IsVKey(int key, int state) const override { return mLeft.IsVKey(key, state); }
  bool GetMousePixel(float& x, float& y) const override { return mLeft.GetMousePixel(x, y); }
  std::wstring GetTypedText() const override { return {}; }
  const scenetest::CPlayerInput& mLeft;
  bool mRight = false;
};

class LevelAndRegionPlay : public ConcretePlay {
 protected:
  void SetUp() override {
    ConcretePlay::SetUp();
    mEngine.core->SetInputState(&mButtons);
    // The game's sound table, with the scenes' sounds in it, and its sound folder.
    mEngine.files->InsertPath(qivcore::FromUtf8(QIV_SOURCE_DIR "/Game/DataLoc/Sounds"), 0, qivfile::FK_SOUNDS);
    ASSERT_TRUE(mEngine.core->GetSound()->LoadSounds(L"DataLoc\\Sounds\\Sounds.xml"));
  }
  // The sound plays now (the scripts' sounds go straight to the sound system).
  bool Playing(const std::wstring& name) const {
    return mEngine.core->GetSound()->HasSound(name) && mEngine.core->GetSound()->IsPlaying(name);
  }
  void TearDown() override {
    mEngine.core->SetInputState(nullptr);
    ConcretePlay::TearDown();
  }
  // Makes the level as the factory does and enters it; `story` items of the group "find" are set first.
  template <typename TLevel>
  std::unique_ptr<CNoted<TLevel>> EnterLevel(const std::wstring& back) {
    auto level = std::make_unique<CNoted<TLevel>>();
    Enter(*level, back);
    return level;
  }
  // A region over a plain level named `parent`: its script from the region's episode file, opened at once.
  template <typename TRegion>
  std::unique_ptr<CNoted<TRegion>> EnterRegion(const std::wstring& back, const std::wstring& parent) {
    scenetest::LoadEpisodeFile(L"DataLoc\\Episodes\\Concrete_" + back + L".xml");
    mRegionForm = std::make_unique<qivgame::CGUIForm>(mEngine.core.get(), nullptr);
    EXPECT_EQ(mRegionForm->Load(L"Data\\Regions\\FormRegion.xml", 3, 0), 1);
    gRegionForm = mRegionForm.get();
    mParent = std::make_unique<CBaseLevel>(mEngine.core.get());
    mParent->SetName(parent + L".xml");
    auto region = std::make_unique<CNoted<TRegion>>();
    EXPECT_EQ(region->LoadBack(L"Data\\Regions\\" + back + L".xml"), 1);
    region->SetName(back + L".xml");
    EXPECT_EQ(region->Load(0), 1);
    EXPECT_EQ(region->Init(&mEpisod, mParent.get()), 1);
    region->SetOpenTarget(0, 0, 0);
    EXPECT_EQ(region->Start(1), 1);
    mRegion = region.get();
    for (int i = 0; i < 40 && region->GetOpenState() != CBaseRegion::kOpen; ++i) Step(*region);
    EXPECT_EQ(region->GetOpenState(), CBaseRegion::kOpen);
    return region;
  }
  // One frame of a scene: an open region is placed by its level's matrix first.
  void Step(qivgame::CBaseObject& scene, int count = 1, float dt = 1.0f / 30) {
    for (int i = 0; i < count; ++i) {
      mCursor->UpdatePosition();
      if (mRegion == &scene) mRegion->SetWorldMatrixAll();
      scene.Update(dt, mCursor.get());
      mInput.mReleased = mInput.mPressed;
      mInput.mPressed = false;
      mButtons.mRight = false;
    }
  }
  // Where a zone is seen: the middle of its shape (a region's through its window's matrix). A zone's position
  // need not be its middle: some scenes read a zone's position as a point of their own.
  qivmath::Vec3 Seen(const CBaseBack& scene, const std::wstring& zone) const {
    const auto* z = scene.GetTriangleObject(zone);
    if (!z) return {};
    if (&scene == mRegion) return z->GetTempMatrix3D().GetTranslation();
    const qivmath::Rect2 shape = z->GetRect3D(1);
    return {(shape.left + shape.right) / 2, z->GetPosition3D().y, (shape.top + shape.bottom) / 2};
  }
  // The left button goes down over the point (after a frame of hover) and comes up in the next frame.
  void ClickAt(qivgame::CBaseObject& scene, const qivmath::Vec3& p) {
    Hover(p.x, p.z);
    Step(scene);
    mInput.mPressed = true;
    Step(scene);
  }
  void ClickZone(CBaseBack& scene, const std::wstring& zone) { ClickAt(scene, Seen(scene, zone)); }
  void RightClick(qivgame::CBaseObject& scene) {
    mButtons.mRight = true;
    Step(scene);
  }
  // Presses at the first point, moves through the others with the button held, releases at the last.
  void DragThrough(qivgame::CBaseObject& scene, const std::vector<qivmath::Vec3>& points) {
    Hover(points.front().x, points.front().z);
    Step(scene);
    mInput.mPressed = true;
    mCursor->UpdatePosition();
    scene.Update(1.0f / 30, mCursor.get());
    mInput.mPressed = false;
    for (size_t i = 1; i < points.size(); ++i) {
      Hover(points[i].x, points[i].z);
      mCursor->UpdatePosition();
      scene.Update(1.0f / 30, mCursor.get());
    }
    mInput.mReleased = true;
    mCursor->UpdatePosition();
    scene.Update(1.0f / 30, mCursor.get());
    mInput.mReleased = false;
  }
  // The points of a turn about a centre at a radius, from one angle to another in steps below 0.1.
  static std::vector<qivmath::Vec3> Arc(const qivmath::Vec3& centre, float radius, float from, float to) {
    std::vector<qivmath::Vec3> points;
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(to - from) / 0.08f)));
    for (int i = 0; i <= steps; ++i) {
      const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
      points.push_back({centre.x + radius * std::cos(a), 0, centre.z + radius * std::sin(a)});
    }
    return points;
  }
  static void Story(const std::wstring& item, int state, const std::wstring& group = L"find") {
    SetStory(group, item, state);
  }
  CTwoButtons mButtons{mInput};
  std::unique_ptr<CBaseLevel> mParent;
  CBaseRegion* mRegion = nullptr;
};

}  // namespace concretetest
