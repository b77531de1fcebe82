// Saved object states: one object's record, the per-scene list, the scene record with its regions and the
// profile's per-scene accessors.
#include <gtest/gtest.h>

#include "Profiles/UserInfo.h"

TEST(ObjSaveInfo, StoresFlagsAsOneAndStateAsFourBits) {
  SObjSaveInfo o;
  o.SetVisible(5);
  o.SetState(17);
  int v = -1, s = -1;
  EXPECT_TRUE(o.GetVisible(v));
  EXPECT_TRUE(o.GetState(s));
  EXPECT_EQ(v, 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(o.mMask, OSM_VISIBLE | OSM_STATE);
  o.SetState(0xF);
  o.SetMark(1);
  EXPECT_EQ(o.mBits, 0xF0000021u);
}

TEST(ObjSaveInfo, ClearsResetValueAndPresenceBit) {
  // Every clear leaves the record as if the value had never been set.
  SObjSaveInfo o;
  o.SetVisible(1);
  o.SetTriVisible(1);
  o.SetUpdate(1);
  o.SetRender2D(1);
  o.SetTopRender(1);
  o.SetMark(1);
  o.SetState(9);
  o.SetInt(-7);
  o.SetFloat(2.5f);
  o.SetPosition(1, 2, 3);
  o.ClearVisible();
  o.ClearTriVisible();
  o.ClearUpdate();
  o.ClearRender2D();
  o.ClearTopRender();
  o.ClearMark();
  o.ClearState();
  o.ClearInt();
  o.ClearFloat();
  o.ClearPosition();
  EXPECT_EQ(o, SObjSaveInfo());
  int i = 99;
  EXPECT_FALSE(o.GetInt(i));
  EXPECT_EQ(i, 99);
}

TEST(BaseSaveInfo, FirstEntryMatchingEitherNameWins) {
  SBaseSaveInfo list;
  list.SetVisible(L"a", nullptr, 1);
  list.SetVisible(L"b", nullptr, 0);
  SObjSaveInfo* found = nullptr;
  ASSERT_TRUE(list.FindObj(L"b", L"a", found, false));
  EXPECT_EQ(found->mName, L"a");
}

TEST(BaseSaveInfo, CreatesUnderTheAlternateNameOrNotAtAll) {
  SBaseSaveInfo list;
  EXPECT_TRUE(list.SetVisible(nullptr, L"tri", 1));
  ASSERT_EQ(list.GetObjs().size(), 1u);
  EXPECT_EQ(list.GetObjs()[0].mName, L"tri");
  EXPECT_FALSE(list.SetVisible(L"", L"", 1));
  EXPECT_FALSE(list.SetVisible(nullptr, nullptr, 1));
  EXPECT_EQ(list.GetObjs().size(), 1u);
  // An empty name is still compared: it matches only an entry with an empty name.
  EXPECT_FALSE(list.HasObj(L"", nullptr));

  // GetObj and PutObj look at the entry's own name only.
  SObjSaveInfo probe;
  probe.mName = L"tri";
  EXPECT_TRUE(list.GetObj(probe));
  probe.mName = L"other";
  EXPECT_FALSE(list.GetObj(probe));
}

TEST(BaseSaveInfo, ClearOfTheLastValueErasesTheEntry) {
  SBaseSaveInfo list;
  list.SetVisible(L"a", nullptr, 1);
  list.SetInt(L"a", nullptr, 4);
  list.SetVisible(L"b", nullptr, 1);
  list.ClearVisible(L"a", nullptr);
  ASSERT_EQ(list.GetObjs().size(), 2u);
  list.ClearInt(L"a", nullptr);
  ASSERT_EQ(list.GetObjs().size(), 1u);
  EXPECT_EQ(list.GetObjs()[0].mName, L"b");

  // A put of an empty mask keeps an entry with mask 0 until any clear.
  SObjSaveInfo empty;
  empty.mName = L"c";
  EXPECT_FALSE(list.PutObj(empty));
  EXPECT_TRUE(list.HasObj(L"c", nullptr));
  list.ClearFloat(L"c", nullptr);
  EXPECT_FALSE(list.HasObj(L"c", nullptr));
}

TEST(BaseSaveInfo, GetterReportsTheEntryButWritesOnlyASavedValue) {
  SBaseSaveInfo list;
  list.SetVisible(L"a", nullptr, 1);
  int value = 42;
  EXPECT_TRUE(list.GetInt(L"a", nullptr, value));
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(list.GetInt(L"missing", nullptr, value));
  qivmath::Vec3 where{7, 7, 7};
  EXPECT_TRUE(list.GetPosition(L"a", nullptr, &where));
  EXPECT_EQ(where, qivmath::Vec3(7, 7, 7));
  EXPECT_FALSE(list.SetPosition(L"a", nullptr, nullptr));
}

TEST(UserInfoBackAccessors, QueriesCreateNothingWithoutARecord) {
  SUserInfo u;
  int v = 0;
  EXPECT_FALSE(u.GetBackVisible(L"Back_01", L"door", nullptr, v));
  EXPECT_FALSE(u.GetChildBackState(L"Back_01", L"Region_1", L"door", nullptr, v));
  u.ClearBackMark(L"Back_01", L"door", nullptr);
  EXPECT_FALSE(u.HasBackSaveInfo(L"Back_01"));
  EXPECT_TRUE(u.mBackSaveInfos.empty());

  EXPECT_TRUE(u.SetBackVisible(L"Back_01", L"door", nullptr, 1));
  EXPECT_TRUE(u.HasBackObj(L"Back_01", nullptr, L"door"));
  EXPECT_FALSE(u.HasBackSaveInfo(L"back_01"));  // scene names compare exactly
}

TEST(UserInfoBackAccessors, ChildQueryInsideARecordLeavesAnEmptyRegionList) {
  SUserInfo u;
  u.SetBackVisible(L"Back_01", L"door", nullptr, 1);
  int state = 3;
  EXPECT_FALSE(u.GetChildBackState(L"Back_01", L"Region_1", L"safe", nullptr, state));
  EXPECT_EQ(state, 3);
  EXPECT_TRUE(u.HasChildBackSaveInfo(L"Back_01", L"Region_1"));
  u.DeleteChildBackSaveInfo(L"Back_01", L"Region_1");
  EXPECT_FALSE(u.HasChildBackSaveInfo(L"Back_01", L"Region_1"));

  EXPECT_TRUE(u.SetChildBackInt(L"Back_02", L"Region_2", L"safe", nullptr, 8));
  int i = 0;
  EXPECT_TRUE(u.GetChildBackInt(L"Back_02", L"Region_2", L"safe", nullptr, i));
  EXPECT_EQ(i, 8);
  EXPECT_FALSE(u.mBackSaveInfos.at(L"Back_02").mOwn.HasObj(L"safe", nullptr));
}

TEST(UserInfoBackAccessors, RecordsEmptiedByClearsStayUntilDeleted) {
  SUserInfo u;
  u.SetBackMark(L"Back_01", L"door", nullptr, 1);
  u.ClearBackMark(L"Back_01", L"door", nullptr);
  EXPECT_TRUE(u.HasBackSaveInfo(L"Back_01"));
  EXPECT_FALSE(u.HasBackObj(L"Back_01", L"door", nullptr));
  // A delete on a scene without a record creates the record and reports nothing deleted.
  EXPECT_FALSE(u.DeleteBackObj(L"Back_09", L"door", nullptr));
  EXPECT_TRUE(u.HasBackSaveInfo(L"Back_09"));
  u.DeleteBackSaveInfo(L"Back_01");
  EXPECT_FALSE(u.HasBackSaveInfo(L"Back_01"));
}
