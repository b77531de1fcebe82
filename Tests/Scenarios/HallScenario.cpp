// The bonus chapter's hall for the scenario tests: the way in, the doors, the trace and profile readings.
#include "HallScenario.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "FeedbackTrace.h"
#include "Profiles/UserInfo.h"
#include "Profiles/UserList.h"
#include "qivcore/Strings.h"

namespace hall {
namespace {

std::string JsonText(const std::string& line, size_t at) {
  std::string out;
  for (size_t i = at; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    out += line[i];
  }
  return out;
}

// The door names in the order of the hall's records (the first record is its background).
std::vector<std::string> DoorNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    const std::string text = ReadFileText(std::string(QIV_GAME_DIR) + "/Data/Level/Back_Hall.xml");
    const std::regex door("NameModel=\"S_Door_([^\"]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), door); it != std::sregex_iterator(); ++it) {
      out.push_back((*it)[1]);
    }
    return out;
  }();
  return names;
}

}  // namespace

std::vector<SEvent> Events(const SScenarioResult& r) {
  std::vector<SEvent> out;
  for (const std::string& line : r.mTrace) {
    SEvent base;
    base.mFrame = std::stoi(line.substr(line.find("\"frame\":") + 8));
    for (size_t at = line.find("{\"type\":\""); at != std::string::npos; at = line.find("{\"type\":\"", at + 1)) {
      SEvent e = base;
      e.mType = JsonText(line, at + 9);
      const size_t name = line.find("\"name\":\"", at);
      if (name != std::string::npos) e.mName = JsonText(line, name + 8);
      out.push_back(e);
    }
  }
  return out;
}

int FrameOf(const std::vector<SEvent>& events, const std::string& type, const std::string& name, int from) {
  for (const SEvent& e : events) {
    if (e.mFrame >= from && e.mType == type && (name.empty() || e.mName == name)) return e.mFrame;
  }
  return -1;
}

int Count(const std::vector<SEvent>& events, const std::string& type, const std::string& name) {
  int n = 0;
  for (const SEvent& e : events) n += e.mType == type && e.mName == name ? 1 : 0;
  return n;
}

std::vector<std::string> Meshes(const std::string& frame) {
  std::vector<std::string> out;
  const std::string key = "{\"kind\":\"mesh\",\"name\":\"";
  for (size_t at = frame.find(key); at != std::string::npos; at = frame.find(key, at + 1)) {
    out.push_back(JsonText(frame, at + key.size()));
  }
  return out;
}

bool Drawn(const std::string& frame, const std::string& mesh, const std::string& kind) {
  return frame.find("{\"kind\":\"" + kind + "\",\"name\":\"" + mesh + "\"") != std::string::npos;
}

bool MeshCentre(const std::string& frame, const std::string& mesh, double& x, double& y, const std::string& kind) {
  const size_t at = frame.find("{\"kind\":\"" + kind + "\",\"name\":\"" + mesh + "\"");
  if (at == std::string::npos) return false;
  const size_t rect = frame.find("\"rect\":[", at);
  if (rect == std::string::npos) return false;
  double v[4] = {};
  if (std::sscanf(frame.c_str() + rect + 8, "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
  x = (v[0] + v[2]) / 2;
  y = (v[1] + v[3]) / 2;
  return true;
}

std::string Door(const std::string& back) {
  // The doors stand in rows of eight from the top left (tools/demo/bonus_hall.py places them so); the exit
  // is the last record, in the bottom right corner.
  const std::vector<std::string> names = DoorNames();
  if (back == "exit") return "click 440 -190\n";
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == back) return fmt::format("click {} {}\n", -420 + 120 * static_cast<int>(i % 8), 310 - 72 * static_cast<int>(i / 8));
  }
  ADD_FAILURE() << "the hall has no door to " << back;
  return "";
}

std::string ToScene(const std::string& back) {
  return "wait 400\nkey 1\nwait 2\nkey b\nwait 120\n" + Door(back) + "wait 74\n";
}

SScenarioResult Play(const std::string& script, const std::string& home) {
  SScenario s;
  s.mScript = script;
  s.mDataHome = home;
  s.mTestKeys = true;  // the hall is reached by the keys of the scripted runs
  s.mTrace = true;     // its scenarios read what was drawn and the events
  // A few seconds on a plain build; the skip's minute of play takes long under the sanitizers.
  s.mTimeoutSeconds = 280;
  SScenarioResult r = RunScenario(s);
  EXPECT_FALSE(r.mTimedOut) << r.mStdErr;
  EXPECT_EQ(r.mExitCode, 0) << r.mStdErr;
  return r;
}

SUserInfo Profile(const SScenarioResult& r) {
  CUserList list(qivcore::FromUtf8(r.mSaveFolder));
  list.Load();
  SUserInfo user;
  EXPECT_GE(list.Find(L"Player 1", user), 0);
  return user;
}

std::string Problems(const SScenarioResult& r) {
  std::string out;
  const std::string& log = r.mLog;
  for (const char* kind : {"<tr class=\"error\">", "<tr class=\"warning\">"}) {
    for (size_t at = log.find(kind); at != std::string::npos; at = log.find(kind, at + 1)) {
      out += log.substr(at, log.find("</tr>", at) - at) + "\n";
    }
  }
  return out;
}

std::string Click(double x, double z, int frames) { return fmt::format("click {:.0f} {:.0f}\nwait {}\n", x, z, frames); }

std::string Drag(double x, double z, double dx, double dz, int frames) {
  std::string out = fmt::format("move {:.0f} {:.0f}\nwait 1\ndown {:.0f} {:.0f}\n", x, z, x, z);
  const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dz) / 10)));
  for (int i = 1; i <= steps; ++i) out += fmt::format("move {:.0f} {:.0f}\n", x + dx * i / steps, z + dz * i / steps);
  return out + fmt::format("up {:.0f} {:.0f}\nwait {}\n", x + dx, z + dz, frames);
}

int LastFrameDrawing(const SScenarioResult& r, const std::string& mesh) {
  for (int f = static_cast<int>(r.mTrace.size()) - 1; f >= 0; --f) {
    if (Drawn(r.mTrace[static_cast<size_t>(f)], mesh)) return f;
  }
  return -1;
}

namespace {

void ExpectFinished(const SUserInfo& user, const std::string& id) {
  if (id.empty()) {
    EXPECT_TRUE(user.mFinishedMiniGames.empty());
  } else {
    EXPECT_EQ(std::count(user.mFinishedMiniGames.begin(), user.mFinishedMiniGames.end(), qivcore::FromUtf8(id)), 1);
  }
}

// The hall's door to the puzzle shows no mark on the first visit and, once the hall is back, its tick when
// the puzzle was solved or the skip mark when it was skipped (never both); the other doors stay unmarked.
void ExpectDoorMarked(const SScenarioResult& r, const std::string& back, bool skipped) {
  const std::string mark = (skipped ? "S_Skipped_" : "S_Done_") + back;
  const std::string other = (skipped ? "S_Done_" : "S_Skipped_") + back;
  ASSERT_GT(r.mTrace.size(), static_cast<size_t>(kInScene));
  const std::string& before = r.mTrace[kInScene - 110];  // the hall, its doors answering
  ASSERT_TRUE(Drawn(before, "S_Door_" + back)) << "not the hall at frame " << kInScene - 110;
  EXPECT_FALSE(Drawn(before, mark));
  EXPECT_FALSE(Drawn(before, other));
  const int last = LastFrameDrawing(r, "S_Door_exit");
  ASSERT_GT(last, kInScene);
  const std::string& after = r.mTrace[static_cast<size_t>(last)];
  EXPECT_TRUE(Drawn(after, mark)) << "the hall shows no " << mark;
  EXPECT_FALSE(Drawn(after, other)) << "a " << (skipped ? "skipped" : "solved") << " door shows " << other;
  for (const std::string& drawn : Meshes(after)) {
    const bool isMark = drawn.rfind("S_Done_", 0) == 0 || drawn.rfind("S_Skipped_", 0) == 0;
    EXPECT_TRUE(!isMark || drawn == mark) << drawn << " is marked too";
  }
}

// A won puzzle's "Solved!" seal (a mark drawn with the seal's picture) stands in one place in every puzzle, the
// top right corner of the scene's picture, and covers nothing the player sees of the scene drawn after that
// picture: no piece, no control (the pointer aside). Boards and backgrounds larger than a quarter of the
// picture lie under it.
void ExpectSealInItsCorner(const feedback::SFrame& f, const std::string& mark) {
  const feedback::SItem* seal = f.Last(mark);
  if (!seal || seal->mTexture.find("/done_") == std::string::npos) return;  // a mark of its own, not the seal
  const feedback::SItem* picture = nullptr;
  for (const feedback::SItem& d : f.mDraws)
    if ((d.mName == "fon" || d.mName == "r_fon") && d.mFile == seal->mFile) picture = &d;
  ASSERT_TRUE(picture) << "no picture drawn for " << seal->mFile;
  const feedback::SRect& p = picture->mRect;
  EXPECT_GT(seal->mRect.left, p.CentreX()) << mark << " " << feedback::Describe(seal->mRect) << " in " << feedback::Describe(p);
  EXPECT_NEAR(seal->mRect.right, p.right, p.Width() * 0.08) << mark << " is not in its picture's top right corner";
  EXPECT_NEAR(seal->mRect.top, p.top, p.Height() * 0.04) << mark << " is not in its picture's top right corner";
  for (const feedback::SItem& d : f.mDraws) {
    if (&d == seal || d.mOrder <= picture->mOrder || d.mKind != "mesh" || d.mAlpha < 0.05) continue;
    if (d.mRect.Width() * d.mRect.Height() > p.Width() * p.Height() / 4) continue;
    EXPECT_FALSE(seal->mRect.Overlaps(d.mRect))
        << mark << " " << feedback::Describe(seal->mRect) << " covers " << d.mName << " " << feedback::Describe(d.mRect);
  }
}

}  // namespace

void ExpectWonOnceAndBackInTheHall(const SPuzzle& p) {
  const std::string win = std::string(p.mBack) + "_win";
  const SScenarioResult r = Play(ToScene(p.mBack) + p.mWin + "wait 300\nclose\n");
  const std::vector<SEvent> events = Events(r);
  const int won = FrameOf(events, "sound_start", win);
  ASSERT_GT(won, kInScene) << Problems(r);
  EXPECT_EQ(Count(events, "sound_start", win), 1);
  ASSERT_LT(static_cast<size_t>(won + 5), r.mTrace.size());
  EXPECT_TRUE(Drawn(r.mTrace[static_cast<size_t>(won + 5)], p.mMark));
  EXPECT_FALSE(Drawn(r.mTrace[kInScene], p.mMark));
  ExpectSealInItsCorner(feedback::FrameOf(r, won + 30), p.mMark);
  // After the win the scene stays a moment, then the hall comes back.
  const int out = FrameOf(events, "episod_mode", "back_fade_out", won);
  EXPECT_GT(out, won + 100);
  EXPECT_GT(LastFrameDrawing(r, "S_Door_exit"), out + 60);
  ExpectDoorMarked(r, p.mBack, false);
  const SUserInfo user = Profile(r);
  ExpectFinished(user, p.mId);
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Hall.xml");
}

void ExpectWrongMoveThenSkip(const SPuzzle& p) {
  const std::string win = std::string(p.mBack) + "_win";
  const SScenarioResult r = Play(ToScene(p.mBack) + p.mWrong + kSkip + "wait 100\nclose\n");
  const std::vector<SEvent> events = Events(r);
  if (p.mStill) {
    double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    ASSERT_TRUE(MeshCentre(r.mTrace[kInScene], p.mStill, x0, z0)) << Problems(r);
    ASSERT_TRUE(MeshCentre(r.mTrace[kInScene + 60], p.mStill, x1, z1));
    EXPECT_NEAR(x0, x1, 0.5);
    EXPECT_NEAR(z0, z1, 0.5);
  }
  // Nothing is won before the skip button is ready, a minute into the scene.
  const int skipReady = kInScene + 3600;
  const int won = FrameOf(events, "sound_start", win);
  EXPECT_TRUE(won < 0 || won > skipReady) << won;
  for (int f = kInScene; f < skipReady && f < static_cast<int>(r.mTrace.size()); ++f) {
    ASSERT_FALSE(Drawn(r.mTrace[static_cast<size_t>(f)], p.mMark)) << f;
  }
  // The skip ends the puzzle (some puzzles show their solution and complete): it goes into the finished list
  // and the hall comes back.
  EXPECT_LE(Count(events, "sound_start", win), 1);
  const int out = FrameOf(events, "episod_mode", "back_fade_out", skipReady);
  EXPECT_GT(out, 0) << Problems(r);
  EXPECT_GT(LastFrameDrawing(r, "S_Door_exit"), out + 60);
  ExpectDoorMarked(r, p.mBack, true);
  const SUserInfo user = Profile(r);
  ExpectFinished(user, p.mId);
  EXPECT_EQ(user.mEpisodeState.mBackName, L"Back_Hall.xml");
}

}  // namespace hall
