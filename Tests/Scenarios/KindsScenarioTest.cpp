// The object kinds scenes entered through the bonus chapter's hall as a player enters them, read from the
// trace of the real program on the headless device (60 frames a second): each kind's readings, and each kind
// back at its loaded start after the scene is left (a click on nothing goes back to the hall) and entered again.
#include <gtest/gtest.h>

#include <map>

#include "FeedbackTrace.h"
#include "HallScenario.h"

namespace {

// A mesh or primitive draw of one frame.
struct SDraw {
  std::string mName, mTexture;
  double mAlpha = 0;
  int mPrimitives = 0;
  double mLeft = 0, mTop = 0;
};

std::string Field(const std::string& item, const std::string& key) {
  const size_t at = item.find("\"" + key + "\":");
  if (at == std::string::npos) return {};
  size_t from = at + key.size() + 3;
  if (item[from] == '"') {
    const size_t end = item.find('"', from + 1);
    return item.substr(from + 1, end - from - 1);
  }
  return item.substr(from, item.find_first_of(",}", from) - from);
}

std::vector<SDraw> Draws(const std::string& frame) {
  std::vector<SDraw> out;
  for (size_t at = frame.find("{\"kind\":\""); at != std::string::npos; at = frame.find("{\"kind\":\"", at + 1)) {
    const std::string item = frame.substr(at, frame.find('}', at) - at + 1);
    const std::string kind = Field(item, "kind");
    if (kind != "mesh" && kind != "primitive") continue;
    SDraw d;
    d.mName = Field(item, "name");
    d.mTexture = Field(item, "texture");
    d.mTexture = d.mTexture.substr(d.mTexture.find_last_of("\\/") + 1);
    const std::string alpha = Field(item, "alpha"), primitives = Field(item, "primitives");
    d.mAlpha = alpha.empty() ? 0 : std::stod(alpha);
    d.mPrimitives = primitives.empty() ? 0 : std::stoi(primitives);
    const size_t rect = item.find("\"rect\":[");
    if (rect != std::string::npos) std::sscanf(item.c_str() + rect + 8, "%lf,%lf", &d.mLeft, &d.mTop);
    out.push_back(d);
  }
  return out;
}

const SDraw* Find(const std::vector<SDraw>& draws, const std::string& name) {
  for (const SDraw& d : draws) {
    if (d.mName == name) return &d;
  }
  return nullptr;
}

// Leave by a click on nothing (the top right corner), enter again by the same door.
std::string LeaveAndEnter(const std::string& back) {
  return "wait 200\nclick 500 370\nwait 100\n" + hall::Door(back) + "wait 220\nclose\n";
}

// The frames a scene was entered at (its fade-in begins): the hall's first, then each visit.
std::vector<int> Entries(const SScenarioResult& r) {
  std::vector<int> out;
  for (const hall::SEvent& e : hall::Events(r)) {
    if (e.mType == "episod_mode" && e.mName == "back_fade_in") out.push_back(e.mFrame);
  }
  return out;
}

TEST(KindsScenario, TheFlipBookAndTheLampKeepTheirRatesAndStartAgainOnEachVisit) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_Kinds") + LeaveAndEnter("Back_Kinds"));
  const std::vector<int> entries = Entries(r);
  ASSERT_EQ(entries.size(), 4u) << hall::Problems(r);  // hall, kinds, hall, kinds
  for (int visit : {entries[1], entries[3]}) {
    // The flip-book shows its numbered row 01, 02, 03 (05 lies beyond the gap at 04) a quarter second each;
    // the lamp is lit at 1 for a second, then dark at 0.25 for half a second.
    std::vector<std::string> flips;
    std::vector<int> lampChanges;
    double lamp = -1;
    for (int f = visit; f < visit + 150; ++f) {
      const std::vector<SDraw> draws = Draws(r.mTrace[static_cast<size_t>(f)]);
      const SDraw* flip = Find(draws, "flip");
      const SDraw* glow = Find(draws, "lamp_glow");
      ASSERT_NE(flip, nullptr) << f;
      ASSERT_NE(glow, nullptr) << f;
      if (flips.empty() || flips.back() != flip->mTexture) flips.push_back(flip->mTexture);
      if (std::abs(glow->mAlpha - lamp) > 0.01) {
        lampChanges.push_back(f - visit);
        lamp = glow->mAlpha;
        EXPECT_TRUE(std::abs(lamp - 1) < 0.01 || std::abs(lamp - 0.25) < 0.01) << lamp;
      }
    }
    const std::vector<std::string> row = {"kinds_flip_01.png", "kinds_flip_02.png", "kinds_flip_03.png",
                                          "kinds_flip_01.png", "kinds_flip_02.png", "kinds_flip_03.png",
                                          "kinds_flip_01.png", "kinds_flip_02.png", "kinds_flip_03.png",
                                          "kinds_flip_01.png"};
    EXPECT_EQ(flips, row) << visit;
    ASSERT_GE(lampChanges.size(), 3u);
    EXPECT_EQ(lampChanges[0], 0);                   // lit from the first frame of the visit
    EXPECT_NEAR(lampChanges[1], 61, 1);              // dark after a second
    EXPECT_NEAR(lampChanges[2] - lampChanges[1], 30, 1);  // lit again half a second later
  }
}

TEST(KindsScenario, FireRainCloudsGlintsAndTheImportedAnimationDrawAndStartAgainOnEachVisit) {
  const SScenarioResult r = hall::Play(hall::ToScene("Back_Kinds2") + LeaveAndEnter("Back_Kinds2"));
  const std::vector<int> entries = Entries(r);
  ASSERT_EQ(entries.size(), 4u) << hall::Problems(r);
  std::map<int, std::vector<double>> boxAt;  // the imported animation's box, by frame of the visit
  for (int visit : {entries[1], entries[3]}) {
    for (int f = visit; f < visit + 120; ++f) {
      const std::vector<SDraw> draws = Draws(r.mTrace[static_cast<size_t>(f)]);
      int rain = 0, clouds = 0, glints = 0;
      for (const SDraw& d : draws) {
        if (d.mTexture == "rain_drop.tga") {
          ++rain;
          EXPECT_EQ(d.mPrimitives % 2, 0);  // two triangles a drop
        }
        if (d.mTexture == "cloud_strip.tga") {
          ++clouds;
          // One draw a live cloud: two triangles for each of its 5 to 10 puffs.
          EXPECT_TRUE(d.mPrimitives >= 10 && d.mPrimitives <= 20 && d.mPrimitives % 2 == 0) << d.mPrimitives;
        }
        if (d.mTexture == "spot_part.tga" && d.mName == "spot_part.tga") glints = std::max(glints, d.mPrimitives);
      }
      EXPECT_LE(rain, 1) << f;
      EXPECT_LE(clouds, 4) << f;
      EXPECT_LE(glints, 2 * 50) << f;  // never more quads than the pool holds
      if (f >= visit + 60) {
        EXPECT_EQ(rain, 1) << f;
        EXPECT_GE(clouds, 1) << f;
      }
      if (const SDraw* box = Find(draws, "max_box")) {
        if (visit == entries[1]) boxAt[f - visit] = {box->mLeft, box->mTop};
        else if (boxAt.count(f - visit)) {
          EXPECT_NEAR(box->mLeft, boxAt[f - visit][0], 0.5) << f - visit;  // the same pose at the same time
          EXPECT_NEAR(box->mTop, boxAt[f - visit][1], 0.5) << f - visit;
        }
      }
    }
  }
  // The imported animation moves between its samples.
  ASSERT_TRUE(boxAt.count(0) && boxAt.count(100));
  EXPECT_GT(std::abs(boxAt[0][0] - boxAt[100][0]) + std::abs(boxAt[0][1] - boxAt[100][1]), 1.0);
}

}  // namespace

// The plaque back to the hall stands in the top left corner of each kinds scene: no piece of the scene lies
// under it (those that move stay clear of it while they move).
TEST(KindsScenario, NothingOfTheSceneLiesUnderThePlaqueBackToTheHall) {
  for (const char* back : {"Back_Kinds", "Back_Kinds2"}) {
    const SScenarioResult r = hall::Play(hall::ToScene(back) + "wait 240\nclose\n");
    ASSERT_GT(r.mTrace.size(), static_cast<size_t>(hall::kInScene + 240)) << back << hall::Problems(r);
    for (int f = hall::kInScene; f < hall::kInScene + 240; f += 20) {
      const feedback::SFrame frame = feedback::ParseFrame(r.mTrace[static_cast<size_t>(f)]);
      const feedback::SItem* plaque = frame.Find("S_To_hall");
      ASSERT_NE(plaque, nullptr) << back << " " << f;
      for (const feedback::SItem& d : frame.mDraws) {
        // The backdrop and the screen-wide layers over it lie under everything; falling leaves cross it all.
        if (d.mKind != "mesh" || d.mName == "S_To_hall" || d.mRect.Width() > 600 || d.mName.rfind("leaf_", 0) == 0)
          continue;
        EXPECT_FALSE(d.mRect.Overlaps(plaque->mRect)) << back << ": " << d.mName << " under the plaque at " << f;
      }
    }
  }
}
