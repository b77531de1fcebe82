// The water stream: its growth in length and then width as the scene draws it, the flow and end phases,
// its layers' scroll, and its loaded phase again after the scene is entered again or reset.
#include <tinyxml.h>

#include "KindsScene.h"
#include "Objects/Struya.h"

using kindstest::KindsScene;

namespace {

// Height and width of the stream's draws (both layers alike), in pixels; 0 when not drawn.
struct SSize {
  float height = 0, width = 0;
  size_t draws = 0;
};

SSize StreamSize(const std::vector<qivcore::SDrawRecord>& draws) {
  SSize out;
  for (const auto& d : draws) {
    if (d.mName != L"stream") continue;
    ++out.draws;
    out.height = d.mRect.bottom - d.mRect.top;
    out.width = d.mRect.right - d.mRect.left;
  }
  return out;
}

}  // namespace

// Begin over 1 s from length 0.2 (width 0.5): full length once 0.8 s have passed (the update at 0.875 s),
// then the widen phase of 0.5 s from 0.5.
TEST_F(KindsScene, WaterStreamGrowsToFullLengthThenWidens) {
  auto* stream = Kind<CStruya>(L"stream");
  ASSERT_NE(stream, nullptr);
  std::vector<SSize> seen;
  for (int i = 0; i < 11; ++i) {  // 0 to 1.25 s
    seen.push_back(StreamSize(Draw()));
    Update(0.125f);
  }
  // The model's full size as the stream ends up drawn (the camera's perspective makes it a little more than
  // its 96 units).
  const SSize full = StreamSize(Draw());
  EXPECT_EQ(stream->GetState(), CStruya::kFlow);
  ASSERT_GT(full.height, 96);
  EXPECT_EQ(seen[0].draws, 2u);
  struct SStep {
    int index;
    float length, width;
  };
  for (const SStep& e : {SStep{0, 0.2f, 0.5f}, SStep{2, 0.45f, 0.5f}, SStep{6, 0.95f, 0.5f}, SStep{7, 1, 0.5f},
                         SStep{8, 1, 0.5f + 0.125f / 0.5f}, SStep{9, 1, 1}}) {
    EXPECT_NEAR(seen[e.index].height / full.height, e.length, 1e-3) << e.index;
    EXPECT_NEAR(seen[e.index].width / full.width, e.width, 1e-3) << e.index;
  }
  // The layers scroll: 0.5 and 0.25 of a texture per second down from their offsets.
  EXPECT_NEAR(stream->GetLayers()[0].mOffset, -0.6875f, 1e-4);
  EXPECT_NEAR(stream->GetLayers()[1].mOffset, 0.5f - 0.34375f, 1e-4);
  // Loaded with a phase it keeps flowing; a script stop lets the period end and the stream thin out.
  Update(2.5f);
  EXPECT_EQ(stream->GetState(), CStruya::kFlow);
  stream->Stop(1);
  Update(2.5f);
  EXPECT_EQ(stream->GetState(), CStruya::kEnd);
  for (int i = 0; i < 10; ++i) Update(0.1f);
  EXPECT_EQ(stream->GetState(), CStruya::kHidden);
  EXPECT_EQ(StreamSize(Draw()).draws, 0u);
  // Entering the scene again shows the stream as it was loaded.
  mLevel.ResetObjects();
  EXPECT_EQ(stream->GetState(), CStruya::kBegin);
  LeaveAndEnter();
  EXPECT_NEAR(StreamSize(Draw()).height / full.height, 0.2f, 1e-3);
}

TEST_F(KindsScene, WaterStreamLoadedStates) {
  struct SCase {
    const char* props;
    int state;
  };
  for (const SCase& c : {SCase{R"(State="2")", CStruya::kFlow}, SCase{R"(State="3")", CStruya::kHidden},
                         SCase{R"(State="7")", CStruya::kHidden}, SCase{"", CStruya::kHidden}}) {
    TiXmlDocument doc;
    doc.Parse((std::string(R"(<Properties NameModel="stream" )") + c.props + "/>").c_str());
    CStruya kind(mEngine.core.get());
    ASSERT_EQ(kind.Load(doc.RootElement(), L"Data\\Level\\Back_Kinds.qivm", 0, 0), 0);
    EXPECT_EQ(kind.GetState(), c.state) << c.props;
    kind.SetAlpha(0.5f);
    kind.Update(0.1f, nullptr);
    kind.Stop(0);
    EXPECT_EQ(kind.GetState(), c.state) << c.props;
  }
}
