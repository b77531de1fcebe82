// Loading a scene from its four files: record numbering and name indexes, Info groups, static models and
// click zones, object kinds, the form binding, path objects, the unload cycle, portals, and every message of
// the broken variants.
#include <gtest/gtest.h>

#include "Levels/BaseBack.h"
#include "Objects/KindMath.h"
#include "Objects/ObjectKinds.h"
#include "SceneEngine.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {

class SceneLoad : public ::testing::Test {
 protected:
  scenetest::SEngine mEngine;
  std::unique_ptr<CBaseBack> MakeBack(const std::wstring& name) {
    auto back = std::make_unique<CBaseBack>(mEngine.core.get());
    back->SetName(name);
    return back;
  }
};

TEST_F(SceneLoad, MainFileGivesNumberedRecordsIndexesGroupsAndModels) {
  scenetest::CLogWatch log;
  auto back = MakeBack(L"load_ok");
  ASSERT_EQ(back->LoadBack(L"load_ok.xml"), 1);
  const auto& records = back->GetObjects();
  ASSERT_EQ(records.size(), 13u);  // the nameless Object takes no number
  EXPECT_EQ(back->GetObjectIndex(L"door"), 1);  // the first of two records keeps the name
  EXPECT_EQ(back->GetObjectIndex(L"key"), 2);
  EXPECT_EQ(back->GetTriangleIndex(L"T_key"), 2);
  EXPECT_EQ(back->GetObjectIndex(L"T_key"), -1);
  EXPECT_NE(records[4].mObject, nullptr);  // the second "door" is drawn as well
  EXPECT_EQ(records[5].mObject, nullptr);  // "ghost" is not in the model file
  EXPECT_EQ(records[6].mTriangle, nullptr);
  EXPECT_NE(dynamic_cast<qivgame::CStaticObject3D*>(records[1].mObject), nullptr);
  EXPECT_EQ(records[1].mRender2D, 1);
  EXPECT_NE(records[1].mTriangle, nullptr);
  EXPECT_EQ(log.Count(L"Invalid name model."), 1);
  EXPECT_EQ(log.Count(L"Invalid triangle model name."), 1);

  const auto& simple = back->GetSimpleGroups();
  ASSERT_EQ(simple.count(L"find"), 1u);
  ASSERT_EQ(simple.at(L"find").size(), 1u);  // "", nameless, bad ind and bad ind_sel are dropped
  EXPECT_EQ(simple.at(L"find")[0].mIndSel, 3);
  EXPECT_EQ(simple.count(L"Find"), 1u);  // group names are taken as written
  ASSERT_EQ(simple.count(L"hog"), 1u);
  EXPECT_EQ(simple.at(L"hog")[0].mName, L"simpleWithKusok");
  const auto& complex = back->GetComplexGroups();
  ASSERT_EQ(complex.at(L"hog").size(), 1u);  // "nonum" lost its only piece
  ASSERT_EQ(complex.at(L"hog")[0].mPieces.size(), 1u);
  EXPECT_EQ(complex.at(L"hog")[0].mPieces[0].mNum, 1);
  EXPECT_EQ(complex.at(L"hog")[0].mPieces[0].mIndSel, -1);
  EXPECT_EQ(log.Count(L"Empty name object. teg = find"), 1);
  EXPECT_EQ(log.Count(L"No find attr <ind> prefix = hog object = vase"), 1);
  EXPECT_EQ(log.Count(L"No find attr <num> prefix = hog object = vase"), 1);
  EXPECT_EQ(log.Count(L"No find attr <num> prefix = hog object = nonum"), 1);
  EXPECT_EQ(log.Count(L"Invalid attr <ind> = 99 prefix = find object = bad"), 1);
  EXPECT_EQ(log.Count(L"Invalid attr <ind_sel> = -5 prefix = find object = badsel"), 1);
  EXPECT_EQ(log.Count(L"Invalid attr <ind> = 40 prefix = hog object = vase"), 1);
}

TEST_F(SceneLoad, BrokenMainFilesFailWithTheirMessages) {
  struct SCase {
    const wchar_t* file;
    const wchar_t* message;
  } cases[] = {{L"missing.xml", L"No find xml file missing.xml."},
               // There, but no XML: said with the parser's reason, not as missing.
               {L"broken.xml", L"Level file broken.xml cannot be read: Error reading end tag. (row 2, column 1)."},
               {L"no_level.xml", L"No find teg <Level> file xml no_level.xml"},
               {L"no_render.xml", L"No find attribute FileRender"},
               {L"no_triangle.xml", L"No find attribute FileTriangle"}};
  for (const SCase& c : cases) {
    scenetest::CLogWatch log;
    auto back = MakeBack(L"x");
    EXPECT_EQ(back->LoadBack(c.file), 0) << qivcore::ToUtf8(c.file);
    EXPECT_EQ(log.Count(c.message), 1) << qivcore::ToUtf8(c.file);
    EXPECT_EQ(log.Count(L"Load object for back"), 1);
  }
  auto back = MakeBack(L"no_list");
  EXPECT_EQ(back->LoadBack(L"no_list.xml"), 1);  // no RenderObject: no records and no groups
  EXPECT_TRUE(back->GetObjects().empty());
  EXPECT_TRUE(back->GetSimpleGroups().empty());
}

TEST_F(SceneLoad, CompanionsCreateKindsBindTheFormAndLinkPaths) {
  auto back = MakeBack(L"load_ok");
  ASSERT_EQ(back->LoadBack(L"load_ok.xml"), 1);
  scenetest::CLogWatch log;
  ASSERT_EQ(back->Load(0), 1);
  const auto& r = back->GetObjects();
  const int tree = back->GetObjectIndex(L"tree"), top = back->GetObjectIndex(L"top");
  const int keySel = back->GetObjectIndex(L"key_sel"), mover = back->GetObjectIndex(L"mover");
  const int sign = back->GetObjectIndex(L"sign"), fon = back->GetObjectIndex(L"fon");
  EXPECT_EQ(log.Count(L"Load object fire name = tree"), 1);  // "fire": the keyword in any case
  EXPECT_EQ(log.Count(L"Load object MaxAnim name = tree"), 1);
  EXPECT_EQ(r[tree].mObject, nullptr);
  EXPECT_EQ(r[tree].mPersistent, 0);
  EXPECT_EQ(r[tree].mMakeModel, 0);
  EXPECT_NE(r[top].mObject, nullptr);  // ROTATE keeps and turns the static model
  EXPECT_FLOAT_EQ(r[top].mRotateSpeed, 90);
  EXPECT_EQ(r[top].mPersistent, 1);
  EXPECT_EQ(r[keySel].mObject, nullptr);  // an unknown keyword with properties: no model, nothing drawn
  EXPECT_EQ(log.Count(L"No find object nothere."), 1);
  EXPECT_NE(r[fon].mObject, nullptr);  // an Object without Type changes nothing
  EXPECT_EQ(r[mover].mObject, nullptr);  // a kind without Properties: the model is gone, nothing replaces it
  EXPECT_EQ(r[mover].mPersistent, 1);
  ASSERT_NE(r[sign].mObject, nullptr);
  EXPECT_EQ(r[sign].mFromForm, 1);
  EXPECT_EQ(r[sign].mFollowBackMatrix, 0);

  ASSERT_EQ(back->GetPathObjects().size(), 1u);
  const SPathObject& path = back->GetPathObjects()[0];
  EXPECT_EQ(path.mName, L"p1");
  ASSERT_EQ(path.mLinks.size(), 1u);  // a record is linked once
  EXPECT_EQ(path.mLinks[0].mIndex, back->GetObjectIndex(L"key"));
  EXPECT_EQ(path.mLinks[0].mEndVisible, 0);
  EXPECT_EQ(path.mLinks[0].mStartVisible, -1);
  EXPECT_EQ(log.Count(L"LoadPathObjects: Load path broken"), 1);
  EXPECT_EQ(log.Count(L"LoadPathObjects: No find group path p2 for pathobject nogroup"), 1);
  EXPECT_DOUBLE_EQ(path.mPath->GetTime(), 1.0);  // the first "g1" is used

  // A second load reads nothing again; after an unload the kinds are made afresh.
  scenetest::CLogWatch again;
  ASSERT_EQ(back->Load(0), 1);
  EXPECT_EQ(again.Count(L"Load object fire name = tree"), 0);
  EXPECT_EQ(back->UnLoad(0), 1);
  EXPECT_NE(back->GetObjects()[sign].mObject, nullptr);  // form children and static models survive
  ASSERT_EQ(back->Load(0), 1);
  EXPECT_EQ(again.Count(L"Load object fire name = tree"), 1);
  EXPECT_EQ(back->GetPathObjects().size(), 1u);  // path objects read first stay in use
  EXPECT_EQ(back->GetObjects()[sign].mFromForm, 1);
}

TEST_F(SceneLoad, MissingCompanionsAreNoFailureButABrokenFormIs) {
  auto bare = MakeBack(L"bare");
  ASSERT_EQ(bare->LoadBack(L"bare.xml"), 1);
  EXPECT_EQ(bare->Load(0), 1);
  EXPECT_TRUE(bare->GetPathObjects().empty());
  scenetest::CLogWatch log;
  auto bad = MakeBack(L"badform");
  ASSERT_EQ(bad->LoadBack(L"badform.xml"), 1);
  EXPECT_EQ(bad->Load(0), 0);
  EXPECT_EQ(log.Count(L"LoadFormObjects. Name back = badform"), 1);
  EXPECT_EQ(log.Count(L"Load form objects from xml = badform_form.xml."), 1);
}

TEST_F(SceneLoad, PortalZonesBelowTheLineMoveByHalfTheHeightChange) {
  qivgame::SDisplayInfo info;
  info.m2DHeight = 960;
  mEngine.core->SetDisplayInfo(info);
  auto back = MakeBack(L"load_ok");
  ASSERT_EQ(back->LoadBack(L"load_ok.xml"), 1);
  back->PlacePortals();
  EXPECT_FLOAT_EQ(back->GetPortalShift(), -96);
  EXPECT_FLOAT_EQ(back->GetTriangleObject(L"TPO_low")->GetPosition3D().z, -346);
  EXPECT_FLOAT_EQ(back->GetTriangleObject(L"TPO_edge")->GetPosition3D().z, -249);
  back->PlacePortals();  // placing again starts from the file's placement
  EXPECT_FLOAT_EQ(back->GetTriangleObject(L"TPO_low")->GetPosition3D().z, -346);
}

TEST(ObjectKinds, TheTableKnowsEveryKeywordWholeAndInAnyCase) {
  EXPECT_EQ(GetObjectKinds().size(), 31u);
  EXPECT_NE(FindObjectKind(L"model_animatoin_list"), nullptr);
  EXPECT_EQ(FindObjectKind(L"FIR"), nullptr);
  EXPECT_EQ(FindObjectKind(L"FIRE_PARTX"), nullptr);
  EXPECT_EQ(FindObjectKind(L"Rotate")->mKind, EObjectKind::Rotate);
  int takers = 0;
  for (const SObjectKind& k : GetObjectKinds()) takers += k.mTakesModels ? 1 : 0;
  EXPECT_EQ(takers, 7);
  EXPECT_TRUE(FindObjectKind(L"VIDEO_OBJ")->mVideo);
}

TEST(KindMath, InverseUndoesATransformAndASingularMatrixGivesIdentity) {
  qivmath::Mat4 rot, inv, product;
  kindmath::MatrixRotationY(rot, 0.7f);
  rot.m[3][0] = 5;
  rot.m[3][2] = -2;
  EXPECT_NEAR(kindmath::MatrixDeterminant(rot), 1.0f, 1e-5f);
  kindmath::MatrixInverse(inv, rot);
  kindmath::MatrixMultiply(product, rot, inv);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
  }
  qivmath::Mat4 zero;
  zero.m[1][1] = 0;
  kindmath::MatrixInverse(inv, zero);
  EXPECT_EQ(inv, qivmath::Mat4());
}

}  // namespace
