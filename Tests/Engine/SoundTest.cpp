// Sound: file lengths, sound tables, and the sound system's timing on the virtual clock - the same answers
// with the silent device as with a real one - with volumes by group, pausing and trace events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "qivcore/Clock.h"
#include "qivcore/FileSource.h"
#include "qivcore/Strings.h"
#include "qivcore/Trace.h"
#include "qivfile/FileSystem.h"
#include "qivgame/SoundManagers.h"
#include "qivgame/SoundSystem.h"
#include "qivsound/Sound.h"

using namespace qivgame;

namespace {

// Checks the sound code from the bottom up: reading a length from raw bytes, then the game sound
// system, then the managers built on it, with separate tests for the SDL device and the sound log.
// The fixture puts time on a virtual clock, and a test moves it frame by frame before asking for a
// sound's state, so results don't depend on machine speed. Where the calls to the output matter, a
// recording device takes the place of the silent one and writes into a log that the fixture owns.
const std::wstring kData = qivcore::FromUtf8(QIV_TEST_DATA_DIR) + L"/sound/";

// A file that can't be opened gives an empty vector and no error, so a missing fixture shows up as
// a failed check in the caller.
std::vector<uint8_t> ReadBytes(const std::wstring& file) {
  std::ifstream in(qivcore::ToUtf8(file), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records what the sound system asks of its device.
struct SDeviceLog {
  // Input to the device, unlike the counters below: it has to be set before Make, because Init is
  // where the result of Open counts.
  bool mOpenFails = false;
  int mStarts = 0;
  int mStops = 0;
  std::map<int, float> mVolumes;  // voice -> last volume
};

// Accepts whatever sample it is given and numbers voices by the count of starts, so the first
// sound played is voice 1 in mVolumes. The log is held by reference and must outlive the device.
class CRecordingDevice final : public qivsound::ISoundDevice {
public:
  explicit CRecordingDevice(SDeviceLog& log) : mLog(log) {}
  const char* GetName() const override { return "recording"; }
  bool Open(int) override { return !mLog.mOpenFails; }
  void Close() override {}
  int LoadSample(const std::vector<uint8_t>&) override { return ++mSamples; }
  void FreeSample(int) override {}
  int Start(int, bool, float volume, float) override {
    ++mLog.mStarts;
    mLog.mVolumes[mLog.mStarts] = volume;
    return mLog.mStarts;
  }
  void SetVolume(int voice, float volume) override { mLog.mVolumes[voice] = volume; }
  void Pause(int) override {}
  void Resume(int) override {}
  void Stop(int, float) override { ++mLog.mStops; }

private:
  SDeviceLog& mLog;
  int mSamples = 0;
};

// Moves the clock and nothing else: no Update runs here, so a state read afterwards has to be
// worked out from the time alone.
void Frames(int count) {
  for (int i = 0; i < count; ++i) qivcore::AdvanceFrameClock();
}

// A sound system on the virtual clock (60 frames a second) with the test tables, read through the game's
// file system from the fixture folder.
class SoundSystemTest : public ::testing::Test {
protected:
  // The clock has to be virtual before a sound starts, as lengths are measured on it. It begins at
  // 1000 s and gains 1/60 s a frame, so 60 frames make one second.
  void SetUp() override {
    qivcore::InitTextLocale();
    qivcore::UseVirtualClock(1000.0, 1.0 / 60.0);
    ASSERT_EQ(mFileSystem.InsertPath(kData, 0, qivfile::FK_SOUNDS), qivcore::S_DONE);
    mFileSystem.Install();
  }
  // Tests keep the returned system in a local variable, so it is destroyed before the fixture's
  // file system and log, which it still uses.
  std::unique_ptr<CGameSoundSystem> Make(bool recording = false) {
    auto sound = recording ? std::make_unique<CGameSoundSystem>(std::make_unique<CRecordingDevice>(mLog))
                           : std::make_unique<CGameSoundSystem>(qivsound::CreateNullSoundDevice());
    // A failed Init is an expected result here, and the table must load even then. EXPECT is used
    // because ASSERT can't leave a function that returns a value.
    EXPECT_EQ(sound->Init(4), mLog.mOpenFails ? qivcore::E_FAIL : qivcore::S_DONE);
    EXPECT_TRUE(sound->LoadSounds(L"sounds.XML"));
    return sound;
  }
  qivfile::CFileSystem mFileSystem;
  SDeviceLog mLog;
};

}  // namespace

TEST(SoundLength, ReadsWavAndOggAndRejectsOtherData) {
  double seconds = 0.0;
  ASSERT_TRUE(qivsound::GetSoundLength(ReadBytes(kData + L"tone_1s.wav"), seconds));
  EXPECT_NEAR(seconds, 1.0, 1e-9);
  ASSERT_TRUE(qivsound::GetSoundLength(ReadBytes(kData + L"tone_1500ms.ogg"), seconds));
  EXPECT_NEAR(seconds, 1.5, 0.01);

  // The header still promises the full second, so a result under 0.6 shows that the length comes
  // from the bytes present.
  std::vector<uint8_t> wav = ReadBytes(kData + L"tone_1s.wav");
  wav.resize(wav.size() - 4000);  // cut in the samples: what is there plays
  ASSERT_TRUE(qivsound::GetSoundLength(wav, seconds));
  EXPECT_LT(seconds, 0.6);
  // Nothing at all, one byte short of the 12-byte RIFF/WAVE header, and, in a plain WAV, the
  // middle of the format chunk.
  for (size_t cut : {size_t{0}, size_t{11}, size_t{30}}) {
    std::vector<uint8_t> head(wav.begin(), wav.begin() + static_cast<long>(cut));
    EXPECT_FALSE(qivsound::GetSoundLength(head, seconds)) << cut;
  }
  std::vector<uint8_t> ogg = ReadBytes(kData + L"tone_1500ms.ogg");
  for (size_t cut = 0; cut < ogg.size(); cut += 7) {  // any cut file is read safely
    // The copy holds exactly the cut bytes, so a read past the end leaves the buffer, where a
    // memory checker can see it. The result is dropped because a shortened file may or may not
    // have a length.
    std::vector<uint8_t> head(ogg.begin(), ogg.begin() + static_cast<long>(cut));
    (void)qivsound::GetSoundLength(head, seconds);
  }
  // An Ogg page header takes 27 bytes plus its segment table, which is one byte for a single short
  // packet, so the packet itself begins at offset 28.
  ogg[28] ^= 0xFF;  // the codec header's packet type
  EXPECT_FALSE(qivsound::GetSoundLength(ogg, seconds));
  EXPECT_FALSE(qivsound::GetSoundLength(ReadBytes(kData + L"Sounds.xml"), seconds));
}

namespace {
// A WAV of `rate` samples a second: 8-bit mono, 200 samples.
std::vector<uint8_t> WavAtRate(uint32_t rate) {
  // The RIFF size stays 0, so the reader must get by without it. The rest is a 16-byte format
  // chunk: PCM, one channel.
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0};
  auto le32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // Written low byte first, as WAV needs: 8000 becomes 40 1F 00 00 in hex. At one byte a sample,
  // the byte rate equals the sample rate.
  le32(rate);
  le32(rate);  // bytes a second
  out.insert(out.end(), {1, 0, 8, 0, 'd', 'a', 't', 'a'});
  le32(200);
  // 128 is silence in unsigned 8-bit samples. The header is 44 bytes, so the whole file comes to
  // 244.
  out.resize(out.size() + 200, 128);
  return out;
}
}  // namespace

// Both limits are inclusive, hence the pairs 7999/8000 and 192000/192001. The last rate doesn't
// fit a signed 32-bit integer: read as one it would be negative and slip under an upper limit, and
// the reason would print the wrong number.
TEST(SoundLength, RefusesSampleRatesTheMixerWouldBlowUpAndSaysWhy) {
  const struct {
    uint32_t mRate;
    bool mPlays;
  } cases[] = {{0, false}, {1, false}, {7999, false}, {8000, true}, {44100, true}, {192000, true}, {192001, false},
               {4000000000u, false}};
  for (const auto& c : cases) {
    double seconds = -1.0;
    std::wstring reason;
    EXPECT_EQ(qivsound::GetSoundLength(WavAtRate(c.mRate), seconds, &reason), c.mPlays) << c.mRate;
    if (c.mPlays) {
      // At 8000 Hz the 200 samples last 0.025 s. Rate 0 is a refused case, so this division
      // doesn't meet it.
      EXPECT_NEAR(seconds, 200.0 / c.mRate, 1e-9);
    } else {
      EXPECT_NE(qivcore::ToUtf8(reason).find("sample rate " + std::to_string(c.mRate) + " Hz"), std::string::npos)
          << qivcore::ToUtf8(reason);
    }
  }
}

// Names match whatever their case. SS_UNKNOWN means the name isn't in the table, SS_STOPPED that
// it is known but silent. Garbage is known, so bad sound data comes to light at Play, which
// returns 0, and not while the table loads.
TEST_F(SoundSystemTest, LoadsTablesAndSkipsBadEntries) {
  auto sound = Make();
  EXPECT_TRUE(sound->HasSound(L"click"));
  EXPECT_TRUE(sound->HasSound(L"AMBIENT"));
  EXPECT_FALSE(sound->HasSound(L"NoFile"));
  EXPECT_EQ(sound->GetState(L"Click"), SS_STOPPED);
  EXPECT_EQ(sound->GetState(L"Nothing"), SS_UNKNOWN);
  EXPECT_EQ(sound->Play(L"Nothing", 0.0f, 1), 0);
  EXPECT_EQ(sound->Play(L"Missing", 0.0f, 1), 0);  // no file: logged, nothing plays
  EXPECT_EQ(sound->Play(L"Garbage", 0.0f, 1), 0);  // not a sound
  EXPECT_EQ(sound->GetState(L"Garbage"), SS_STOPPED);
  EXPECT_FALSE(sound->LoadSounds(L"no_such_table.xml"));
}

TEST_F(SoundSystemTest, ProgressIsReportedPerSoundAndCanStopTheLoad) {
  // Static variables can be used without a capture, which lets the lambda convert to a plain
  // function pointer. Both are set again before each load.
  static int calls = 0;
  static int allowed = 0;
  CGameSoundSystem sound(qivsound::CreateNullSoundDevice());
  calls = 0;
  allowed = 100;
  auto progress = []() -> int { return ++calls <= allowed ? 1 : 0; };
  ASSERT_TRUE(sound.LoadSounds(L"Sounds.xml", progress));
  EXPECT_EQ(calls, 1 + 5);  // the start, then each of the five usable sounds
  CGameSoundSystem stopped(qivsound::CreateNullSoundDevice());
  calls = 0;
  // Calls 1 and 2 return 1 and the third returns 0, which ends the load. LoadSounds then reports
  // failure, but entries read before that stay usable.
  allowed = 2;
  EXPECT_FALSE(stopped.LoadSounds(L"Sounds.xml", progress));
  EXPECT_TRUE(stopped.HasSound(L"Click"));
  EXPECT_FALSE(stopped.HasSound(L"Track"));
}

// Click lasts 1 s, or 60 frames; the checks stand at 59 and 61 because rounding could tip frame 60
// either way. A play count of 0 means loop. The 0.5 s fade is 30 frames, checked in the same way
// at 29 and 31.
TEST_F(SoundSystemTest, ASoundPlaysForItsLengthAndALoopUntilStopped) {
  auto sound = Make();
  ASSERT_EQ(sound->Play(L"Click", 0.0f, 1), 1);
  ASSERT_EQ(sound->Play(L"Ambient", 0.0f, 0), 1);
  Frames(59);
  EXPECT_EQ(sound->GetState(L"Click"), SS_PLAYING);
  Frames(2);
  EXPECT_EQ(sound->GetState(L"Click"), SS_STOPPED);
  EXPECT_FALSE(sound->IsPlaying(L"Click"));
  Frames(600);
  EXPECT_TRUE(sound->IsPlaying(L"Ambient"));

  sound->Stop(L"ambient", 0.5f);  // still heard while it fades
  Frames(29);
  EXPECT_TRUE(sound->IsPlaying(L"Ambient"));
  Frames(2);
  EXPECT_FALSE(sound->IsPlaying(L"Ambient"));

  ASSERT_EQ(sound->Play(L"Ambient", 0.0f, 0), 1);
  sound->Stop(L"Ambient", 0.0f);
  EXPECT_EQ(sound->GetState(L"Ambient"), SS_STOPPED);
}

// Click has played 30 + 28 = 58 of its 60 frames at the first check after resuming and 62 at the
// second. If the 600 paused frames counted, it would be over at once.
TEST_F(SoundSystemTest, PausedTimeDoesNotCount) {
  auto sound = Make();
  ASSERT_EQ(sound->Play(L"Click", 0.0f, 1), 1);
  Frames(30);
  sound->PauseAll();
  EXPECT_EQ(sound->GetState(L"Click"), SS_PAUSED);
  EXPECT_TRUE(sound->IsPlaying(L"Click"));  // a paused sound is live
  Frames(600);
  sound->ResumeAll();
  Frames(28);
  EXPECT_EQ(sound->GetState(L"Click"), SS_PLAYING);
  Frames(4);
  EXPECT_EQ(sound->GetState(L"Click"), SS_STOPPED);

  // A sound paused on its own stays paused when everything resumes.
  ASSERT_EQ(sound->Play(L"Ambient", 0.0f, 0), 1);
  sound->Pause(L"Ambient");
  sound->PauseAll();
  sound->ResumeAll();
  EXPECT_EQ(sound->GetState(L"Ambient"), SS_PAUSED);
  sound->Resume(L"Ambient");
  EXPECT_EQ(sound->GetState(L"Ambient"), SS_PLAYING);
}

// The second Play of a sounding Track reaches no device. No frame passes after the Stop, so the
// old voice is still in its 2 s fade when the third Play makes start 2; the two clicks then add
// one start each.
TEST_F(SoundSystemTest, TracksStartOnceAndOneShotsOverlap) {
  auto sound = Make(true);
  sound->Play(L"Track", 1.0f, 0);
  sound->Play(L"Track", 1.0f, 0);
  EXPECT_EQ(mLog.mStarts, 1);
  sound->Stop(L"Track", 2.0f);
  sound->Play(L"Track", 1.0f, 0);  // fading out: a track starts again
  EXPECT_EQ(mLog.mStarts, 2);
  sound->Play(L"Click", 0.0f, 1);
  sound->Play(L"Click", 0.0f, 1);
  EXPECT_EQ(mLog.mStarts, 4);
}

// The device gets the product: 0.5 from the table times 0.5 for the group is 0.25. Later changes
// must reach a voice that is already playing, without an Update in between.
TEST_F(SoundSystemTest, VolumesMultiplyTableGroupAndSoundFactors) {
  auto sound = Make(true);
  sound->SetGroupVolume(1, 0.5f);
  ASSERT_EQ(sound->Play(L"Ambient", 0.0f, 0), 1);  // table volume 0.5, group 1
  EXPECT_FLOAT_EQ(mLog.mVolumes[1], 0.25f);
  sound->SetGroupVolume(1, 1.0f);
  EXPECT_FLOAT_EQ(mLog.mVolumes[1], 0.5f);
  sound->SetVolume(L"Ambient", 0.5f);
  EXPECT_FLOAT_EQ(mLog.mVolumes[1], 0.25f);
  sound->SetGroupVolume(0, 0.0f);  // another group leaves it alone
  EXPECT_FLOAT_EQ(mLog.mVolumes[1], 0.25f);
  // A group number outside the range is ignored and reads back as 0; group 0 is read too, to show
  // that the write didn't land there. Volumes above 1 are clamped, so 3.0 becomes 1.0.
  sound->SetGroupVolume(7, 0.3f);
  EXPECT_FLOAT_EQ(sound->GetGroupVolume(7), 0.0f);
  EXPECT_FLOAT_EQ(sound->GetGroupVolume(0), 0.0f);
  sound->SetGroupVolume(2, 3.0f);
  EXPECT_FLOAT_EQ(sound->GetGroupVolume(2), 1.0f);
}

// Play still returns 1 and the sound runs its 60 frames, so game code that waits for a sound to
// end carries on without an audio device.
TEST_F(SoundSystemTest, WithoutOutputSoundsAreStillTimed) {
  mLog.mOpenFails = true;
  auto sound = Make(true);
  EXPECT_TRUE(sound->IsNoSound());
  ASSERT_EQ(sound->Play(L"Click", 0.0f, 1), 1);
  EXPECT_EQ(mLog.mStarts, 0);
  EXPECT_TRUE(sound->IsPlaying(L"Click"));
  Frames(61);
  EXPECT_FALSE(sound->IsPlaying(L"Click"));
}

TEST_F(SoundSystemTest, StartsAndStopsAreTraced) {
  // The process id keeps test processes that run side by side from writing to the same file.
  const std::string trace = (std::filesystem::temp_directory_path() /
                             ("qiv_sound_trace_" + std::to_string(::getpid()) + ".jsonl")).string();
  ASSERT_TRUE(qivcore::OpenTrace(trace));
  {
    auto sound = Make();
    sound->Play(L"Click", 0.0f, 1);
    sound->Play(L"Ambient", 0.0f, 0);
    sound->Stop(L"Ambient", 1.0f);
    // 70 frames take Click past its 60-frame end. Update then notices this, which gives the stop
    // event with the detail "end".
    Frames(70);
    sound->Update();
  }
  qivcore::TraceEndFrame(1, 0.0);
  qivcore::CloseTrace();
  std::ifstream in(trace);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(trace);
  for (const char* event : {R"({"type":"sound_start","name":"Click"})",
                            R"({"type":"sound_start","name":"Ambient","detail":"loop"})",
                            R"({"type":"sound_stop","name":"Ambient","detail":"fade=1.00"})",
                            R"({"type":"sound_stop","name":"Click","detail":"end"})"})
    EXPECT_NE(text.find(event), std::string::npos) << event << "\n" << text;
}

// The dummy driver is set before Open, and the 0 leaves a driver chosen in the environment in
// place. Sample and voice numbers are above 0; LoadSample answers 0 for data it can't decode.
TEST(SdlMixerDevice, DecodesWavAndOggSamples) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // no speakers needed
  auto device = qivsound::CreateSdlMixerDevice();
  if (!device->Open(8)) GTEST_SKIP() << "no SDL audio";
  const int wav = device->LoadSample(ReadBytes(kData + L"tone_1s.wav"));
  const int ogg = device->LoadSample(ReadBytes(kData + L"tone_1500ms.ogg"));
  EXPECT_GT(wav, 0);
  EXPECT_GT(ogg, 0);
  EXPECT_EQ(device->LoadSample(ReadBytes(kData + L"Sounds.xml")), 0);
  // Looped, so the voice can't run out by itself between the calls that follow.
  const int voice = device->Start(ogg, true, 0.5f, 0.0f);
  EXPECT_GT(voice, 0);
  device->SetVolume(voice, 0.2f);
  device->Pause(voice);
  device->Resume(voice);
  device->Stop(voice, 0.0f);
  device->Stop(voice, 0.0f);  // a second stop of a gone voice is harmless
  device->FreeSample(wav);
  device->Close();
}

namespace {
// Stands in for the game core: the manager's constructor takes a pointer to a type that has
// GetSound, so no real core is needed.
struct SFakeCore {
  CGameSoundSystem* mSound = nullptr;
  CGameSoundSystem* GetSound() const { return mSound; }
};
}  // namespace

// The manager acts on the sounds started through it; Track is started on the system directly and
// has to play on through Pause and StopAll.
TEST_F(SoundSystemTest, SoundManagerPausesAndStopsItsOwnSounds) {
  auto sound = Make();
  SFakeCore core{sound.get()};
  CGManagerSound manager(&core);
  ASSERT_EQ(manager.Play(L"Click", 1.0f, 0.0f, 1), 1);
  sound->Play(L"Track", 0.0f, 0);  // not the manager's
  manager.Pause();
  EXPECT_EQ(sound->GetState(L"Click"), SS_PAUSED);
  EXPECT_EQ(sound->GetState(L"Track"), SS_PLAYING);
  manager.UnPause();
  EXPECT_EQ(sound->GetState(L"Click"), SS_PLAYING);
  manager.StopAll(0.0f);
  EXPECT_FALSE(sound->IsPlaying(L"Click"));
  EXPECT_TRUE(sound->IsPlaying(L"Track"));
  EXPECT_EQ(manager.Play(L"Nothing", 1.0f, 0.0f, 1), 0);
  // The cast gives the null pointer a type, which selects the sound system constructor. A manager
  // without a system answers Play with 0.
  CGManagerSound without(static_cast<CGameSoundSystem*>(nullptr));
  EXPECT_EQ(without.Play(L"Click", 1.0f, 0.0f, 1), 0);
}

TEST_F(SoundSystemTest, AmbientManagerKeepsSoundsGoingByMode) {
  auto sound = Make();
  CGManagerAmbientSound ambient(sound.get());
  ASSERT_EQ(ambient.Play(L"Click", 1.0f, 0.0f, CGManagerAmbientSound::AM_KEEP, 0.0f, 0.0f), 1);
  ASSERT_EQ(ambient.Play(L"Track", 1.0f, 0.0f, CGManagerAmbientSound::AM_REPEAT, 2.0f, 3.0f), 1);
  // Clock and Update must advance by the same step, since sounds end by the clock while the
  // manager is told the elapsed time.
  for (int i = 0; i < 90; ++i) {  // 1.5 s: the click ran out after 1 s and is started again
    qivcore::AdvanceFrameClock();
    ambient.Update(1.0f / 60.0f);
  }
  EXPECT_TRUE(ambient.IsPlaying(L"Click"));
  for (int i = 0; i < 6; ++i) {
    qivcore::AdvanceFrameClock();
    ambient.Update(1.0f / 60.0f);
  }
  EXPECT_FALSE(ambient.IsPlaying(L"Track"));  // the 1.5 s track has ended and waits 2 .. 3 s
  // Track ends near frame 90 and 96 have passed, so up to 6 silent frames are already behind. With
  // a wait of 2 to 3 s the count must fall between 114 and 186; the cap of 1000 ends the loop if
  // the track doesn't return.
  int silentFrames = 6;  // the track ended within those frames
  while (!ambient.IsPlaying(L"Track") && silentFrames < 1000) {
    qivcore::AdvanceFrameClock();
    ambient.Update(1.0f / 60.0f);
    ++silentFrames;
  }
  EXPECT_GE(silentFrames, 2 * 60 - 6);
  EXPECT_LE(silentFrames, 3 * 60 + 6);

  // Once the 60-frame fade is over, Update must not revive Click although its mode is AM_KEEP; it
  // takes Restart to do that. Stop by name also drops the sound from the manager, so the next
  // Restart brings back Track alone.
  ambient.StopAll(1);  // faded out, still held
  Frames(61);
  ambient.Update(1.0f / 60.0f);
  EXPECT_FALSE(sound->IsPlaying(L"Click"));
  ambient.Restart();
  EXPECT_TRUE(sound->IsPlaying(L"Click"));
  ambient.Stop(L"click", 0.0f);  // let go: Restart leaves it
  ambient.Restart();
  EXPECT_FALSE(sound->IsPlaying(L"Click"));
  ambient.Pause();
  EXPECT_EQ(sound->GetState(L"Track"), SS_PAUSED);
  ambient.UnPause();
  EXPECT_EQ(sound->GetState(L"Track"), SS_PLAYING);
  ambient.Reset();
  EXPECT_FALSE(sound->IsPlaying(L"Track"));
}

TEST(SoundLog, SoundEntriesGoToTheSoundLog) {
  const std::wstring folder = qivcore::FromUtf8(::testing::TempDir());
  // A name of this process's own: a log another process holds open is left to it.
  ASSERT_EQ(qivsound::InitDebugSystemSound(folder, L"qiv_soundlog_test_" + std::to_wstring(getpid()) + L".html"), 1);
  QIV_SOUND_WARN(L"Sound %s: a test entry.", std::wstring(L"Click"));
  // The path comes from the log itself, and the channel is closed before reading so that the entry
  // is in the file.
  const std::wstring path = qivcore::GetLogPath(qivcore::ELogChannel::Sound);
  qivcore::CloseDebugSystem(qivcore::ELogChannel::Sound);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Sound Click: a test entry."), std::string::npos);
  std::filesystem::remove(qivcore::ToUtf8(path));
}
