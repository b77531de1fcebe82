// Puzzles of the bonus chapter's hall drawn as their rules read them, through the real program on the headless
// device: what the trace says was drawn where (in pixels of the 1920 x 1080 device), and, where the picture
// itself is the point, the pictures the trace names. Each case plays the moves a player makes and looks at
// what the player would see: the homes the pieces go to, the piece carried on the pointer, the dials and the
// spears, the hands, the taps, the levers, the sign of a refused code.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "HallFrame.h"
#include "HallScenario.h"

namespace {

using feedback::SFrame;
using feedback::SItem;
using feedback::SRect;
using hall::Click;
using hall::SPicture;
using hall::SView;

// The rectangle of a mesh in a frame: its last draw, the one on top; a failure and an empty rectangle when
// the frame does not draw it.
SRect RectOf(const SFrame& f, int frame, const std::string& mesh) {
  const SItem* d = f.Last(mesh);
  EXPECT_TRUE(d) << mesh << " is not drawn in frame " << frame;
  return d ? d->mRect : SRect{};
}
SRect RectOf(const SScenarioResult& r, int frame, const std::string& mesh) {
  return RectOf(feedback::FrameOf(r, frame), frame, mesh);
}

// Scene units to the device's pixels in a frame, from the last draw of the scene's back.
SView ViewOf(const SScenarioResult& r, int frame) { return {RectOf(r, frame, "fon")}; }

// The picture the last draw of a mesh in a frame shows.
SPicture PictureOf(const SScenarioResult& r, int frame, const std::string& mesh) {
  SPicture p;
  const SFrame f = feedback::FrameOf(r, frame);
  const SItem* d = f.Last(mesh);
  EXPECT_TRUE(d && p.Load(d->mTexture)) << mesh << " shows no picture in frame " << frame;
  return p;
}

constexpr int kIn = hall::kInScene;

// A piece carried on the pointer is drawn on the point where a click lays it, and a piece sent back flies onto
// its own pile.
TEST(HallDrawn, TheMosaicsHeldPieceIsDrawnOnThePointerAndFliesBackOntoItsPile) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_30_MG20") + Click(-300, -235, 10) +
                                       "move -150 100\nwait 10\nmove 100 -20\nwait 10\nrclick 100 -20\nwait 60\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 80)) << hall::Problems(r);
  const SView v = ViewOf(r, kIn);
  for (const auto& [frame, x, z] : {std::tuple{kIn + 19, -150, 100}, std::tuple{kIn + 29, 100, -20}}) {
    const SRect held = RectOf(r, frame, "S_Red_OnCursor");
    EXPECT_NEAR(held.CentreX(), v.X(x), 3) << frame;
    EXPECT_NEAR(held.CentreY(), v.Y(z), 3) << frame;
  }
  // The held colour is a ring wider than a cell, open in the middle over the cell a click paints.
  const SPicture ring = PictureOf(r, kIn + 29, "S_Red_OnCursor");
  ASSERT_GT(ring.mWidth, 0);
  EXPECT_GT(RectOf(r, kIn + 29, "S_Red_OnCursor").Width(), 48 * v.Scale()) << "no wider than a cell";
  EXPECT_LT(ring.At(ring.mWidth / 2, ring.mHeight / 2)[3], 40) << "it hides the cell it paints";
  EXPECT_GT(ring.At(ring.mWidth / 8, ring.mHeight / 2)[3], 200);
  int last = -1;
  for (int f = kIn + 31; f < kIn + 80; ++f) {
    if (feedback::FrameOf(r, f).Last("S_Red_OnCursor")) last = f;
  }
  ASSERT_GT(last, kIn + 31) << "the piece does not fly back";
  EXPECT_LT(last, kIn + 60);
  // Its last frames fly the last twentieth of the way, a little above the line: it ends within a piece's
  // width of its pile's middle.
  const SRect flying = RectOf(r, last, "S_Red_OnCursor");
  EXPECT_LT(std::hypot(flying.CentreX() - v.X(-300), flying.CentreY() - v.Y(-235)), 40 * v.Scale())
      << "it lands beside its pile";
}

// The homes the pieces go to are drawn: once the skip has brought every piece home, each lies on the home of
// its number, which it did not lie on at the start.
TEST(HallDrawn, EachSlatAndEachBoneEndsOnTheHomeOfItsNumber) {
  const struct {
    const char* mBack;
    const char* mPiece;  // the pieces' and their homes' names, by number
    const char* mHome;
    int mCount;
  } scenes[] = {{"Back_27_MG14", "S_Plastina_{:02d}", "S_PlastinaDom_{:02d}", 3},
                {"Back_27_MG17", "S_Kost_{:02d}", "S_KostDom_{:02d}", 10}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.mBack);
    const SScenarioResult r = hall::Play(hall::ToScene(s.mBack) + hall::kSkip + "wait 200\nclose\n");
    // The last frames of the scene, once the skip has settled every piece and before the hall comes back.
    const int start = kIn, done = hall::LastFrameDrawing(r, fmt::format(fmt::runtime(s.mPiece), 1)) - 5;
    ASSERT_GT(done, kIn + 3600) << hall::Problems(r);
    for (int k = 1; k <= s.mCount; ++k) {
      const std::string piece = fmt::format(fmt::runtime(s.mPiece), k), home = fmt::format(fmt::runtime(s.mHome), k);
      const SRect at = RectOf(r, done, piece), place = RectOf(r, done, home);
      EXPECT_TRUE(place.Contains(at.CentreX(), at.CentreY(), 1) && place.Width() >= at.Width())
          << piece << " is not on " << home;
      const SRect first = RectOf(r, start, piece);
      EXPECT_FALSE(RectOf(r, start, home).Contains(first.CentreX(), first.CentreY())) << piece << " starts on its home";
    }
  }
}

// The ropes hang from a beam drawn over their tops: pulled down, or coming back up after a wrong pull, each
// still runs up into the beam.
TEST(HallDrawn, EachRopeHangsFromTheBeamWhilePulledAndComingBack) {
  // The blue rope is the first of the note, the red one not the second.
  const SScenarioResult r = hall::Play(hall::ToScene("Back_5") + Click(-100, 100, 40) + Click(-200, 100, 80) + "close\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 120)) << hall::Problems(r);
  const SView v = ViewOf(r, kIn);
  const std::array<const char*, 5> ropes = {"A_Kanat_01", "A_Kanat_03", "A_Kanat_04", "A_Kanat_06", "A_Kanat_08"};
  double lowest = 0;
  for (int f = kIn; f <= kIn + 120; ++f) {
    const SFrame frame = feedback::FrameOf(r, f);
    const SItem* beam = frame.Last("S_B5Balka");
    ASSERT_TRUE(beam) << "no beam in frame " << f;
    for (const char* rope : ropes) {
      const SItem* d = frame.Last(rope);
      ASSERT_TRUE(d) << rope << " " << f;
      EXPECT_LT(d->mRect.top, beam->mRect.bottom - 4 * v.Scale()) << rope << " leaves the beam in frame " << f;
      EXPECT_GT(d->mRect.top, beam->mRect.top) << rope << " shows over the beam in frame " << f;
      EXPECT_GT(beam->mOrder, d->mOrder) << rope << " is drawn over the beam";
    }
    lowest = std::max(lowest, RectOf(frame, f, "A_Kanat_03").top - RectOf(r, kIn, "A_Kanat_03").top);
  }
  EXPECT_NEAR(lowest, 50 * v.Scale(), 3) << "the blue rope is not pulled down";
}

// The spear scene's two dials are drawn, each hand over its dial's face, and the ten spears stand side by side:
// however they jump at the clicks, no spear is drawn over another.
TEST(HallDrawn, TheSpearDialsAreDrawnAndTheJumpingSpearsNeverOverlap) {
  std::string moves;
  for (int i = 0; i < 9; ++i) moves += Click(330, -150, 15);
  const SScenarioResult r = hall::Play(hall::ToScene("Back_16") + moves + "wait 20\nclose\n");
  const int end = hall::LastFrameDrawing(r, "S_B16DialR");
  ASSERT_GT(end, kIn + 9 * 15) << hall::Problems(r);
  for (const char side : {'L', 'R'}) {
    const SRect face = RectOf(r, kIn, fmt::format("S_B16Dial{}", side));
    const SRect hand = RectOf(r, kIn, fmt::format("S_Strelka{}_01", side));
    EXPECT_NEAR(face.CentreX(), hand.CentreX(), 1);
    EXPECT_NEAR(face.CentreY(), hand.CentreY(), 1);
    EXPECT_GT(face.Width(), 100);  // a dial a player can read, not a mark
  }
  // Eight clicks on the right dial bring its hand round to the first place again, the ninth to the second.
  const SFrame last = feedback::FrameOf(r, end);
  EXPECT_TRUE(last.Last("S_StrelkaR_02"));
  EXPECT_FALSE(last.Last("S_StrelkaR_01"));
  for (int f = kIn; f <= end; ++f) {
    const SFrame frame = feedback::FrameOf(r, f);
    std::vector<SRect> spears;
    for (int i = 0; i < 10; ++i) {
      spears.push_back(RectOf(frame, f, fmt::format("S_PolKopja{}_{:02d}", i / 5 + 1, i % 5 + 1)));
    }
    for (size_t a = 0; a < spears.size(); ++a) {
      for (size_t b = a + 1; b < spears.size(); ++b) {
        ASSERT_FALSE(spears[a].Overlaps(spears[b], 0)) << a << " " << b << " " << f;
      }
    }
  }
}

// The clock's hands turn about their tails at the clock's centre, each tall enough to show its sign whole.
TEST(HallDrawn, TheClockHandsReachOutFromTheCentreWithTheirSignsWhole) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_1_1") + "wait 10\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 5)) << hall::Problems(r);
  const SView v = ViewOf(r, kIn);
  const SRect dial = RectOf(r, kIn, "S_Back");
  for (const char* hand : {"S_B1_1StrelkaAngel", "S_B1_1StrelkaSerdze"}) {
    SCOPED_TRACE(hand);
    const SRect h = RectOf(r, kIn, hand);  // at the start both point to three o'clock
    EXPECT_LT(h.left, dial.CentreX());
    EXPECT_LT(dial.CentreX() - h.left, 0.25 * h.Width()) << "the hand does not reach out from the centre";
    EXPECT_GE(h.Height(), 36 * v.Scale()) << "too thin for its sign";
  }
}

// A refused code shows: the code buttons' pressed buttons turn red while they wait to spring back, a right
// press stays gold; the snake code shows "Wrong order".
TEST(HallDrawn, ARefusedCodeShowsWhileTheButtonsWaitToSpringBack) {
  {
    // Button 1 first is wrong; button 6 first is right.
    const SScenarioResult r = hall::Play(hall::ToScene("Back_12_reg_2") + Click(-200, 50, 60) + Click(200, 50, 20) + "close\n");
    ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 85)) << hall::Problems(r);
    const SFrame refused = feedback::FrameOf(r, kIn + 10);
    EXPECT_TRUE(refused.Last("S_KnopkaWrong_01"));
    EXPECT_FALSE(refused.Last("S_KnopkaPush_01"));
    EXPECT_FALSE(feedback::FrameOf(r, kIn + 55).Last("S_KnopkaWrong_01")) << "still red once sprung back";
    const SFrame right = feedback::FrameOf(r, kIn + 75);
    EXPECT_TRUE(right.Last("S_KnopkaPush_06"));
    EXPECT_FALSE(right.Last("S_KnopkaWrong_06"));
  }
  {
    // The three buttons of the snake code's note in another order.
    const SScenarioResult r = hall::Play(hall::ToScene("Back_9_reg_1") + Click(-120, 50, 10) + Click(-40, 50, 10) +
                                         Click(120, 50, 30) + "close\n");
    ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 45)) << hall::Problems(r);
    EXPECT_FALSE(feedback::FrameOf(r, kIn + 15).Last("S_Code_wrong"));
    EXPECT_TRUE(feedback::FrameOf(r, kIn + 30).Last("S_Code_wrong"));
  }
}

// An open tap pours: while its tank fills the tap shows open and its stream runs, and both are gone once the
// tank has filled. Under the pointer the reset button keeps its face (its picture is solid at its centre).
TEST(HallDrawn, AnOpenTapPoursAndTheResetButtonKeepsItsFaceUnderThePointer) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_29_MG18") + "wait 2\n" + Click(-160, 60, 100) +
                                       "move 400 200\nwait 10\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 112)) << hall::Problems(r);
  const SFrame shut = feedback::FrameOf(r, kIn), pouring = feedback::FrameOf(r, kIn + 30);
  const SFrame full = feedback::FrameOf(r, kIn + 100);
  for (const char* open : {"S_KranOtkryt_02", "S_Struya_02"}) {
    EXPECT_FALSE(shut.Last(open)) << open;
    EXPECT_TRUE(pouring.Last(open)) << open;
    EXPECT_FALSE(full.Last(open)) << open;
    EXPECT_FALSE(pouring.Last(std::string(open).replace(std::string(open).size() - 1, 1, "1"))) << open;
  }
  const int hover = kIn + 111;
  ASSERT_TRUE(feedback::FrameOf(r, hover).Last("S_SelKnopka"));
  const SPicture face = PictureOf(r, hover, "S_SelKnopka");
  ASSERT_GT(face.mWidth, 0);
  EXPECT_GT(face.At(face.mWidth / 2, face.mHeight / 2)[3], 200) << "the button vanishes under the pointer";
  EXPECT_GT(face.At(face.mWidth / 4, face.mHeight / 2)[3], 200);
}

// A pulled lever is the same lever turned down, and a shut jet leaves its nozzle in sight. While the levers
// wait for the pull to end the lever swings over: its knob folds in to the pivot and out to its new end, where
// a click then pulls it back.
TEST(HallDrawn, APulledLeverSwingsOverToItsOtherEndAndAShutJetKeepsItsNozzle) {
  const SScenarioResult r =
      hall::Play(hall::ToScene("Back_32_MG21") + Click(-330, 72, 60) + Click(-330, 8, 60) + "close\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 115)) << hall::Problems(r);
  const int before = kIn, after = kIn + 55;
  const double full = RectOf(r, before, "S_Klyuch1P1").Height();
  const SFrame folding = feedback::FrameOf(r, kIn + 12), unfolding = feedback::FrameOf(r, kIn + 30);
  ASSERT_TRUE(folding.Last("S_Klyuch1P1")) << "the lever is at its new end at once";
  EXPECT_FALSE(folding.Last("S_Klyuch1P5"));
  EXPECT_LT(RectOf(folding, kIn + 12, "S_Klyuch1P1").Height(), 0.8 * full);
  ASSERT_TRUE(unfolding.Last("S_Klyuch1P5"));
  EXPECT_LT(RectOf(unfolding, kIn + 30, "S_Klyuch1P5").Height(), 0.8 * full);
  EXPECT_NEAR(RectOf(unfolding, kIn + 30, "S_Klyuch1P5").CentreY(), RectOf(r, before, "S_Klyuch1P1").CentreY(), 1)
      << "it does not turn about its pivot";
  const SFrame pulled = feedback::FrameOf(r, after);
  EXPECT_FALSE(pulled.Last("S_Klyuch1P1"));
  EXPECT_NEAR(RectOf(pulled, after, "S_Klyuch1P5").Height(), full, 1);
  EXPECT_TRUE(feedback::FrameOf(r, kIn + 115).Last("S_Klyuch1P1")) << "a click on the knob's new end does not pull it";
  const SPicture up = PictureOf(r, before, "S_Klyuch1P1"), down = PictureOf(r, after, "S_Klyuch1P5");
  ASSERT_TRUE(up.mWidth > 0 && up.mWidth == down.mWidth && up.mHeight == down.mHeight);
  double mirrored = 0, same = 0;
  for (int y = 0; y < up.mHeight; ++y) {
    mirrored += up.Difference(down, 0, y, 0, up.mHeight - 1 - y, up.mWidth, 1);
    same += up.Difference(down, 0, y, 0, y, up.mWidth, 1);
  }
  EXPECT_LT(mirrored / up.mHeight, 3) << "the pulled lever is not the lever turned down";
  EXPECT_GT(same / up.mHeight, 10) << "the lever looks the same up and down";
  // Lever 1 shuts jets 1, 3 and 5.
  for (const int jet : {1, 3, 5}) {
    EXPECT_TRUE(feedback::FrameOf(r, before).Last(fmt::format("S_Strua_{:02d}", jet)));
    EXPECT_FALSE(pulled.Last(fmt::format("S_Strua_{:02d}", jet)));
    EXPECT_TRUE(pulled.Last(fmt::format("S_Sopla_{:02d}", jet)));
  }
}

// A drag on a ring's band turns that ring wherever round the band it starts: on a diagonal the orange ring's
// band lies within the square of the green one inside it.
TEST(HallDrawn, ADragOnARingsBandTurnsThatRingOnTheDiagonalsToo) {
  const double a = 5 * std::acos(-1.0) / 4, radius = 210;  // down and to the left, in the band of ring 02
  std::string drag = fmt::format("move {:.0f} {:.0f}\nwait 1\ndown {:.0f} {:.0f}\n", 2 + radius * std::cos(a), 70 + radius * std::sin(a),
                                 2 + radius * std::cos(a), 70 + radius * std::sin(a));
  for (int i = 1; i <= 10; ++i) {
    const double b = a - 0.05 * i;
    drag += fmt::format("move {:.0f} {:.0f}\nwait 1\n", 2 + radius * std::cos(b), 70 + radius * std::sin(b));
  }
  const SScenarioResult r = hall::Play(hall::ToScene("Back_22MG11") + drag + "up 0 0\nwait 10\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 30)) << hall::Problems(r);
  const int end = kIn + 25;
  auto turned = [&](const char* ring) {
    const SRect x = RectOf(r, kIn, ring), y = RectOf(r, end, ring);
    return std::fabs(x.Width() - y.Width()) + std::fabs(x.Height() - y.Height()) > 1;
  };
  EXPECT_TRUE(turned("A_B22MG11Krug_02"));
  EXPECT_FALSE(turned("A_B22MG11Krug_03"));
}

// The snake ring shows what its rule reads: each place's number (the chip it wants) outside its chip, and the
// curved snake's body from one of its end places to the other (at the start, places 9 and 5 counted from 0).
TEST(HallDrawn, TheSnakeRingShowsItsPlacesNumbersAndTheCurvedSnakeReachesItsEnds) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_3_MG3") + "wait 10\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 5)) << hall::Problems(r);
  const SView v = ViewOf(r, kIn);
  const double pi = std::acos(-1.0);
  auto place = [&](int p, double radius) {
    const double a = pi - p * pi / 6;
    return std::pair{v.X(16 + radius * std::cos(a)), v.Y(88 + radius * std::sin(a))};
  };
  for (int p = 0; p < 12; ++p) {
    const SRect number = RectOf(r, kIn, fmt::format("S_NomerMesta_{:02d}", p + 1));
    const auto [x, y] = place(p, 198);
    EXPECT_NEAR(number.CentreX(), x, 3) << p;
    EXPECT_NEAR(number.CentreY(), y, 3) << p;
  }
  const SRect body = RectOf(r, kIn, "A_zmeya_02");
  for (const int end : {9, 5}) {
    const auto [x, y] = place(end, 150);
    EXPECT_TRUE(body.Contains(x, y, 30 * v.Scale())) << "the curved snake does not reach place " << end;
  }
  const auto [x3, y3] = place(3, 150);
  EXPECT_FALSE(body.Contains(x3, y3, 30 * v.Scale())) << "it reaches a place that is not its end";
}

// Every chip of a snake of the four snakes shows a part of it no other chip shows: each can be told where
// it goes.
TEST(HallDrawn, NoTwoChipsOfASnakeLookAlike) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_9_MG") + "wait 10\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 5)) << hall::Problems(r);
  for (int snake = 1; snake <= 4; ++snake) {
    const SPicture p = PictureOf(r, kIn, fmt::format("S_Zmey{}_01", snake));
    ASSERT_GT(p.mWidth, 0);
    const int w = p.mWidth / 3, h = p.mHeight / 3;
    for (int a = 0; a < 9; ++a) {
      for (int b = a + 1; b < 9; ++b) {
        EXPECT_GT(p.Difference(p, a % 3 * w, a / 3 * h, b % 3 * w, b / 3 * h, w, h), 4)
            << "snake " << snake << ": chips " << a + 1 << " and " << b + 1 << " look alike";
      }
    }
  }
}

}  // namespace
