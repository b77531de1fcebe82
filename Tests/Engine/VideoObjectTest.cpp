// The video object on the headless device: clips read through the file system (search folders and packs, never
// a name outside them), played on the video player's clock, frozen and paused, looped, stopped, drawn and
// traced, with their named sound; broken clips refused with a logged error. The fixture clips show ten flat
// pictures at ten a second, picture N with red 20 + 22 N.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "EngineFixture.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"
#include "qivfile/FileSystem.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/VideoObject3D.h"
#include "qivvideo/VideoPlayer.h"
#include "qivxml/Xml.h"

using qivgame::CVideoObject3D;

namespace {

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A core in the game fixture folder whose video search folder is the clip fixtures' folder.
class VideoObjectTest : public ::testing::Test {
protected:
  VideoObjectTest() {
    EXPECT_EQ(mCore.GetFileSystem()->InsertPath(L"../video", 0, qivfile::FK_VIDEOS), qivcore::S_DONE);
    mPlayer = mCore.GetVideoPlayer();
  }
  ~VideoObjectTest() override { qivcore::CloseDebugSystem(qivcore::ELogChannel::Video); }

  // One frame as the main loop runs it: the player steps the clocks, then the object shows its picture.
  void Frame(CVideoObject3D& video, float dt) {
    mPlayer->Update(dt);
    video.Update(dt, nullptr);
  }
  // The red of the texel in the middle of the texture.
  static int Red(const CVideoObject3D& video) {
    const auto& data = video.GetTexture().GetData();
    if (!data) return -1;
    return data->mPixels[(static_cast<size_t>(data->mHeight / 2) * data->mWidth + data->mWidth / 2) * 4 + 2];
  }
  // Collects the video log in a file of its own; VideoLog closes it and gives its text.
  void OpenVideoLog() {
    // ctest runs every test in a process of its own at the same time: one log file a process.
    const std::wstring file = L"qiv_video_object_log_" + std::to_wstring(getpid()) + L".html";
    ASSERT_EQ(qivvideo::InitDebugSystemVideo(qivcore::FromUtf8(::testing::TempDir()), file), 1);
  }
  static std::string VideoLog() {
    const std::string path = qivcore::ToUtf8(qivcore::GetLogPath(qivcore::ELogChannel::Video));
    qivcore::CloseDebugSystem(qivcore::ELogChannel::Video);
    std::string text = ReadText(path);
    std::remove(path.c_str());
    return text;
  }

  gametest::CGameFixture mGame;
  qivgame::CGameCore& mCore = mGame.mCore;
  qivvideo::CVideoPlayer* mPlayer = nullptr;
};

class VideoClipPlays : public VideoObjectTest, public ::testing::WithParamInterface<const wchar_t*> {};

}  // namespace

TEST_P(VideoClipPlays, OnTheEngineClockPictureByPictureToItsEnd) {
  CVideoObject3D video(&mCore);
  ASSERT_EQ(video.CreateClip(320, 240, L"steps", GetParam(), 0), 1);
  EXPECT_EQ(video.GetClipWidth(), 64);
  EXPECT_EQ(video.GetTexture().GetWidth(), 64);
  EXPECT_EQ(video.GetWidth(), 320.0f);
  // Before Play: the first picture, stopped, no clock.
  EXPECT_EQ(video.GetFrameIndex(), 0);
  EXPECT_NEAR(Red(video), 20, 8);
  EXPECT_EQ(video.IsStopped(), 1);
  Frame(video, 0.5f);
  EXPECT_EQ(video.GetFrameIndex(), 0);
  EXPECT_EQ(video.GetTimeToDisplay(), 0.0f);

  video.Play(0);
  EXPECT_EQ(video.IsStopped(), 0);
  for (int i = 0; i < 7; ++i) Frame(video, 0.05f);  // 0.35 s
  EXPECT_NEAR(video.GetTimeToDisplay(), 0.35f, 1e-5f);
  EXPECT_EQ(video.GetFrameIndex(), 3);
  EXPECT_NEAR(Red(video), 20 + 22 * 3, 8);
  for (int i = 0; i < 13; ++i) Frame(video, 0.05f);  // 1.0 s: the end
  EXPECT_EQ(video.IsStopped(), 1);
  EXPECT_EQ(video.GetFrameIndex(), 9);
  EXPECT_NEAR(Red(video), 20 + 22 * 9, 8);
  EXPECT_NEAR(video.GetLength(), 1.0f, 1e-5f);
  // The clock runs on past the end, the last picture stays.
  Frame(video, 0.5f);
  Frame(video, 0.5f);
  EXPECT_NEAR(video.GetTimeToDisplay(), 2.0f, 1e-5f);
  EXPECT_EQ(video.GetFrameIndex(), 9);

  // Play again starts over.
  video.Play(0);
  EXPECT_EQ(video.GetFrameIndex(), 0);
  EXPECT_EQ(video.GetTimeToDisplay(), 0.0f);
  Frame(video, 0.25f);
  EXPECT_EQ(video.GetFrameIndex(), 2);
}

INSTANTIATE_TEST_SUITE_P(Containers, VideoClipPlays, ::testing::Values(L"steps.ogv", L"STEPS.WEBM"),
                         [](const auto& info) { return info.index == 0 ? std::string("Theora") : std::string("Vp8"); });

TEST_F(VideoObjectTest, StandsStillWhileFrozenOrPausedAndAfterStop) {
  CVideoObject3D video(&mCore);
  ASSERT_EQ(video.CreateClip(0, 0, L"", L"steps.ogv", 0), 1);
  EXPECT_EQ(video.GetWidth(), 64.0f);  // no size: the picture's
  EXPECT_EQ(video.GetClipName(), L"steps.ogv");
  video.Play(0);
  Frame(video, 0.2f);
  EXPECT_EQ(video.GetFrameIndex(), 2);

  // The window lost the focus: the player freezes every clip.
  mPlayer->Frozen();
  Frame(video, 0.3f);
  video.Update(0.3f, nullptr);
  EXPECT_NEAR(video.GetTimeToDisplay(), 0.2f, 1e-5f);
  EXPECT_EQ(video.GetFrameIndex(), 2);
  mPlayer->UnFrozen();
  Frame(video, 0.1f);
  EXPECT_EQ(video.GetFrameIndex(), 3);

  video.Pause();
  EXPECT_TRUE(video.IsPaused());
  EXPECT_EQ(video.IsStopped(), 0);
  Frame(video, 0.5f);
  EXPECT_EQ(video.GetFrameIndex(), 3);
  video.UnPause();
  Frame(video, 0.1f);
  EXPECT_EQ(video.GetFrameIndex(), 4);

  video.Stop(0);
  EXPECT_EQ(video.IsStopped(), 1);
  Frame(video, 0.5f);
  EXPECT_NEAR(video.GetTimeToDisplay(), 0.4f, 1e-5f);
  EXPECT_EQ(video.GetFrameIndex(), 4);
  EXPECT_NEAR(Red(video), 20 + 22 * 4, 8);

  // A clip started while the player is frozen waits for it.
  mPlayer->Frozen();
  video.Play(0);
  Frame(video, 0.5f);
  EXPECT_EQ(video.GetFrameIndex(), 0);
  mPlayer->UnFrozen();
  Frame(video, 0.5f);
  EXPECT_EQ(video.GetFrameIndex(), 5);
}

TEST_F(VideoObjectTest, ALoopedClipStartsOverUntilStopped) {
  CVideoObject3D video(&mCore);
  ASSERT_EQ(video.CreateClip(64, 48, L"loop", L"steps.webm", 0), 1);
  video.PlayLoop(0);
  EXPECT_TRUE(video.IsLoop());
  for (int i = 0; i < 25; ++i) Frame(video, 0.05f);  // 1.25 s: the second pass
  EXPECT_EQ(video.IsStopped(), 0);
  EXPECT_EQ(video.GetFrameIndex(), 2);
  EXPECT_NEAR(video.GetTimeToDisplay(), 1.25f, 1e-5f);
  Frame(video, 2.0f);  // a long step passes two ends at once
  EXPECT_EQ(video.GetFrameIndex(), 2);
  EXPECT_EQ(video.IsStopped(), 0);
  video.Stop(0);
  EXPECT_EQ(video.IsStopped(), 1);
}

TEST_F(VideoObjectTest, ReadsClipsFromPacks) {
  ASSERT_EQ(mCore.GetFileSystem()->InsertPack(L"../video/clips.pak"), qivcore::S_DONE);
  ASSERT_EQ(mCore.GetFileSystem()->InsertPath(L"Data\\Video", 0, qivfile::FK_VIDEOS), qivcore::S_DONE);
  CVideoObject3D video(&mCore);
  EXPECT_EQ(video.CreateClip(64, 48, L"packed", L"Packed.webm", 0), 1);
  EXPECT_EQ(video.GetFrameIndex(), 0);
}

TEST_F(VideoObjectTest, RefusesBrokenClipsAndNamesOutsideTheGameWithALoggedError) {
  const std::string outside = std::filesystem::absolute(std::string(QIV_TEST_DATA_DIR) + "/video/steps.ogv").string();
  const struct {
    std::wstring mFile;
    const char* mLogged;
  } cases[] = {
      {L"garbage.ogv", "is not a clip that can be played"},
      {L"headers_only.ogv", "is not a clip that can be played"},
      {L"sound_only.ogg", "no Theora, VP8 or VP9 picture stream"},
      {L"mpeg4.mkv", "no Theora, VP8 or VP9 picture stream"},
      {L"mjpeg.avi", "not a clip of an allowed container"},
      {L"no_such_clip.ogv", "no clip file no_such_clip.ogv"},
      {L"", "is not a path inside the game"},
      {qivcore::FromUtf8(outside), "is not a path inside the game"},  // the file exists, but outside
      {L"..\\video\\steps.ogv", "is not a path inside the game"},
      {L"Data\\..\\..\\video\\steps.ogv", "is not a path inside the game"},
      {L"file:steps.ogv", "is not a path inside the game"},
      {L"http://127.0.0.1/steps.ogv", "is not a path inside the game"},
      {L"pipe:0", "is not a path inside the game"},
      {L"C:\\steps.ogv", "is not a path inside the game"},
  };
  for (const auto& c : cases) {
    OpenVideoLog();
    const int errors = qivcore::GetLogCount(qivcore::ELogLevel::Error);
    CVideoObject3D video(&mCore);
    EXPECT_EQ(video.CreateClip(64, 48, L"bad", c.mFile, 0), qivcore::E_FAIL) << qivcore::ToUtf8(c.mFile);
    EXPECT_EQ(qivcore::GetLogCount(qivcore::ELogLevel::Error), errors + 1) << qivcore::ToUtf8(c.mFile);
    EXPECT_NE(VideoLog().find(c.mLogged), std::string::npos) << qivcore::ToUtf8(c.mFile);
    // The object stays harmless.
    EXPECT_FALSE(video.IsCreated());
    video.Play(0);
    Frame(video, 0.1f);
    EXPECT_EQ(video.Render(), 0);
    EXPECT_EQ(video.IsStopped(), 1);
    EXPECT_EQ(video.GetFrameIndex(), -1);
  }
}

TEST_F(VideoObjectTest, DrawsThePictureAndTracesTheClipItsPicturesStartAndStop) {
  ASSERT_TRUE(testsupport::StartRenderDevice(*mCore.GetRender(), 800, 600));
  const std::string trace = ::testing::TempDir() + "qiv_video_trace_" + std::to_string(getpid()) + ".jsonl";
  ASSERT_TRUE(qivcore::OpenTrace(trace));
  {
    CVideoObject3D video(&mCore);
    ASSERT_EQ(video.CreateClip(512, 384, L"steps", L"steps.ogv", 0), 1);
    video.SetRender2D(1);
    video.SetPosition3D({-256, 0, 0});  // the left half of the 1024 x 768 space
    video.SetAlpha(0.5f);
    video.Play(0);
    for (int frame = 0; frame < 3; ++frame) {
      Frame(video, 0.1f);
      ASSERT_GE(mCore.GetRender()->Clear(), 0);
      ASSERT_GE(mCore.GetRender()->Begin(), 0);
      video.Render();
      ASSERT_GE(mCore.GetRender()->End(), 0);
      qivcore::TraceEndFrame(frame, frame * 0.1);
    }
    const auto& draws = mCore.GetRender()->GetLastFrameDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mName, L"steps");  // the clip's texture
    EXPECT_TRUE(draws[0].m2D);
    EXPECT_NEAR(draws[0].mAlpha, 0.5f, 0.01f);
    EXPECT_NEAR(draws[0].mRect.left, 0.0f, 0.5f);
    EXPECT_NEAR(draws[0].mRect.right, 400.0f, 0.5f);
    EXPECT_NEAR(draws[0].mRect.top, 150.0f, 0.5f);
    EXPECT_NEAR(draws[0].mRect.bottom, 450.0f, 0.5f);
    video.Stop(0);
    qivcore::TraceEndFrame(3, 0.3);
  }
  qivcore::CloseTrace();
  const std::string text = ReadText(trace);
  std::remove(trace.c_str());
  EXPECT_NE(text.find(R"({"type":"video_start","name":"steps","detail":"steps.ogv"})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("kind":"video","name":"steps","file":"steps.ogv","rect":[0,150,400,450],"alpha":0.5,"texture":"steps","primitives":2,"frame":1})"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("frame":3})"), std::string::npos);
  EXPECT_NE(text.find(R"({"type":"video_stop","name":"steps","detail":"stop"})"), std::string::npos);
}

TEST_F(VideoObjectTest, ItsNamedSoundPlaysPausesAndStopsWithIt) {
  ASSERT_EQ(mCore.GetFileSystem()->InsertPath(L"../sound", 0, qivfile::FK_ALL), qivcore::S_DONE);
  qivgame::CGameSoundSystem& sound = *mCore.GetSound();
  ASSERT_TRUE(sound.LoadSounds(L"Sounds.xml"));
  OpenVideoLog();
  CVideoObject3D video(&mCore);
  ASSERT_EQ(video.CreateClip(64, 48, L"talk", L"with_sound.ogv", 0), 1);
  EXPECT_NE(VideoLog().find("the clip&#39;s own sound track (vorbis) is not played"), std::string::npos);
  video.SetSound(L"Ambient");
  video.Play(0);
  EXPECT_EQ(sound.GetState(L"Ambient"), qivgame::SS_PLAYING);
  video.Pause();
  EXPECT_EQ(sound.GetState(L"Ambient"), qivgame::SS_PAUSED);
  video.UnPause();
  EXPECT_EQ(sound.GetState(L"Ambient"), qivgame::SS_PLAYING);
  video.Stop(0);
  EXPECT_EQ(sound.GetState(L"Ambient"), qivgame::SS_STOPPED);
}

TEST_F(VideoObjectTest, LoadsAsASceneObjectFromItsProperties) {
  TiXmlDocument doc;
  ASSERT_TRUE(qivxml::ParseDocument(
      doc, R"(<Properties File="steps.ogv" Name="window_clip" Width="128" Height="96" X="10" Z="-20" Play="1" Loop="1"/>)"));
  CVideoObject3D video(&mCore);
  ASSERT_EQ(video.Load(doc.RootElement(), L"scene.qivm", 0, 0), 1);
  EXPECT_EQ(video.GetClipName(), L"window_clip");
  EXPECT_EQ(video.GetHeight(), 96.0f);
  EXPECT_EQ(video.GetPosition3D().x, 10.0f);
  EXPECT_EQ(video.GetPosition3D().z, -20.0f);
  EXPECT_EQ(video.IsStopped(), 0);
  EXPECT_TRUE(video.IsLoop());

  TiXmlDocument bad;
  ASSERT_TRUE(qivxml::ParseDocument(bad, R"(<Properties Name="no_file"/>)"));
  CVideoObject3D none(&mCore);
  EXPECT_EQ(none.Load(bad.RootElement(), L"scene.qivm", 0, 0), qivcore::E_FAIL);
  (void)none.Release(0);
  EXPECT_FALSE(none.IsCreated());
}
