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
bool Drawn(const std::string& frame, const std::string& mesh);
// The centre, in pixels, of a mesh drawn in the frame; false when it is not drawn.
bool MeshCentre(const std::string& frame, const std::string& mesh, double& x, double& y);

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

}  // namespace hall
