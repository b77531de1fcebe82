// After a language change the story logic reads its scenes' texts again: every level's form and those of
// the close-ups bound to it, the close-ups no level has bound yet, and every mini-game frame's buttons form.
#include <gtest/gtest.h>

#include "Levels/BaseLevel.h"
#include "Levels/BaseRegion.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "SceneEngine.h"
#include "Services.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GUIForm.h"
#include "qivgame/TextManager.h"

namespace scenetest {
namespace {

// A scene whose form's keyed label can be read.
template <typename TBase>
class CTextsScene : public TBase {
 public:
  explicit CTextsScene(qivgame::CGameCore* core) : TBase(core) {}
  std::wstring Word() const {
    auto* label = dynamic_cast<qivgame::CGUILabel*>(this->mForm->GetChild(L"LWord"));
    return label ? label->GetText() : L"(none)";
  }
};

class CTextsFrame : public CBaseMiniGame {
 public:
  using CBaseMiniGame::CBaseMiniGame;
  std::wstring Word() const {
    auto* label = dynamic_cast<qivgame::CGUILabel*>(GetForm() ? GetForm()->GetChild(L"LWord") : nullptr);
    return label ? label->GetText() : L"(none)";
  }
};

std::string Texts(const char* level, const char* region, const char* loose, const char* frame) {
  return std::string("<Texts><Section Name=\"k_game_text\"><Text Key=\"t_level\">") + level +
         "</Text><Text Key=\"t_region\">" + region + "</Text><Text Key=\"t_loose\">" + loose +
         "</Text><Text Key=\"t_frame\">" + frame + "</Text></Section></Texts>";
}

TEST(TextsReload, ALanguageChangeReachesEveryLevelItsCloseUpsTheUnboundCloseUpsAndTheFrames) {
  SEngine engine(QIV_SOURCE_DIR "/Game");
  engine.files->InsertPath(qivcore::FromUtf8(QIV_TEST_DATA_DIR), 0, qivfile::FK_ALL);
  engine.files->InsertPath(qivcore::FromUtf8(QIV_SOURCE_DIR "/Game/Data/Models"), 0, qivfile::FK_MODELS);
  qivgame::CTextManager* texts = engine.core->GetTextManager();
  ASSERT_TRUE(texts->LoadFromText(Texts("Door", "Lock", "Key", "Skip"), L"en"));
  qivgame::CTextManager* kept = gTextManager;

  CTextsScene<CBaseLevel> level(engine.core.get());
  CTextsScene<CBaseRegion> region(engine.core.get()), loose(engine.core.get());
  CTextsFrame frame(engine.core.get());
  const struct {
    CBaseBack* back;
    const wchar_t* file;
  } scenes[] = {{&level, L"texts_level.xml"}, {&region, L"texts_region.xml"}, {&loose, L"texts_loose.xml"}};
  for (const auto& s : scenes) {
    ASSERT_EQ(s.back->LoadBack(s.file), 1);
    s.back->SetName(s.file);
    ASSERT_EQ(s.back->Load(0), 1);
  }
  frame.LoadFrame(L"texts_frame_form.xml");
  CLogic logic;
  // The logic deletes what the lists hold: the test's scenes are its own, so the lists are emptied first.
  struct SRestore {
    qivgame::CTextManager* mTexts;
    ~SRestore() {
      gLevels.clear();
      gRegions.clear();
      gMiniGames.clear();
      gLogic = nullptr;
      gTextManager = mTexts;
    }
  } restore{kept};
  gLogic = &logic;
  gTextManager = texts;
  gLevels = {&level};
  gRegions = {&region, &loose};
  gMiniGames = {&frame};
  gUser.mEpisodeState.mBackCounters[L"texts_level.xml"].mRegionEnd[L"texts_region.xml"] = 1;
  CBaseEpisod episod;
  EXPECT_EQ(level.Init(&episod, nullptr), 1);
  EXPECT_EQ(level.FindRegion(L"texts_region.xml"), &region);
  EXPECT_EQ(level.Word(), L"Door");
  EXPECT_EQ(region.Word(), L"Lock");
  EXPECT_EQ(frame.Word(), L"Skip");

  ASSERT_TRUE(texts->LoadFromText(Texts("Tür", "Schloss", "Schlüssel", "Überspringen"), L"de"));
  logic.ReLoadTexts();
  EXPECT_EQ(level.Word(), L"Tür");
  EXPECT_EQ(region.Word(), L"Schloss");
  EXPECT_EQ(loose.Word(), L"Schlüssel");
  EXPECT_EQ(frame.Word(), L"Überspringen");
}

}  // namespace
}  // namespace scenetest
