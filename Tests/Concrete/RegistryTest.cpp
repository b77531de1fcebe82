// The registry: a back's file name, in any letter case, makes its concrete class; any other name the plain
// base class of the story's factory.
#include <memory>
#include <typeinfo>

#include "ConcretePlay.h"
#include "Levels/Level_25_MG13.h"
#include "Levels/Region_10_1.h"
#include "Levels/Region_10_1nardi.h"

namespace concretetest {
namespace {

TEST(ConcreteRegistry, ABackNameInAnyCaseMakesItsClassAndOtherNamesThePlainBase) {
  scenetest::SEngine engine;
  gGameCore = engine.core.get();
  struct SCase {
    const wchar_t* mFile;
    bool mConcrete;
  } cases[] = {{L"Back_25_MG13.xml", true}, {L"BACK_25_mg13.XML", true}, {L"Back_25_MG13", false},
               {L"Back_Demo.xml", false}, {L"", false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << qivcore::ToUtf8(c.mFile));
    std::unique_ptr<CBaseLevel> level(CreateLevel(c.mFile));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(dynamic_cast<CLevel_25_MG13*>(level.get()) != nullptr, c.mConcrete);
    if (!c.mConcrete) {
      EXPECT_EQ(typeid(*level), typeid(CBaseLevel));
    }
    EXPECT_EQ(HasConcreteScene(c.mFile), c.mConcrete);
  }
  std::unique_ptr<CBaseRegion> region(CreateRegion(L"Back_Unknown_reg_1.xml"));
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(typeid(*region), typeid(CBaseRegion));
  // The two close names of back 10's close-ups make their two classes.
  std::unique_ptr<CBaseRegion> mouth(CreateRegion(L"Back_10_1_reg_1.xml"));
  std::unique_ptr<CBaseRegion> board(CreateRegion(L"back_10_REG_1.xml"));
  EXPECT_NE(dynamic_cast<CRegion_10_1*>(mouth.get()), nullptr);
  EXPECT_NE(dynamic_cast<CRegion_10_1nardi*>(board.get()), nullptr);
  gGameCore = nullptr;
}

}  // namespace
}  // namespace concretetest
