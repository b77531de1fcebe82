// The scene's saved-state accessors: which record a name addresses, where a region's state lives, what the
// getters leave alone, the position taken from the object, and bad indexes.
#include <gtest/gtest.h>

#include "SceneTestBack.h"
#include "SceneEngine.h"

using scenetest::CTestBack;

namespace {

class SaveState : public ::testing::Test {
 protected:
  void SetUp() override {
    scenetest::LogFile();
    gUser = SUserInfo();
    back.AddRecord(L"x");           // 0: model "x"
    back.AddRecord(L"", L"x");      // 1: click zone "x" as well
    back.AddRecord(L"", L"zone");   // 2: a click zone only
    back.AddRecord(L"bare");        // 3: neither object nor zone
  }
  CTestBack back;
};

TEST_F(SaveState, ANameAddressesTheModelBeforeTheClickZone) {
  back.SetSaveVisible(L"x", 0);
  back.SetSaveState(L"zone", 5);
  int v = -1;
  EXPECT_TRUE(gUser.GetBackVisible(L"test", L"x", L"", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(back.GetSaveState(2, &v));
  EXPECT_EQ(v, 5);
  ASSERT_EQ(back.GetSaveInfo().GetObjs().size(), 2u);
  EXPECT_EQ(back.GetSaveInfo().GetObjs()[1].mName, L"zone");  // named after the zone without a model name
}

TEST_F(SaveState, GettersLeaveTheOutValueAloneUnlessTheValueWasStored) {
  int v = 42;
  EXPECT_FALSE(back.GetSaveVisible(L"x", &v));  // no entry
  EXPECT_EQ(v, 42);
  back.SetSaveMark(L"x", 1);
  EXPECT_TRUE(back.GetSaveVisible(L"x", &v));  // an entry, but no Visible in it
  EXPECT_EQ(v, 42);
  EXPECT_FALSE(back.GetSaveVisible(L"unknown", &v));
  back.ClearSaveMark(L"x");
  EXPECT_FALSE(back.HasSaveObj(L"x"));  // an entry with nothing left goes
}

TEST_F(SaveState, APositionWithoutValueComesFromTheObjectOrZoneOrIsZero) {
  auto* model = back.AttachModel(0);
  model->SetPosition3D({1, 2, 3});
  back.SetSavePosition(L"x");
  back.SetSavePosition(3);
  qivmath::Vec3 p{9, 9, 9};
  ASSERT_TRUE(back.GetSavePosition(L"x", &p));
  EXPECT_FLOAT_EQ(p.z, 3);
  ASSERT_TRUE(back.GetSavePosition(L"bare", &p));
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.z, 0);
}

TEST_F(SaveState, IndexesThatNameNoRecordAreIgnored) {
  int v = 7;
  back.SetSaveVisible(-1, 1);
  back.SetSaveVisible(4, 1);
  back.ClearSaveVisible(99);
  back.DeleteSaveObj(-3);
  EXPECT_FALSE(back.GetSaveVisible(4, &v));
  EXPECT_FALSE(back.HasSaveObj(100));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(back.HasSaveInfo());
}

TEST_F(SaveState, ARegionKeepsItsStateInItsLevelsRecord) {
  CTestBack level(L"level");
  CTestBack region(L"region");
  region.AddRecord(L"lid");
  region.Init(nullptr, &level);
  region.SetSaveVisible(L"lid", 0);
  EXPECT_TRUE(gUser.HasChildBackSaveInfo(L"level", L"region"));
  EXPECT_FALSE(gUser.HasBackSaveInfo(L"region"));
  int v = 1;
  EXPECT_TRUE(gUser.GetChildBackVisible(L"level", L"region", L"lid", L"", v));
  EXPECT_EQ(v, 0);
  region.ClearSave();  // only a record under the region's own name would go
  EXPECT_TRUE(region.HasSaveInfo());

  // A level with a record but no list for a region: a query creates the empty list.
  CTestBack other(L"other");
  other.AddRecord(L"lid");
  other.Init(nullptr, &level);
  EXPECT_FALSE(other.HasSaveInfo());
  EXPECT_FALSE(other.GetSaveVisible(L"lid", &v));
  EXPECT_TRUE(other.HasSaveInfo());
}

TEST_F(SaveState, RecordsNamedByTheSavedEntriesAreRestored) {
  back.AttachModel(0);
  back.SetSaveVisible(L"x", 0);
  back.SetSaveTriVisible(L"zone", 1);
  back.SetSaveUpdate(L"x", 0);
  const qivmath::Vec3 p{5, 6, 7};
  back.SetSavePosition(L"x", &p);
  back.SetSaveMark(L"bare", 1);
  back.ResetObjects();
  back.RestoreObjects();
  const auto& r = back.GetObjects();
  EXPECT_EQ(r[0].mVisible, 0);
  EXPECT_EQ(r[0].mUpdate, 0);
  EXPECT_EQ(r[2].mTriangleVisible, 1);
  EXPECT_EQ(r[3].mMark, 1);
  EXPECT_FLOAT_EQ(dynamic_cast<qivgame::CBaseGeometryObject*>(r[0].mObject)->GetPosition3D().y, 6);
}

}  // namespace
