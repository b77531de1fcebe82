// The factories make the classes of the segment rings, the raking, the symbols, the sockets, the cube blocks,
// the disc swap, the chip sorting and the pool from their back files' names, in any letter case.
#include <gtest/gtest.h>

#include <memory>

#include "Levels/ConcreteScene.h"
#include "Levels/Level_36_Hog.h"
#include "Levels/Level_38_MG.h"
#include "Levels/Level_38_MG22.h"
#include "Levels/Level_39_MG24.h"
#include "Levels/Level_40_MG25.h"
#include "Levels/Level_44MG4.h"
#include "Levels/Level_47_MG.h"
#include "Levels/Region_40_1.h"

namespace {

template <typename T>
bool Makes(const wchar_t* file) {
  std::unique_ptr<CBaseLevel> level(CreateConcreteLevel(file));
  return dynamic_cast<T*>(level.get()) != nullptr;
}

TEST(ThirdSetRegistry, EachBackFileMakesItsClass) {
  EXPECT_TRUE(Makes<CLevel_47_MG>(L"Back_47_MG.xml"));
  EXPECT_TRUE(Makes<CLevel_38_MG>(L"BACK_38_MG.XML"));
  EXPECT_TRUE(Makes<CLevel_40_MG25>(L"Back_40_MG25.xml"));
  EXPECT_TRUE(Makes<CLevel_39_MG24>(L"back_39_mg24.xml"));
  EXPECT_TRUE(Makes<CLevel_44MG4>(L"Back_44MG4.xml"));
  EXPECT_TRUE(Makes<CLevel_38_MG22>(L"Back_38_MG22.xml"));
  EXPECT_TRUE(Makes<CLevel_36_Hog>(L"Back_36_Hog.xml"));
  std::unique_ptr<CBaseRegion> region(CreateConcreteRegion(L"Back_40_reg_1.xml"));
  EXPECT_NE(dynamic_cast<CRegion_40_1*>(region.get()), nullptr);
}

}  // namespace
