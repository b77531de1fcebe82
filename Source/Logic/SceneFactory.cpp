// The scene factories' tables: the file names of the scenes with logic of their own, in the order of
// comparison. Until a scene's own class exists its row makes the plain base class.
#include "Logic/SceneFactory.h"

#include <new>

#include "Levels/BaseLevel.h"
#include "Levels/BaseRegion.h"
#include "Levels/ConcreteScene.h"
#include "Services.h"
#include "qivcore/Strings.h"

namespace {
// Turns a scene's file name into a new level or region object. The public functions ask the
// registry of concrete scenes first and then hand the name to the Create template, which scans a
// table from the top and calls the creator of the first matching row, or makes the base class when
// no row matches. Rows hold plain function pointers, so the tables create nothing until a scene is
// asked for.
template <typename TScene>
struct SFactoryRow {
  // Points at the string literal in the row, so the table neither copies nor frees the name.
  const wchar_t* mFile;
  TScene* (*mCreate)();
};

// The allocation gives null instead of throwing when memory runs out. Each instance has the exact
// signature of mCreate, and the returned pointer converts only if TClass is TScene or derives from
// it.
template <typename TScene, typename TClass>
TScene* New() {
  return new (std::nothrow) TClass(gGameCore);
}

// A row changes the result only when the second argument of New names a class other than the
// fallback; the first must stay CBaseLevel to fit mCreate.
const SFactoryRow<CBaseLevel> kLevels[] = {
    {L"Back_1_MG.xml", New<CBaseLevel, CBaseLevel>},     {L"Back_1_1.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_1.xml", New<CBaseLevel, CBaseLevel>},        {L"Back_3_MG3.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_2.xml", New<CBaseLevel, CBaseLevel>},        {L"Back_2_Hog.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_4_MG.xml", New<CBaseLevel, CBaseLevel>},     {L"Back_4_Hog.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_5.xml", New<CBaseLevel, CBaseLevel>},        {L"Back_9_MG.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_10_MG2.xml", New<CBaseLevel, CBaseLevel>},   {L"Back_10_MG.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_10MG3.xml", New<CBaseLevel, CBaseLevel>},    {L"Back_11_MG.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_14_MG.xml", New<CBaseLevel, CBaseLevel>},    {L"Back_16.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_22MG11.xml", New<CBaseLevel, CBaseLevel>},   {L"Back_23MG16.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_25_MG13.xml", New<CBaseLevel, CBaseLevel>},  {L"Back_27_MG17.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_27_MG14.xml", New<CBaseLevel, CBaseLevel>},  {L"Back_29_MG18.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_30_MG20.xml", New<CBaseLevel, CBaseLevel>},  {L"Back_32_MG21.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_33.xml", New<CBaseLevel, CBaseLevel>},       {L"Back_36_Hog.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_36_MG.xml", New<CBaseLevel, CBaseLevel>},    {L"Back_37.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_38_MG.xml", New<CBaseLevel, CBaseLevel>},    {L"Back_38_MG22.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_39_MG24.xml", New<CBaseLevel, CBaseLevel>},  {L"Back_40_MG25.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_44MG4.xml", New<CBaseLevel, CBaseLevel>},    {L"Back_47_MG.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_50_MG.xml", New<CBaseLevel, CBaseLevel>},    {L"Back_51.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_52_MG.xml", New<CBaseLevel, CBaseLevel>},    {L"Back_55_MG.xml", New<CBaseLevel, CBaseLevel>},
    {L"Back_56.xml", New<CBaseLevel, CBaseLevel>},       {L"MG_Puzzles_100.xml", New<CBaseLevel, CBaseLevel>},
};

// Names must differ by more than case, since the first match wins and a later duplicate would not
// be reached.
const SFactoryRow<CBaseRegion> kRegions[] = {
    {L"Back_1_reg_1.xml", New<CBaseRegion, CBaseRegion>},    {L"Back_9_reg_1.xml", New<CBaseRegion, CBaseRegion>},
    {L"Back_10_1_reg_1.xml", New<CBaseRegion, CBaseRegion>}, {L"Back_10_reg_1.xml", New<CBaseRegion, CBaseRegion>},
    {L"Back_12_reg_2.xml", New<CBaseRegion, CBaseRegion>},   {L"Back_24_reg_1.xml", New<CBaseRegion, CBaseRegion>},
    {L"Back_40_reg_1.xml", New<CBaseRegion, CBaseRegion>},
};

// N is deduced from the array, so a new row needs no count changed. For levels, "back_5.XML" finds
// the row of Back_5.xml, while "Back_3.xml" matches no row and gets a plain CBaseLevel.
template <typename TScene, size_t N>
TScene* Create(const SFactoryRow<TScene> (&table)[N], const std::wstring& fileName) {
  for (const SFactoryRow<TScene>& row : table) {
    if (qivcore::EqualsNoCase(fileName, row.mFile)) return row.mCreate();
  }
  return New<TScene, TScene>();
}
}  // namespace

// The concrete scenes' registry first: a back whose class has landed gets it, every other the table's row.
CBaseLevel* CreateLevel(const std::wstring& fileName) {
  // A null from the registry falls through to the table, so a name it does not make still yields a
  // scene.
  if (CBaseLevel* level = CreateConcreteLevel(fileName)) return level;
  return Create(kLevels, fileName);
}
CBaseRegion* CreateRegion(const std::wstring& fileName) {
  if (CBaseRegion* region = CreateConcreteRegion(fileName)) return region;
  return Create(kRegions, fileName);
}
