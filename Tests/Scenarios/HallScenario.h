// The bonus chapter's hall through the real program on the headless device: the script that walks a new
// player into the hall and through one of its doors, and the trace and profile readings the hall's scenarios
// check. Keys stand for the menu buttons: a digit makes "Player N", B starts the bonus chapter.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenarioRunner.h"

struct SUserInfo;

namespace hall {

// One event of the trace.
struct SEvent {
  int mFrame = 0;
  std::string mType, mName;
};
std::vector<SEvent> Events(const SScenarioResult& r);
// The frame of the first event of that type (and name, unless empty) at or after `from`; -1 when none.
int FrameOf(const std::vector<SEvent>& events, const std::string& type, const std::string& name = {}, int from = 0);
int Count(const std::vector<SEvent>& events, const std::string& type, const std::string& name);

// The names of the meshes drawn in a frame of the trace (the frame's line).
std::vector<std::string> Meshes(const std::string& frame);
bool Drawn(const std::string& frame, const std::string& mesh, const std::string& kind = "mesh");
// The centre, in pixels, of the first item of that kind and name drawn in the frame (a mesh unless told; a
// particle's name is its texture's path as the trace writes it); false when none is drawn.
bool MeshCentre(const std::string& frame, const std::string& mesh, double& x, double& y,
                const std::string& kind = "mesh");

// "click X Z" on the hall's door to the back (or "exit", or the mini-game frame's name); the doors stand as
// the hall's scene file lists them.
std::string Door(const std::string& back);
// A new player, the bonus chapter, the hall (its doors answer from frame 496 on), a click on the door and the
// wait until the scene takes clicks (about frame 600).
std::string ToScene(const std::string& back);
// The frame the scripts of ToScene reach the scene at: what follows it starts there.
constexpr int kInScene = 600;

SScenarioResult Play(const std::string& script, const std::string& home = {});
// "Player 1"'s profile as the game reads it from the run's save folder.
SUserInfo Profile(const SScenarioResult& r);
// The log's errors and warnings, one a line, for failure messages.
std::string Problems(const SScenarioResult& r);

// The skip button of the panel in its mini-game mode, ready once its first minute has passed.
inline constexpr const char* kSkip = "wait 3640\nclick 488 -338\nwait 200\n";
// A click at (x, z) and `frames` of wait.
std::string Click(double x, double z, int frames);
// A drag with the button held from (x, z) by (dx, dz), in steps of at most 10 units, then `frames` of wait.
std::string Drag(double x, double z, double dx, double dz, int frames);
// The last frame that draws the mesh; -1 when none does.
int LastFrameDrawing(const SScenarioResult& r, const std::string& mesh);

// A puzzle behind a door of the hall, with the moves that solve it from the scene's start.
struct SPuzzle {
  const char* mBack;
  const char* mId;    // the finished-list entry; empty for the puzzles that keep none
  const char* mMark;  // the sprite the completion shows
  std::string mWin;   // the moves that solve it, from the scene's start
  std::string mWrong; // one wrong move
  const char* mStill; // a sprite the wrong move leaves where it was (null: none to watch)
  std::string mMove;  // a first right move (empty: no half-solved visit is played)
  const char* mMoved; // a sprite it moves
};
inline void PrintTo(const SPuzzle& p, std::ostream* os) { *os << p.mBack; }
// The puzzle entered from the hall and played to its win: the "_win" sound once, the mark, the finished-list
// entry in the profile file, and the hall again a moment later.
void ExpectWonOnceAndBackInTheHall(const SPuzzle& p);
// A wrong move wins nothing; the skip, a minute in, ends the puzzle, records it and leads back to the hall.
void ExpectWrongMoveThenSkip(const SPuzzle& p);

}  // namespace hall
