// The cursor's frame: the mouse position taken each frame, animated shapes and the hand-over to the system
// cursor when the player chose it.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/Camera.h"
#include "qivgame/Interface.h"
#include "qivgame/MouseCursor.h"

using namespace qivgame;

TEST(GuiCursor, ASetPositionHoldsUntilTheMouseMoves) {
  gametest::CGameFixture f;
  CCamera camera(&f.mCore);
  CMouseCursor cursor(&f.mCore);
  ASSERT_EQ(cursor.Load(L"cursors_anim.xml"), 1);
  f.mInput.MoveTo(100, 100);
  cursor.UpdatePosition();
  cursor.SetPositionPixel(400, 300);  // a scene puts the cursor on an object
  cursor.UpdatePosition();            // the mouse has not moved: the set position holds
  EXPECT_FLOAT_EQ(cursor.GetPosition().x, 400);
  f.mInput.MoveTo(101, 100);
  cursor.UpdatePosition();
  EXPECT_FLOAT_EQ(cursor.GetPosition().x, 101);
  f.mInput.MoveTo(100, 100);  // back at the pixel where it was set: the set position is gone for good
  cursor.UpdatePosition();
  EXPECT_FLOAT_EQ(cursor.GetPosition().x, 100);
}

TEST(GuiCursor, AnimatedShapesRunOnTheFrameTime) {
  gametest::CGameFixture f;
  CMouseCursor cursor(&f.mCore);
  ASSERT_EQ(cursor.Load(L"cursors_anim.xml"), 1);
  cursor.SetCursor(L"cur_vzat", 0);
  EXPECT_EQ(cursor.GetCurrentFrame(), 0);
  cursor.Update(0.2f);  // 8 frames a second: the second frame
  EXPECT_EQ(cursor.GetCurrentFrame(), 1);
  cursor.Update(-5.0f);  // a negative time changes nothing
  EXPECT_EQ(cursor.GetCurrentFrame(), 1);
  cursor.Update(0.3f);  // 0.5 s: frame 4 of 4 wraps to the first
  EXPECT_EQ(cursor.GetCurrentFrame(), 0);
  cursor.SetCursor(L"cur_def", 0);
  EXPECT_EQ(cursor.GetCurrentFrame(), 0);  // a still shape
}

TEST(GuiCursor, TheSystemCursorStandsInOnlyForItsShapes) {
  gametest::CGameFixture f;
  qivcore::CRenderSystem* render = f.mCore.GetRender();
  ASSERT_TRUE(testsupport::StartRenderDevice(*render, 800, 600));
  CalculateInterfaceKoef(&f.mCore);
  CCamera camera(&f.mCore);
  CMouseCursor cursor(&f.mCore);
  ASSERT_EQ(cursor.Load(L"cursors_anim.xml"), 1);
  f.mInput.MoveTo(400, 300);

  // One frame as the game draws it: the picture unless the system cursor stands in, then the hint.
  auto frame = [&](int systemMode, const wchar_t* shape, bool hintOnly) {
    cursor.SetWindowsCursor(systemMode);
    cursor.SetCursor(shape, 0);
    cursor.SetHint({0, 0, 0}, L"", L"Door", 1, 0);
    EXPECT_GE(render->Clear(), 0);
    EXPECT_GE(render->Begin(), 0);
    if (hintOnly) cursor.RenderHint(); else cursor.Render();
    render->End();
    int pictures = 0, hints = 0;
    for (const qivcore::SDrawRecord& r : render->GetLastFrameDraws()) {
      pictures += r.mKind == "primitive";
      hints += r.mKind == "text" && r.mName == L"Door";
    }
    return std::pair{pictures, hints};
  };

  // The game's own cursor: never the system one.
  EXPECT_EQ(frame(0, L"cur_def", false), (std::pair{1, 1}));
  EXPECT_EQ(cursor.IsTempCursorSystem(), 0);
  // The system-cursor mode: the default and marked shapes are the system cursor's...
  cursor.SetWindowsCursor(1);
  cursor.SetCursor(L"cur_click", 0);
  EXPECT_EQ(cursor.IsTempCursorSystem(), 1);
  EXPECT_EQ(frame(1, L"cur_def", true), (std::pair{0, 1}));
  EXPECT_EQ(cursor.IsTempCursorSystem(), 1);  // asked after the draw: the shape drawn counts
  // ...the hand is the game's for as long as it is set, even after the draw put the default back.
  cursor.SetCursor(L"cur_vzat", 0);
  EXPECT_EQ(cursor.IsTempCursorSystem(), 0);
  EXPECT_EQ(frame(1, L"cur_vzat", false), (std::pair{1, 1}));
  EXPECT_EQ(cursor.IsTempCursorSystem(), 0);
  EXPECT_EQ(cursor.GetCurrentShape()->mName, L"cur_def");
  // A hidden cursor draws nothing, not even its hint.
  cursor.SetVisible(0);
  EXPECT_EQ(frame(1, L"cur_def", true), (std::pair{0, 0}));
}
