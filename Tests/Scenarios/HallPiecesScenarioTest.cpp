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
#include <optional>
#include <string>
#include <vector>

#include "HallScenario.h"
#include "Screenshot.h"

namespace {

using hall::Click;

struct SRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, y down
  double Cx() const { return (x0 + x1) / 2; }
  double Cy() const { return (y0 + y1) / 2; }
  double Width() const { return x1 - x0; }
  double Height() const { return y1 - y0; }
  bool Contains(double x, double y, double slack = 0) const {
    return x >= x0 - slack && x <= x1 + slack && y >= y0 - slack && y <= y1 + slack;
  }
  bool Overlaps(const SRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The item of a mesh drawn in the frame (the last draw of it, which is the one on top): its rectangle and the
// picture it shows; none when the frame does not draw it.
struct SDraw {
  SRect mRect;
  std::string mTexture;  // the game's path, with forward slashes
};
std::optional<SDraw> LastDraw(const std::string& frame, const std::string& mesh) {
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"" + mesh + "\"";
  const size_t at = frame.rfind(key);
  if (at == std::string::npos) return std::nullopt;
  const std::string item = frame.substr(at, frame.find('}', at) - at);
  SDraw d;
  const size_t rect = item.find("\"rect\":[");
  if (rect == std::string::npos ||
      std::sscanf(item.c_str() + rect + 8, "%lf,%lf,%lf,%lf", &d.mRect.x0, &d.mRect.y0, &d.mRect.x1, &d.mRect.y1) != 4) {
    return std::nullopt;
  }
  const size_t tex = item.find("\"texture\":\"");
  if (tex != std::string::npos) {
    for (size_t i = tex + 11; i < item.size() && item[i] != '"'; ++i) {
      if (item[i] == '\\') {
        d.mTexture += '/';
        if (i + 1 < item.size() && item[i + 1] == '\\') ++i;
      } else {
        d.mTexture += item[i];
      }
    }
  }
  return d;
}

SRect RectOf(const SScenarioResult& r, int frame, const std::string& mesh) {
  const std::optional<SDraw> d = LastDraw(r.mTrace[static_cast<size_t>(frame)], mesh);
  EXPECT_TRUE(d) << mesh << " is not drawn in frame " << frame;
  return d ? d->mRect : SRect{};
}

// Scene units to the device's pixels in a frame, from the scene's back ("fon", the whole 1024 x 768 picture).
struct SView {
  SRect mFon;
  double X(double x) const { return mFon.x0 + (x + 512) / 1024 * mFon.Width(); }
  double Y(double z) const { return mFon.y0 + (384 - z) / 768 * mFon.Height(); }
  double Scale() const { return mFon.Width() / 1024; }
};
SView ViewOf(const SScenarioResult& r, int frame) { return {RectOf(r, frame, "fon")}; }

// A picture of the game with its alpha, rows from the top.
struct SPicture {
  int mWidth = 0, mHeight = 0;
  std::vector<unsigned char> mRgba;
  bool Load(const std::string& gamePath) {
    int channels = 0;
    unsigned char* data = stbi_load((std::string(QIV_GAME_DIR) + "/" + gamePath).c_str(), &mWidth, &mHeight, &channels, 4);
    if (!data) return false;
    mRgba.assign(data, data + static_cast<size_t>(mWidth) * mHeight * 4);
    stbi_image_free(data);
    return true;
  }
  const unsigned char* At(int x, int y) const { return &mRgba[(static_cast<size_t>(y) * mWidth + x) * 4]; }
  // The mean difference of the colours (weighted by alpha) of two equal boxes, 0 to 255.
  double Difference(const SPicture& other, int ax, int ay, int bx, int by, int w, int h) const {
    double sum = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const unsigned char* p = At(ax + x, ay + y);
        const unsigned char* q = other.At(bx + x, by + y);
        for (int c = 0; c < 3; ++c) sum += std::abs(p[c] * p[3] - q[c] * q[3]) / 255.0;
        sum += std::abs(p[3] - q[3]);
      }
    }
    return sum / (4.0 * w * h);
  }
};
SPicture PictureOf(const SScenarioResult& r, int frame, const std::string& mesh) {
  SPicture p;
  const std::optional<SDraw> d = LastDraw(r.mTrace[static_cast<size_t>(frame)], mesh);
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
    EXPECT_NEAR(held.Cx(), v.X(x), 3) << frame;
    EXPECT_NEAR(held.Cy(), v.Y(z), 3) << frame;
  }
  int last = -1;
  for (int f = kIn + 31; f < kIn + 80; ++f) {
    if (LastDraw(r.mTrace[static_cast<size_t>(f)], "S_Red_OnCursor")) last = f;
  }
  ASSERT_GT(last, kIn + 31) << "the piece does not fly back";
  EXPECT_LT(last, kIn + 60);
  // Its last frames fly the last twentieth of the way, a little above the line: it ends within a piece's
  // width of its pile's middle.
  const SRect flying = RectOf(r, last, "S_Red_OnCursor");
  EXPECT_LT(std::hypot(flying.Cx() - v.X(-300), flying.Cy() - v.Y(-235)), 40 * v.Scale()) << "it lands beside its pile";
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
      EXPECT_TRUE(place.Contains(at.Cx(), at.Cy(), 1) && place.Width() >= at.Width()) << piece << " is not on " << home;
      const SRect first = RectOf(r, start, piece);
      EXPECT_FALSE(RectOf(r, start, home).Contains(first.Cx(), first.Cy())) << piece << " starts on its home";
    }
  }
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
    EXPECT_NEAR(face.Cx(), hand.Cx(), 1);
    EXPECT_NEAR(face.Cy(), hand.Cy(), 1);
    EXPECT_GT(face.Width(), 100);  // a dial a player can read, not a mark
  }
  // Eight clicks on the right dial bring its hand round to the first place again, the ninth to the second.
  EXPECT_TRUE(LastDraw(r.mTrace[static_cast<size_t>(end)], "S_StrelkaR_02"));
  EXPECT_FALSE(LastDraw(r.mTrace[static_cast<size_t>(end)], "S_StrelkaR_01"));
  for (int f = kIn; f <= end; ++f) {
    std::vector<SRect> spears;
    for (int i = 0; i < 10; ++i) spears.push_back(RectOf(r, f, fmt::format("S_PolKopja{}_{:02d}", i / 5 + 1, i % 5 + 1)));
    for (size_t a = 0; a < spears.size(); ++a) {
      for (size_t b = a + 1; b < spears.size(); ++b) ASSERT_FALSE(spears[a].Overlaps(spears[b])) << a << " " << b << " " << f;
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
    EXPECT_LT(h.x0, dial.Cx());
    EXPECT_LT(dial.Cx() - h.x0, 0.25 * h.Width()) << "the hand does not reach out from the centre";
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
    const std::string& refused = r.mTrace[kIn + 10];
    EXPECT_TRUE(LastDraw(refused, "S_KnopkaWrong_01"));
    EXPECT_FALSE(LastDraw(refused, "S_KnopkaPush_01"));
    EXPECT_FALSE(LastDraw(r.mTrace[kIn + 55], "S_KnopkaWrong_01")) << "still red once sprung back";
    const std::string& right = r.mTrace[kIn + 75];
    EXPECT_TRUE(LastDraw(right, "S_KnopkaPush_06"));
    EXPECT_FALSE(LastDraw(right, "S_KnopkaWrong_06"));
  }
  {
    // The three buttons of the snake code's note in another order.
    const SScenarioResult r = hall::Play(hall::ToScene("Back_9_reg_1") + Click(-120, 50, 10) + Click(-40, 50, 10) +
                                         Click(120, 50, 30) + "close\n");
    ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 45)) << hall::Problems(r);
    EXPECT_FALSE(LastDraw(r.mTrace[kIn + 15], "S_Code_wrong"));
    EXPECT_TRUE(LastDraw(r.mTrace[kIn + 30], "S_Code_wrong"));
  }
}

// An open tap pours: while its tank fills the tap shows open and its stream runs, and both are gone once the
// tank has filled. Under the pointer the reset button keeps its face (its picture is solid at its centre).
TEST(HallDrawn, AnOpenTapPoursAndTheResetButtonKeepsItsFaceUnderThePointer) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_29_MG18") + "wait 2\n" + Click(-160, 60, 100) +
                                       "move 400 200\nwait 10\nclose\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 112)) << hall::Problems(r);
  for (const char* open : {"S_KranOtkryt_02", "S_Struya_02"}) {
    EXPECT_FALSE(LastDraw(r.mTrace[kIn], open)) << open;
    EXPECT_TRUE(LastDraw(r.mTrace[kIn + 30], open)) << open;
    EXPECT_FALSE(LastDraw(r.mTrace[kIn + 100], open)) << open;
    EXPECT_FALSE(LastDraw(r.mTrace[kIn + 30], std::string(open).replace(std::string(open).size() - 1, 1, "1"))) << open;
  }
  const int hover = kIn + 111;
  ASSERT_TRUE(LastDraw(r.mTrace[static_cast<size_t>(hover)], "S_SelKnopka"));
  const SPicture face = PictureOf(r, hover, "S_SelKnopka");
  ASSERT_GT(face.mWidth, 0);
  EXPECT_GT(face.At(face.mWidth / 2, face.mHeight / 2)[3], 200) << "the button vanishes under the pointer";
  EXPECT_GT(face.At(face.mWidth / 4, face.mHeight / 2)[3], 200);
}

// A pulled lever is the same lever turned down, and a shut jet leaves its nozzle in sight.
TEST(HallDrawn, APulledLeverIsTheLeverTurnedDownAndAShutJetKeepsItsNozzle) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_32_MG21") + Click(-330, 72, 60) + "close\n");
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kIn + 55)) << hall::Problems(r);
  const int before = kIn, after = kIn + 55;
  EXPECT_FALSE(LastDraw(r.mTrace[static_cast<size_t>(after)], "S_Klyuch1P1"));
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
    EXPECT_TRUE(LastDraw(r.mTrace[static_cast<size_t>(before)], fmt::format("S_Strua_{:02d}", jet)));
    EXPECT_FALSE(LastDraw(r.mTrace[static_cast<size_t>(after)], fmt::format("S_Strua_{:02d}", jet)));
    EXPECT_TRUE(LastDraw(r.mTrace[static_cast<size_t>(after)], fmt::format("S_Sopla_{:02d}", jet)));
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
    EXPECT_NEAR(number.Cx(), x, 3) << p;
    EXPECT_NEAR(number.Cy(), y, 3) << p;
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
