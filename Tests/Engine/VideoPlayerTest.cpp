// The video player service: volumes by index and the freeze of registered clips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "qivcore/Strings.h"
#include "qivvideo/VideoPlayer.h"

using qivvideo::CVideoPlayer;

namespace {
// Records what the player passes to a stream. mTime sums the dt values received, so it stands
// still when updates do not arrive, and mVolume starts at -1, which no volume set here equals.
struct CClip final : qivvideo::IVideoStream {
  explicit CClip(int index) : mIndex(index) {}
  void Update(float dt) override { mTime += dt; }
  void SetFrozen(bool frozen) override { mFrozen = frozen; }
  int GetVolumeIndex() const override { return mIndex; }
  void SetVolume(float volume) override { mVolume = volume; }
  int mIndex;
  float mTime = 0.0f, mVolume = -1.0f;
  bool mFrozen = false;
};
}  // namespace

TEST(VideoPlayer, FreezingStopsTheClipsAndVolumesFollowTheirIndex) {
  CVideoPlayer player;
  EXPECT_EQ(player.Init(nullptr), qivcore::E_INVALIDARG);
  player.SetDefaultVolumeIndex(2);
  player.SetVolume(2, 0.25f);
  player.SetVolume(1, 0.5f);
  // A volume written to index 9 is dropped: reading it back gives 0, not 0.1.
  player.SetVolume(9, 0.1f);
  EXPECT_FLOAT_EQ(player.GetVolume(9), 0.0f);
  // Index -1 falls back to the default index, 2 here, so byDefault gets 0.25 on being added.
  CClip music(1), byDefault(-1);
  player.AddStream(&music);
  player.AddStream(&byDefault);
  EXPECT_FLOAT_EQ(music.mVolume, 0.5f);
  EXPECT_FLOAT_EQ(byDefault.mVolume, 0.25f);
  // A new volume reaches the registered streams of that index at once; byDefault follows index 2
  // and keeps 0.25.
  player.SetVolume(1, 1.0f);
  EXPECT_FLOAT_EQ(music.mVolume, 1.0f);
  EXPECT_FLOAT_EQ(byDefault.mVolume, 0.25f);

  player.Update(0.5f);
  player.Frozen();
  EXPECT_TRUE(music.mFrozen);
  player.Update(0.5f);
  EXPECT_FLOAT_EQ(music.mTime, 0.5f);
  // A stream added during a freeze is frozen on arrival.
  CClip late(0);
  player.AddStream(&late);
  EXPECT_TRUE(late.mFrozen);
  player.UnFrozen();
  EXPECT_FALSE(music.mFrozen);
  player.Update(0.25f);
  EXPECT_FLOAT_EQ(music.mTime, 0.75f);
  player.RemoveStream(&music);
  player.Update(1.0f);
  EXPECT_FLOAT_EQ(music.mTime, 0.75f);
  // The clips are declared after the player and so are destroyed before it; Release runs while
  // they still exist.
  player.Release();
}

TEST(VideoPlayer, VideoEntriesGoToTheVideoLog) {
  const std::wstring folder = qivcore::FromUtf8(::testing::TempDir());
  // A name of this process's own: a log another process holds open is left to it.
  ASSERT_EQ(qivvideo::InitDebugSystemVideo(folder, L"qiv_videolog_test_" + std::to_wstring(getpid()) + L".html"), 1);
  CVideoPlayer player;
  player.Init(nullptr);  // logs its error to the video log
  const std::wstring path = qivcore::GetLogPath(qivcore::ELogChannel::Video);
  // The log is closed before its file is read back and removed.
  qivcore::CloseDebugSystem(qivcore::ELogChannel::Video);
  std::ifstream in(qivcore::ToUtf8(path));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("CVideoPlayer::Init. No window."), std::string::npos);
  std::remove(qivcore::ToUtf8(path).c_str());
}
