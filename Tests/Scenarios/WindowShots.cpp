// Screenshots of the real window judged by their pixels, with the trace of the same run.
#include "WindowShots.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

namespace shots {
namespace {

// A pixel stands out when its three channels differ from the band's mean colour by more than this together.
constexpr int kFar = 90;
// An object stands out when at least this share of its rectangle's pixels do.
constexpr double kLeastStandout = 0.15;

// Takes one point, edges included. ExpectPainted passes an object's centre, so a form that covers
// only a corner does not hide the object.
bool Overlaps(const SRect& a, double x, double y) { return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1; }

// The forms that stand over a scene and hide what lies under them: a tutorial's hint box, the menus'
// questions.
bool Covers(const SDrawn& d) { return d.mFile == "HintMenu.qivm" || d.mFile == "Menus.qivm"; }

// Level is tried before Regions, so a scene present in both comes from Level; empty when neither
// holds it.
std::string SceneFolder(const std::string& scene) {
  for (const char* folder : {"Level", "Regions"}) {
    if (std::filesystem::exists(std::string(QIV_GAME_DIR) + "/Data/" + folder + "/" + scene + ".xml")) return folder;
  }
  return {};
}

}  // namespace

// Counts every second pixel of every second row in 4096 bins and gives the fullest bin's share. An
// empty picture gives 1.0, so it counts as all one colour.
double LargestColourShare(const SScreenshot& shot) {
  std::array<int, 4096> count{};
  int total = 0;
  for (int y = 0; y < shot.height; y += 2) {
    for (int x = 0; x < shot.width; x += 2) {
      const unsigned char* c = shot.Pixel(x, y);
      // The top four bits of each channel make the bin, so near shades fall together: (200, 100,
      // 50) gives 12, 6, 3, which is bin 3171.
      ++count[static_cast<size_t>((c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4))];
      ++total;
    }
  }
  return total ? static_cast<double>(*std::max_element(count.begin(), count.end())) / total : 1.0;
}

// The share, 0 to 1, of the rectangle's pixels that differ from the mean colour of the band around
// it, or -1 when that cannot be judged. Callers must test for the negative value before comparing.
double Standout(const SScreenshot& shot, const SRect& rect) {
  const int x0 = std::max(0, static_cast<int>(std::lround(rect.x0)));
  const int y0 = std::max(0, static_cast<int>(std::lround(rect.y0)));
  const int x1 = std::min(shot.width, static_cast<int>(std::lround(rect.x1)));
  const int y1 = std::min(shot.height, static_cast<int>(std::lround(rect.y1)));
  const double whole = (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
  // Refuses what the picture's edge cuts to under four pixels or under half its area: of a 100 by
  // 40 rectangle, 49 visible columns give 1960, less than 2000. It also keeps the final division
  // from a zero count.
  if (x1 - x0 < 4 || y1 - y0 < 4 || (x1 - x0) * (y1 - y0) < whole / 2) return -1;
  // The band around it: a third of its size wide, at least a few pixels.
  const int band = std::max(6, static_cast<int>(0.35 * std::max(x1 - x0, y1 - y0)));
  double sum[3] = {};
  int n = 0;
  for (int y = std::max(0, y0 - band); y < std::min(shot.height, y1 + band); y += 2) {
    for (int x = std::max(0, x0 - band); x < std::min(shot.width, x1 + band); x += 2) {
      // The object's own pixels stay out of the mean, or a large object would pull the mean toward
      // its own colour and seem to blend in.
      if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
      const unsigned char* c = shot.Pixel(x, y);
      for (int k = 0; k < 3; ++k) sum[k] += c[k];
      ++n;
    }
  }
  if (n == 0) return -1;
  int far = 0, inside = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const unsigned char* c = shot.Pixel(x, y);
      double d = 0;
      // The three differences are added: against a mean of (100, 100, 100) the pixel (140, 130,
      // 120) gives exactly 90 and does not count, while (141, 130, 120) does.
      for (int k = 0; k < 3; ++k) d += std::abs(c[k] - sum[k] / n);
      far += d > kFar ? 1 : 0;
      ++inside;
    }
  }
  return static_cast<double>(far) / inside;
}

// Only objects with both attributes count, taken from the first RenderObject element. A file that
// fails to load gives an empty list, which leaves ExpectPainted nothing to judge.
std::vector<std::string> ClickableObjects(const std::string& sceneFile) {
  std::vector<std::string> out;
  TiXmlDocument doc;
  if (!doc.LoadFile(sceneFile.c_str()) || !doc.RootElement()) return out;
  const TiXmlElement* objects = doc.RootElement()->FirstChildElement("RenderObject");
  for (const TiXmlElement* e = objects ? objects->FirstChildElement("Object") : nullptr; e; e = e->NextSiblingElement("Object")) {
    if (e->Attribute("NameModel") && e->Attribute("TriangleModel")) out.emplace_back(e->Attribute("NameModel"));
  }
  return out;
}

// Parsing is told not to throw, so a malformed line gives no draws. Missing fields take defaults:
// empty names, full alpha, and the rectangle left as SDrawn sets it.
std::vector<SDrawn> Draws(const std::string& traceLine) {
  std::vector<SDrawn> out;
  const nlohmann::json frame = nlohmann::json::parse(traceLine, nullptr, false);
  if (frame.is_discarded()) return out;
  for (const auto& d : frame.value("draws", nlohmann::json::array())) {
    SDrawn drawn;
    drawn.mKind = d.value("kind", "");
    drawn.mName = d.value("name", "");
    drawn.mFile = d.value("file", "");
    drawn.mAlpha = d.value("alpha", 1.0);
    const auto rect = d.value("rect", nlohmann::json::array());
    if (rect.size() == 4) drawn.mRect = {rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>()};
    out.push_back(std::move(drawn));
  }
  return out;
}

// Adds up the frames each command takes: a wait its number, a click or key two, anything else one.
// A screenshot is noted before its own frame is added, so "wait 10", a click and a screenshot give
// frame 12.
std::vector<int> ScreenshotFrames(const std::string& script) {
  std::vector<int> out;
  int frame = 0;
  std::istringstream in(script);
  for (std::string word, rest; in >> word && std::getline(in, rest);) {
    if (word == "wait") frame += std::atoi(rest.c_str());
    else if (word == "click" || word == "rclick" || word == "key") frame += 2;
    else {
      if (word == "screenshot") out.push_back(frame);
      ++frame;
    }
  }
  return out;
}

// With the variable set, the pictures go to a lasting folder under it, where a later run with the
// same tag finds the earlier files; otherwise to a temporary one.
std::string ShotFolder(const std::string& tag) {
  const char* keep = std::getenv("QIV_WINDOW_SHOTS");
  if (!keep || !*keep) return MakeTempFolder(tag);
  const std::string folder = std::string(keep) + "/" + tag;
  std::filesystem::create_directories(folder);
  return folder;
}

SScenario WindowRun(const std::string& script) {
  SScenario s = RealWindowScenario(script, {});
  // Replaces the wrapper's last argument, so RealWindowScenario must keep the screen setting at
  // the end.
  s.mWrapper.back() = "-screen 0 " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
  s.mTrace = true;
  s.mTimeoutSeconds = 900;
  return s;
}

// The result points into r.mTrace, so r must outlive it unchanged; null when none of the three
// frames draws the file.
const std::string* FrameDrawing(const SScenarioResult& r, int frame, const std::string& modelFile) {
  // The trace's lines by their frame numbers: the picture saved is the one drawn just before the command's
  // frame, or in it.
  for (int want : {frame - 1, frame, frame + 1}) {
    for (const std::string& line : r.mTrace) {
      // The prefix is nine characters long, and atoi reads the number after it up to the first
      // non-digit.
      if (line.compare(0, 9, "{\"frame\":") != 0 || std::atoi(line.c_str() + 9) != want) continue;
      for (const SDrawn& d : Draws(line)) {
        if (d.mFile == modelFile) return &line;
      }
    }
  }
  return nullptr;
}

namespace {
// The model files the trace line of a frame draws, for a failure's message.
std::string FilesDrawn(const SScenarioResult& r, int frame) {
  std::string out;
  for (const std::string& line : r.mTrace) {
    if (line.compare(0, 9, "{\"frame\":") != 0 || std::atoi(line.c_str() + 9) != frame) continue;
    for (const SDrawn& d : Draws(line)) {
      if (!d.mFile.empty() && out.find(" " + d.mFile) == std::string::npos) out += " " + d.mFile;
    }
    return out;
  }
  return " no trace line of that frame (the trace has " + std::to_string(r.mTrace.size()) + ")";
}
}  // namespace

// Returns how many objects were really judged. Hidden, faint or cut-off ones are skipped without a
// failure, so a result of 0 can come with no object having been checked.
int ExpectPainted(const std::string& modelFile, const std::vector<std::string>& objects, const std::string& shotFile,
                  const SScenarioResult& r, int frame) {
  SScreenshot shot;
  EXPECT_TRUE(shot.Load(shotFile)) << "no screenshot " << shotFile;
  const std::string* line = FrameDrawing(r, frame, modelFile);
  EXPECT_NE(line, nullptr) << "the screenshot at frame " << frame << " does not show " << modelFile << " but"
                           << FilesDrawn(r, frame);
  // The EXPECT checks above do not stop the function, so this keeps a missing picture or line from
  // being used below.
  if (shot.rgb.empty() || !line) return 0;
  EXPECT_LE(LargestColourShare(shot), 0.5) << "more than half the picture is one colour";

  const std::vector<SDrawn> draws = Draws(*line);
  std::string weak;
  int judged = 0;
  for (const std::string& name : objects) {
    const auto it = std::find_if(draws.begin(), draws.end(), [&](const SDrawn& d) {
      return d.mKind == "mesh" && d.mName == name && d.mFile == modelFile && d.mAlpha >= 0.5;
    });
    if (it == draws.end()) continue;  // not shown at this moment
    const double cx = (it->mRect.x0 + it->mRect.x1) / 2, cy = (it->mRect.y0 + it->mRect.y1) / 2;
    // An object whose centre lies under a form would be measured by the form's pixels. A form at
    // alpha 0.2 or less is taken as not hiding it.
    const bool underForm = std::any_of(draws.begin(), draws.end(), [&](const SDrawn& d) {
      return Covers(d) && d.mAlpha > 0.2 && Overlaps(d.mRect, cx, cy);
    });
    if (underForm) continue;
    const double standout = Standout(shot, it->mRect);
    if (standout < 0) continue;
    ++judged;
    // Weak objects are gathered so that one failure names them all, each with its share cut to two
    // decimals, such as 0.12.
    if (standout < kLeastStandout) weak += " " + name + " (" + std::to_string(standout).substr(0, 4) + ")";
  }
  EXPECT_TRUE(weak.empty()) << "objects that do not stand out from what lies around them:" << weak;
  return judged;
}

int ExpectScenePainted(const std::string& scene, const std::string& shotFile, const SScenarioResult& r, int frame) {
  SCOPED_TRACE(scene);
  const std::string folder = SceneFolder(scene);
  EXPECT_FALSE(folder.empty()) << "no scene file";
  if (folder.empty()) return 0;
  // The model name is built with backslashes because it is compared with the trace's file names as
  // whole strings; the scene's XML is opened by an ordinary path.
  return ExpectPainted("Data\\" + folder + "\\" + scene + ".qivm",
                       ClickableObjects(std::string(QIV_GAME_DIR) + "/Data/" + folder + "/" + scene + ".xml"), shotFile, r,
                       frame);
}

}  // namespace shots
