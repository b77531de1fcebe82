// The clip decoder: allowed containers and codecs, pictures in order by time, the end, rewinding and the
// conversion to BGRA texels. The fixture clips (data/video, made by tools/demo/video_data.py) show ten flat
// pictures at ten a second, picture N with red 20 + 22 N.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "qivcore/Strings.h"
#include "qivvideo/ClipDecoder.h"

using qivvideo::CClipDecoder;

namespace {

std::vector<uint8_t> Clip(const std::string& name) {
  std::ifstream in(std::string(QIV_TEST_DATA_DIR) + "/video/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The red of the picture shown, converted at its own size.
int Red(CClipDecoder& decoder) {
  const int w = decoder.GetInfo().mWidth, h = decoder.GetInfo().mHeight;
  std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 4);
  if (!decoder.CopyPicture(texels.data(), w * 4, w, h)) return -1;
  return texels[(static_cast<size_t>(h / 2) * w + w / 2) * 4 + 2];  // B G R A
}

struct SClipCase {
  const char* mFile;
  const char* mContainer;
  const char* mVideo;
  const char* mAudio;
};
void PrintTo(const SClipCase& c, std::ostream* os) { *os << c.mFile; }

class ClipDecoderOpens : public ::testing::TestWithParam<SClipCase> {};

}  // namespace

TEST_P(ClipDecoderOpens, ReadsTheHeaderAndShowsEveryPictureOnTime) {
  const SClipCase& c = GetParam();
  CClipDecoder decoder;
  std::wstring error;
  ASSERT_TRUE(decoder.Open(Clip(c.mFile), error)) << qivcore::ToUtf8(error);
  const qivvideo::SClipInfo& info = decoder.GetInfo();
  EXPECT_EQ(info.mContainer, c.mContainer);
  EXPECT_EQ(info.mVideoCodec, c.mVideo);
  EXPECT_EQ(info.mAudioCodec, c.mAudio);
  EXPECT_EQ(info.mWidth, 64);
  EXPECT_EQ(info.mHeight, 48);
  EXPECT_NEAR(info.mFrameRate, 10.0, 0.01);

  // The first picture is shown at once; each later one at its time, never before.
  EXPECT_EQ(decoder.GetFrameIndex(), 0);
  EXPECT_NEAR(Red(decoder), 20, 8);
  EXPECT_EQ(decoder.AdvanceTo(0.099), 0);
  EXPECT_EQ(decoder.AdvanceTo(0.1), 1);
  EXPECT_EQ(decoder.AdvanceTo(0.45), 3);  // pictures 2, 3 and 4 passed; only the last is converted
  EXPECT_EQ(decoder.GetFrameIndex(), 4);
  EXPECT_NEAR(decoder.GetFrameTime(), 0.4, 1e-6);
  EXPECT_NEAR(Red(decoder), 20 + 22 * 4, 8);
  EXPECT_EQ(decoder.AdvanceTo(0.2), 0);  // never back
  EXPECT_FALSE(decoder.IsLastFrame());

  decoder.AdvanceTo(100.0);
  EXPECT_EQ(decoder.GetFrameIndex(), 9);
  EXPECT_TRUE(decoder.IsLastFrame());
  EXPECT_NEAR(decoder.GetLength(), 1.0, 1e-6);
  EXPECT_NEAR(Red(decoder), 20 + 22 * 9, 8);
  EXPECT_TRUE(decoder.GetError().empty());

  ASSERT_TRUE(decoder.Rewind(error));
  EXPECT_EQ(decoder.GetFrameIndex(), 0);
  EXPECT_NEAR(Red(decoder), 20, 8);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipDecoderOpens,
                         ::testing::Values(SClipCase{"steps.ogv", "ogg", "theora", ""},
                                           SClipCase{"steps.webm", "matroska,webm", "vp8", ""},
                                           SClipCase{"with_sound.ogv", "ogg", "theora", "vorbis"}),
                         [](const auto& info) {
                           std::string name = info.param.mFile;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });

TEST(ClipDecoder, RefusesWhatIsNotAnAllowedClipAndSaysWhy) {
  const struct {
    const char* mFile;
    const char* mReason;
  } cases[] = {
      {"garbage.ogv", "not a clip of an allowed container"},
      {"headers_only.ogv", ""},  // the stream is announced, no picture follows
      {"sound_only.ogg", "no Theora, VP8 or VP9 picture stream"},
      {"mpeg4.mkv", "no Theora, VP8 or VP9 picture stream"},
      {"mjpeg.avi", "not on whitelist"},
      // Recognised, and refused by the allow-list: they would open the files they name, fetch their address.
      {"concat.ogv", "not on whitelist"},
      {"playlist.ogv", "not on whitelist"},
      {"no_such_file.ogv", "empty file"},
  };
  for (const auto& c : cases) {
    CClipDecoder decoder;
    std::wstring error;
    EXPECT_FALSE(decoder.Open(Clip(c.mFile), error)) << c.mFile;
    EXPECT_FALSE(error.empty()) << c.mFile;
    EXPECT_NE(qivcore::ToUtf8(error).find(c.mReason), std::string::npos) << c.mFile << ": " << qivcore::ToUtf8(error);
    EXPECT_FALSE(decoder.IsOpen());
    EXPECT_EQ(decoder.GetFrameIndex(), -1);
    EXPECT_EQ(decoder.AdvanceTo(1.0), 0);
    uint8_t texel[4];
    EXPECT_FALSE(decoder.CopyPicture(texel, 4, 1, 1));
  }
}

TEST(ClipDecoder, ACutClipEndsAtItsLastWholePicture) {
  std::vector<uint8_t> bytes = Clip("steps.webm");
  bytes.resize(bytes.size() * 2 / 3);
  CClipDecoder decoder;
  std::wstring error;
  ASSERT_TRUE(decoder.Open(bytes, error)) << qivcore::ToUtf8(error);
  decoder.AdvanceTo(100.0);
  EXPECT_TRUE(decoder.IsLastFrame());
  EXPECT_GT(decoder.GetFrameIndex(), 0);
  EXPECT_LT(decoder.GetFrameIndex(), 9);
  EXPECT_NEAR(decoder.GetLength(), decoder.GetFrameTime() + 0.1, 1e-6);
}

TEST(ClipDecoder, ScalesThePictureToTheSizeAsked) {
  CClipDecoder decoder;
  std::wstring error;
  ASSERT_TRUE(decoder.Open(Clip("steps.webm"), error));
  std::vector<uint8_t> rows(16 * 4 * 8, 0);  // 8 x 6 texels, rows of 16 texels
  ASSERT_TRUE(decoder.CopyPicture(rows.data(), 16 * 4, 8, 6));
  EXPECT_NEAR(rows[(5 * 16 + 7) * 4 + 2], 20, 8);  // the last texel of the last row
  EXPECT_EQ(rows[(5 * 16 + 7) * 4 + 3], 255);
  EXPECT_EQ(rows[(5 * 16 + 8) * 4 + 3], 0);  // beyond the width: untouched
  EXPECT_FALSE(decoder.CopyPicture(rows.data(), 4, 8, 6));  // a pitch shorter than a row
}

TEST(ClipDecoder, TheDemoGamesClipsPlayToTheirLength) {
  const struct {
    const char* mFile;
    int mWidth, mHeight;
    double mSeconds;
  } clips[] = {{"zelquax_MM.ogv", 640, 360, 14.1}, {"rolik_lake.ogv", 640, 360, 6.0}};
  for (const auto& c : clips) {
    std::ifstream in(std::string(QIV_SOURCE_DIR) + "/Game/Data/Video/" + c.mFile, std::ios::binary);
    CClipDecoder decoder;
    std::wstring error;
    ASSERT_TRUE(decoder.Open({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, error)) << c.mFile;
    EXPECT_EQ(decoder.GetInfo().mWidth, c.mWidth);
    EXPECT_EQ(decoder.GetInfo().mHeight, c.mHeight);
    decoder.AdvanceTo(1000.0);
    EXPECT_NEAR(decoder.GetLength(), c.mSeconds, 0.1) << c.mFile;
    EXPECT_TRUE(decoder.GetError().empty()) << c.mFile;
  }
}

// The scaler's vector code writes whole blocks of texels; a picture only a few texels wide (and every picture
// format the codecs give: 4:2:0, 4:4:4, 10-bit, planar RGB) must still land in exactly its rows: in rows of
// exactly its width nothing behind the last row changes, and in rows with room between them only the texels do.
TEST(ClipDecoder, ConvertsNarrowPicturesWithinTheirRows) {
  const char* const clips[] = {"narrow_vp8_2x2.webm",      "narrow_vp8_14x14.webm",  "narrow_vp8_30x4.webm",
                               "narrow_vp9_2x64.webm",     "narrow_vp9_4x4_444.webm", "narrow_vp9_6x2_gbr.webm",
                               "narrow_vp9_8x8_10bit.webm"};
  constexpr uint8_t kUntouched = 0xA5;
  for (const char* name : clips) {
    std::ifstream in(std::string(QIV_SOURCE_DIR) + "/Tests/Fuzz/corpus/clip/" + name, std::ios::binary);
    CClipDecoder decoder;
    std::wstring error;
    ASSERT_TRUE(decoder.Open({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, error))
        << name << ": " << qivcore::ToUtf8(error);
    const int w = decoder.GetInfo().mWidth, h = decoder.GetInfo().mHeight;
    ASSERT_LT(w, 32) << name;
    const size_t texelBytes = static_cast<size_t>(w) * h * 4;
    std::vector<uint8_t> exact(texelBytes + 256, kUntouched);
    ASSERT_TRUE(decoder.CopyPicture(exact.data(), w * 4, w, h)) << name;
    EXPECT_TRUE(std::all_of(exact.begin() + static_cast<long>(texelBytes), exact.end(),
                            [](uint8_t b) { return b == kUntouched; }))
        << name << ": written past the last row";

    const int pitch = w * 4 + 64;
    std::vector<uint8_t> spaced(static_cast<size_t>(pitch) * h, kUntouched);
    ASSERT_TRUE(decoder.CopyPicture(spaced.data(), pitch, w, h)) << name;
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = spaced.data() + static_cast<size_t>(y) * pitch;
      EXPECT_TRUE(std::equal(row, row + w * 4, exact.data() + static_cast<size_t>(y) * w * 4)) << name << " row " << y;
      EXPECT_TRUE(std::all_of(row + w * 4, row + pitch, [](uint8_t b) { return b == kUntouched; }))
          << name << ": written between rows " << y << " and " << y + 1;
      EXPECT_EQ(row[3], 255) << name;  // opaque
    }
  }
}
