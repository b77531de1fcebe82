// A writer process killed at random points while it saves: whatever survives on disk must read back as one
// whole profile that the writer meant to save, never as a mixture or a cut file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "ProfileSamples.h"
#include "qivcore/Rand.h"

namespace fs = std::filesystem;

namespace {
// Version `n` of the saved profile: large enough that a write takes a while, with `n` inside.
SUserInfo Version(int n) {
  SUserInfo u = profile_test::MakeFullProfile(L"Anna", n);
  u.mGhosts = n;
  for (int i = 0; i < 1500; ++i) u.mSeenRoliki.push_back(L"Rolik_" + std::to_wstring(n) + L"_" + std::to_wstring(i));
  return u;
}

void SleepMicroseconds(long us) {
  timespec t{us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&t, &t) != 0) {
  }
}

long NowMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000L + t.tv_nsec / 1000;
}

// How long one save takes on this machine and build, so that the kills land inside saves.
long MeasureSaveMicroseconds() {
  profile_test::CTempFolder scratch;
  CUserList list(scratch.Wide());
  list.Load();
  const long start = NowMicroseconds();
  for (int n = 1; n <= 3; ++n) (void)list.Store(Version(n));
  return std::max(1000L, (NowMicroseconds() - start) / 3);
}
}  // namespace

TEST(ProfileCrashSafety, KilledWritersLeaveTheOldOrTheNewProfile) {
  qivcore::InitTextLocale();
  profile_test::CTempFolder temp;
  fs::create_directories(temp.Users());
  profile_test::WriteAllBytes(temp.Users() / "Anna.dat", profile_test::ToBytes(Version(0)));
  qivcore::SRand(12345);
  const long saveTime = MeasureSaveMicroseconds();

  int last = 0;
  int changes = 0;
  for (int round = 1; round <= 40; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CUserList list(temp.Wide());
      list.Load();
      (void)write(ready[1], "r", 1);
      for (int n = round * 1000;; ++n) (void)list.Store(Version(n));
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    SleepMicroseconds(qivcore::Rand() * 3 * saveTime / qivcore::kRandMax);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    SUserInfo survived;
    const std::vector<uint8_t> bytes = profile_test::ReadAll(temp.Users() / "Anna.dat");
    ASSERT_TRUE(profile_test::FromBytes(bytes, survived)) << "round " << round;
    ASSERT_EQ(bytes, profile_test::ToBytes(Version(survived.mGhosts))) << "round " << round;
    ASSERT_GE(survived.mGhosts, last);
    changes += survived.mGhosts != last;
    last = survived.mGhosts;
  }
  EXPECT_GT(changes, 0);  // the writers did get saves through

  // The next start clears what the killed writes left behind and loads the survivor.
  CUserList list(temp.Wide());
  list.Load();
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_FALSE(list.HasBadFiles());
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(temp.Users())) ++files;
  EXPECT_EQ(files, 1u);
}
