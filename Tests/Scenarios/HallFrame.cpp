// The hall's scenarios' reading of a frame: the view from the back, the game's pictures, the zones.
#include "HallFrame.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "ScenarioRunner.h"
#include "Screenshot.h"

namespace hall {

SView ViewOf(const feedback::SFrame& frame) {
  const feedback::SItem* fon = frame.Find("fon");
  return {fon ? fon->mRect : feedback::SRect{}};
}

// Because an undrawn mesh gives an empty string, two meshes that are both missing compare equal; a
// caller comparing looks has to check for empty first.
std::string TextureOf(const feedback::SFrame& frame, const std::string& mesh) {
  const feedback::SItem* d = frame.Find(mesh);
  return d ? d->mTexture : std::string();
}

bool SPicture::Load(const std::string& gamePath) {
  int channels = 0;
  const std::string file = std::string(QIV_GAME_DIR) + "/" + gamePath;
  // The 4 makes the decoder deliver RGBA whatever the file holds, which the four-byte step in At
  // relies on.
  unsigned char* data = stbi_load(file.c_str(), &mWidth, &mHeight, &channels, 4);
  if (!data) return false;
  mRgba.assign(data, data + static_cast<size_t>(mWidth) * mHeight * 4);
  stbi_image_free(data);
  return true;
}

// Nothing is clipped here: both boxes must lie inside their pictures, and w and h must be above 0
// or the mean divides by zero.
double SPicture::Difference(const SPicture& other, int ax, int ay, int bx, int by, int w, int h) const {
  double sum = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = At(ax + x, ay + y);
      const unsigned char* q = other.At(bx + x, by + y);
      // Weighting by alpha makes two fully transparent pixels equal whatever colours they store.
      // Opaque white against a transparent pixel adds 255 for each colour and 255 for alpha, 1020
      // in all, which the division by 4 brings to 255.
      for (int c = 0; c < 3; ++c) sum += std::abs(p[c] * p[3] - q[c] * q[3]) / 255.0;
      sum += std::abs(p[3] - q[3]);
    }
  }
  return sum / (4.0 * w * h);
}

std::pair<double, double> ZoneCentre(const std::string& back, const std::string& zone) {
  static std::map<std::string, nlohmann::json> files;  // each zone file read once a run
  nlohmann::json& file = files[back];
  // A new entry starts as null. A file that fails to parse is kept as a discarded value, not null,
  // so it is not read again and falls through to the failure below.
  if (file.is_null()) {
    file = nlohmann::json::parse(ReadFileText(std::string(QIV_GAME_DIR) + "/Data/Level/" + back + ".qivt"), nullptr, false);
  }
  if (file.is_object() && file.contains("nodes")) {
    for (const nlohmann::json& node : file["nodes"]) {
      if (node.value("name", "") == zone && node.contains("translation")) {
        return {node["translation"][0].get<double>(), node["translation"][2].get<double>()};
      }
    }
  }
  ADD_FAILURE() << back << " has no zone " << zone;
  return {0, 0};
}

// The ASSERT lines leave only this function, so the calling test runs on after a failure.
void ExpectBoardPiecesHome(const feedback::SFrame& frame, const std::vector<int>& points) {
  static const char* const kNames[] = {"Bel_01", "Cern_01", "Cern_02", "Bel_02", "Cern_03", "Bel_03", "Bel_04", "Cern_04"};
  ASSERT_EQ(points.size(), std::size(kNames));
  for (size_t k = 0; k < points.size(); ++k) {
    SCOPED_TRACE(kNames[k]);
    const std::string look = std::string("S_") + kNames[k] + (points[k] % 2 ? "_right" : "_left");
    const feedback::SItem* piece = frame.Find(look);
    // Points count from 0 and homes from 1: a piece on point 9 has the "_right" look and belongs
    // in "S_B10Home_10".
    const feedback::SItem* home = frame.Find(fmt::format("S_B10Home_{:02d}", points[k] + 1));
    ASSERT_NE(home, nullptr) << "no home drawn round point " << points[k];
    ASSERT_NE(piece, nullptr) << look << " is not drawn";
    EXPECT_TRUE(home->mRect.Contains((piece->mRect.left + piece->mRect.right) / 2, (piece->mRect.top + piece->mRect.bottom) / 2))
        << look << " drawn at " << feedback::Describe(piece->mRect) << ", its home at " << feedback::Describe(home->mRect);
  }
}

}  // namespace hall
