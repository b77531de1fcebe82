// Screenshots of the real window judged as a player sees them: a scene is not more than half one colour, and
// each object the player clicks (a record of the scene file with a click zone) stands out from what lies
// around it. The trace of the same run says where each object was drawn; at 1024 x 768 its rectangles are the
// screenshot's pixels.
#pragma once
#include <string>
#include <vector>

#include "ScenarioRunner.h"
#include "Screenshot.h"

namespace shots {

// The screen the window runs use: a 4:3 screen the 1024 x 768 scene fills, so that the trace's rectangles are
// the screenshot's pixels.
inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 768;

struct SRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The share of the picture's pixels that fall in its most common colour (16 levels a channel).
double LargestColourShare(const SScreenshot& shot);
// The share of the pixels inside the rectangle whose colour lies far from the mean colour of a band around
// it; -1 when too little of the rectangle is on the screen to judge.
double Standout(const SScreenshot& shot, const SRect& rect);

// A scene's clickable objects: the records of its scene file that have a click zone and a model.
std::vector<std::string> ClickableObjects(const std::string& sceneFile);

struct SDrawn {
  std::string mKind, mName, mFile;
  SRect mRect;
  double mAlpha = 1;
};
std::vector<SDrawn> Draws(const std::string& traceLine);

// The frame at which each "screenshot" line of a script runs, in order: the script player takes a "wait N"
// for N frames, a click or a key for two (the button or key goes up the frame after) and any other command
// for one.
std::vector<int> ScreenshotFrames(const std::string& script);

// The folder the screenshots go to: QIV_WINDOW_SHOTS names one to keep them in (to look at them), else a
// temporary folder.
std::string ShotFolder(const std::string& tag);

// The run's settings for a real window on the 4:3 screen.
SScenario WindowRun(const std::string& script);

// A screenshot taken by the script at frame `frame` of the run: the trace line that drew the picture (the
// frame before, or the frame itself) is the one that draws the scene's model file.
const std::string* FrameDrawing(const SScenarioResult& r, int frame, const std::string& modelFile);

// The checks of a screenshot taken at `frame`: the trace line of that picture draws `modelFile` (as the trace
// names it); not more than half the picture is one colour; each of `objects` drawn from that file, where no form
// (a hint box, a question) lies over it, stands out from what lies around it. Returns how many were judged.
int ExpectPainted(const std::string& modelFile, const std::vector<std::string>& objects, const std::string& shotFile,
                  const SScenarioResult& r, int frame);
// The same for a scene: `scene` names its scene file (Data/Level or Data/Regions), its clickable objects are
// judged.
int ExpectScenePainted(const std::string& scene, const std::string& shotFile, const SScenarioResult& r, int frame);

}  // namespace shots
