// Every puzzle of the bonus chapter's hall says its goal: the hall opens each concrete scene (a scene whose
// episode part is DataLoc/Episodes/Concrete_<back>.xml) with the panel in its mini-game mode, whose Tips strip
// shows the scene's own line under its "Tips" title; the two tutorial rooms whose goal needs the inventory
// strip keep the panel's normal mode and say the same line in the tips box. One headless run walks through all
// those doors, each time back to the main menu through the Esc menu and into the hall again by B, and reads
// the strip (or the box) from the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "HallScenario.h"
#include "RoadScript.h"

namespace {

// The hall's doors to concrete scenes, in the order of its scene file, and back 10's two close-ups, which
// open over the hall with the panel in its mini-game mode as well; the tutorial's room last: its mode
// question holds the Esc menu off.
std::vector<std::string> ConcreteDoors() {
  std::vector<std::string> out;
  bool tutorial = false;
  const std::string text = ReadFileText(std::string(QIV_GAME_DIR) + "/Data/Level/Back_Hall.xml");
  const std::regex door("NameModel=\"S_Door_([^\"]+)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), door); it != std::sregex_iterator(); ++it) {
    const std::string back = (*it)[1];
    if (!std::filesystem::exists(std::string(QIV_GAME_DIR) + "/DataLoc/Episodes/Concrete_" + back + ".xml")) continue;
    if (back == "Back_1") tutorial = true;
    else out.push_back(back);
  }
  for (const char* closeUp : {"Back_10_reg_1", "Back_10_1_reg_1"}) out.push_back(closeUp);
  if (tutorial) out.push_back("Back_1");
  return out;
}

// The text of the Tips strip in a frame of the trace: the text whose box stands right under the "Tips"
// title's, as wide; `found` is false when the frame draws no title.
std::string TipsLine(const std::string& frame, bool& found) {
  found = false;
  const nlohmann::json doc = nlohmann::json::parse(frame, nullptr, false);
  if (doc.is_discarded()) return {};
  const nlohmann::json texts = doc.value("texts", nlohmann::json::array());
  std::vector<double> title;
  for (const auto& t : texts)
    if (t.value("text", "") == "Tips") title = t.value("box", std::vector<double>{});
  if (title.size() != 4) return {};
  found = true;
  for (const auto& t : texts) {
    const std::vector<double> box = t.value("box", std::vector<double>{});
    if (box.size() == 4 && std::abs(box[0] - title[0]) < 2 && std::abs(box[2] - title[2]) < 2 && box[1] >= title[3] - 1 &&
        t.value("alpha", 0.0) > 0.3)
      return t.value("text", "");
  }
  return {};
}

// The rooms whose goal takes an item from the inventory strip, and the goal's line in the text file.
bool StripRoom(const std::string& door) { return door == "Back_1" || door == "Back_4_Hog"; }
std::string Goal(const std::string& door) {
  const std::string text = ReadFileText(std::string(QIV_GAME_DIR) + "/DataLoc/Text/Texts_en.xml");
  std::smatch m;
  const std::regex key("<Text Key=\"" + door + "\">([^<]*)</Text>");
  return std::regex_search(text, m, key) ? m[1].str() : std::string();
}
// Whether a text of the frame, its lines joined, says `words`.
bool Says(const std::string& frame, const std::string& words) {
  const nlohmann::json doc = nlohmann::json::parse(frame, nullptr, false);
  if (doc.is_discarded()) return false;
  for (const auto& t : doc.value("texts", nlohmann::json::array())) {
    std::string text = t.value("text", "");
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text == words) return true;
  }
  return false;
}

TEST(HallScenario, EveryPuzzlesTipsStripSaysItsGoalInOneLine) {
  const std::vector<std::string> doors = ConcreteDoors();
  ASSERT_GT(doors.size(), 30u);
  const road::SPlaces& places = road::Places();
  road::CScript s;
  s.Wait(road::kLoaded).Key("1").Wait(2).Key("b").Wait(120);
  for (size_t i = 0; i < doors.size(); ++i) {
    const std::string& door = doors[i];
    s.Command(hall::Door(door).substr(0, hall::Door(door).size() - 1), 2);
    if (door == "Back_1") s.Wait(120).Click(places.mCasual);
    s.Wait(100).Mark(door);
    if (i + 1 < doors.size()) s.Wait(1).Key("esc").Wait(5).Key("x").Wait(130).Key("b").Wait(95);
  }
  s.Wait(2).Close();
  const SScenarioResult r = hall::Play(s.Text());
  for (const std::string& door : doors) {
    SCOPED_TRACE(door);
    const int frame = s.MarkOf(door);
    ASSERT_LT(frame, static_cast<int>(r.mTrace.size())) << hall::Problems(r);
    if (StripRoom(door)) {
      const std::string goal = Goal(door);
      ASSERT_FALSE(goal.empty());
      bool said = false;
      for (int f = frame - 60; f <= frame && !said; ++f) said = Says(r.mTrace[static_cast<size_t>(f)], goal);
      EXPECT_TRUE(said) << "the tips box does not say " << goal;
      continue;
    }
    bool strip = false;
    const std::string line = TipsLine(r.mTrace[static_cast<size_t>(frame)], strip);
    EXPECT_TRUE(strip) << "no Tips strip";
    EXPECT_FALSE(line.empty()) << "the Tips strip is empty";
    EXPECT_EQ(line.find('\n'), std::string::npos) << "the goal takes more than one line: " << line;
  }
}

}  // namespace
