// Loading a back from its four files: the main file (records, Info groups, static models, click zones) at
// program start, and the object file, form file and path file each time the scene is loaded for play.
#include <tinyxml.h>

#include "Levels/BaseBack.h"
#include "qivgame/GUIBaseObject.h"
#include "LoadProgress.h"
#include "Objects/ObjectKinds.h"
#include "Services.h"
#include "Utils.h"
#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundManagers.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"
#include "qivxml/Xml.h"

namespace {

constexpr qivgame::DWORD kModelFlags = 8;

// The companion of a scene file: the suffix goes before the extension.
std::wstring CompanionPath(const std::wstring& xmlPath, const wchar_t* suffix) {
  // For example, a scene file room.xml with the suffix _anim gives room_anim.xml in the same
  // folder.
  std::wstring drive, folder, name, extension;
  SplitPath(xmlPath, &drive, &folder, &name, &extension);
  return drive + folder + name + suffix + extension;
}

}  // namespace

// The path is stored before anything is read because Load later derives the object, form and path
// files from it. On failure the function leaves before the sound managers are created.
int CBaseBack::LoadBack(const std::wstring& xmlPath) {
  Release(0);
  mXmlPath = xmlPath;
  if (!LoadLevel(xmlPath)) {
    QIV_ERROR(L"Load object for back");
    return 0;
  }
  // An Update that returns 0 stops the loading here, and the caller sees the same 0 as for a
  // broken level file.
  if (gLoadProgress && !gLoadProgress->Update(0)) return 0;
  mAmbientSound2 = std::make_unique<qivgame::CGManagerAmbientSound>(GetGameCore());
  mAmbientSound1 = std::make_unique<qivgame::CGManagerAmbientSound>(GetGameCore());
  mSound = std::make_unique<qivgame::CGManagerSound>(GetGameCore());
  return 1;
}

int CBaseBack::LoadLevel(const std::wstring& xmlPath) {
  // The flag is raised before the file is read, so Load does not read the level again while it
  // stays set, whether or not this attempt succeeds.
  mLevelLoaded = 1;
  // Both name maps are filled with emplace, which keeps an existing entry. Left uncleared, old
  // record numbers would win over the new ones.
  mModelIndex.clear();
  mTriangleIndex.clear();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, xmlPath)) {
    // A file that is there but cannot be read or is no XML is not a missing one: its reason is said.
    if (qivcore::GameFileExists(xmlPath)) QIV_ERROR(L"Level file %s cannot be read: %s.", xmlPath, qivxml::LastError());
    else QIV_ERROR(L"No find xml file %s.", xmlPath);
    return 0;
  }
  const TiXmlElement* level = qivxml::FirstChild(&doc, L"Level");
  if (!level) {
    QIV_ERROR(L"No find teg <Level> file xml %s", xmlPath);
    return 0;
  }
  if (!qivxml::GetAttribute(level, L"FileRender", mFileRender)) {
    QIV_ERROR(L"No find attribute FileRender");
    return 0;
  }
  if (!qivxml::GetAttribute(level, L"FileTriangle", mFileTriangle)) {
    QIV_ERROR(L"No find attribute FileTriangle");
    return 0;
  }
  const TiXmlElement* list = qivxml::FirstChild(level, L"RenderObject");
  // A level without a RenderObject list is still valid; there are no records, so the Info groups
  // and models are not loaded either.
  if (!list) return 1;
  for (const TiXmlElement* o = qivxml::FirstChild(list, L"Object"); o; o = qivxml::NextSibling(o, L"Object")) {
    SBackObject record;
    qivxml::GetAttribute(o, L"NameModel", record.mNameModel);
    qivxml::GetAttribute(o, L"TriangleModel", record.mTriangleModel);
    // An element with neither name gets no record and uses up no number. If the second of three
    // elements is nameless, the third becomes record 1, and the Info indexes must count in the
    // same way.
    if (record.mNameModel.empty() && record.mTriangleModel.empty()) continue;
    const int number = static_cast<int>(mObjects.size());
    if (!record.mNameModel.empty()) mModelIndex.emplace(record.mNameModel, number);  // the first keeps a name
    if (!record.mTriangleModel.empty()) mTriangleIndex.emplace(record.mTriangleModel, number);
    mObjects.push_back(std::move(record));
  }
  // Info must wait until all records exist, because its indexes are checked against their count.
  if (!LoadInfo(level)) {
    QIV_ERROR(L"Load logic info from xml = %s.", xmlPath);
    return 0;
  }
  if (!LoadStaticModels(mFileRender)) {
    QIV_ERROR(L"Load static objects from xml = %s.", xmlPath);
    return 0;
  }
  if (!LoadTriangleModels(mFileTriangle)) {
    QIV_ERROR(L"Load triangle objects from xml = %s.", xmlPath);
    return 0;
  }
  return 1;
}

int CBaseBack::LoadInfo(const TiXmlElement* level) {
  const TiXmlElement* info = qivxml::FirstChild(level, L"Info");
  const int count = static_cast<int>(mObjects.size());
  // An index that names no record would be used to address records later; it is refused here, once.
  auto checkIndex = [count](int& index, const std::wstring& attr, const std::wstring& prefix,
                            const std::wstring& name) {
    // With 10 records, 0 to 9 pass and 10 is refused. The value -1 passes only for ind_sel, where
    // it means that there is no selection record; a missing or unreadable ind defaults to -1 and
    // is refused.
    if (index >= -1 && index < count && (index >= 0 || attr == L"ind_sel")) return true;
    QIV_ERROR(L"Invalid attr <%s> = %i prefix = %s object = %s", attr, index, prefix, name);
    return false;
  };
  // The element's name becomes the key of the group, which is what the hint lists look up with
  // names such as push or find. Groups with the same name are merged.
  for (const TiXmlElement* group = qivxml::FirstChild(info); group; group = qivxml::NextSibling(group)) {
    const std::wstring prefix = qivxml::ElementName(group);
    for (const TiXmlElement* o = qivxml::FirstChild(group, L"Object"); o; o = qivxml::NextSibling(o, L"Object")) {
      std::wstring name;
      if (!qivxml::GetAttribute(o, L"Name", name)) continue;
      if (name.empty()) {
        QIV_ERROR(L"Empty name object. teg = %s", prefix);
        continue;
      }
      // The presence of ind on the object itself decides its kind: with it the object is simple
      // and has one record, without it the object is complex and its records come from the Kusok
      // children.
      if (qivxml::HasAttribute(o, L"ind")) {
        SInfoObject simple{name, qivxml::AttributeInt(o, L"ind", -1), qivxml::AttributeInt(o, L"ind_sel", -1)};
        if (!checkIndex(simple.mInd, L"ind", prefix, name) || !checkIndex(simple.mIndSel, L"ind_sel", prefix, name))
          continue;
        mSimpleGroups[prefix].push_back(std::move(simple));
        continue;
      }
      SInfoComplexObject complex;
      complex.mName = name;
      for (const TiXmlElement* k = qivxml::FirstChild(o, L"Kusok"); k; k = qivxml::NextSibling(k, L"Kusok")) {
        SInfoPiece piece;
        // A faulty piece is dropped alone; the other pieces of the object are still read.
        if (!qivxml::GetAttribute(k, L"ind", piece.mInd)) {
          QIV_ERROR(L"No find attr <ind> prefix = %s object = %s", prefix, name);
          continue;
        }
        if (!qivxml::GetAttribute(k, L"num", piece.mNum)) {
          QIV_ERROR(L"No find attr <num> prefix = %s object = %s", prefix, name);
          continue;
        }
        piece.mIndSel = qivxml::AttributeInt(k, L"ind_sel", -1);
        if (!checkIndex(piece.mInd, L"ind", prefix, name) || !checkIndex(piece.mIndSel, L"ind_sel", prefix, name))
          continue;
        complex.mPieces.push_back(piece);
      }
      // An object whose pieces were all refused is not stored, so an entry in mComplexGroups has
      // at least one piece.
      if (!complex.mPieces.empty()) mComplexGroups[prefix].push_back(std::move(complex));
    }
  }
  return 1;
}

int CBaseBack::LoadStaticModels(const std::wstring& modelFile) {
  for (SBackObject& r : mObjects) {
    // mMakeModel is cleared by LoadObjects and LoadFormObjects for records whose picture belongs
    // to another object, and such records get no static model here.
    if (r.mNameModel.empty() || !r.mMakeModel) continue;
    DestroyRecordObject(r);
    auto* model = new qivgame::CStaticObject3D(GetGameCore());
    // The record takes the model before it is loaded, so the failure branch can give it up through
    // DestroyRecordObject like any other object.
    r.mObject = model;
    if (model->LoadModel(modelFile.c_str(), r.mNameModel.c_str(), kModelFlags, 0) > 0) {
      model->SetRender2D(1);
      r.mRender2D = 1;
    } else {
      QIV_ERROR(L"Invalid name model.");
      DestroyRecordObject(r);
    }
  }
  // A wrong model name costs only its own record, which stays without an object. The load as a
  // whole still succeeds, so users of mObject must test it for null.
  return 1;
}

int CBaseBack::LoadTriangleModels(const std::wstring& triangleFile) {
  for (SBackObject& r : mObjects) {
    if (r.mTriangleModel.empty()) continue;
    // The record owns its triangle, and deleting a null pointer does nothing, so the first load
    // needs no special case.
    delete r.mTriangle;
    r.mTriangle = new qivgame::CTriangleObject3D(GetGameCore());
    if (r.mTriangle->LoadModel(triangleFile.c_str(), r.mTriangleModel.c_str(), kModelFlags, 0) <= 0) {
      QIV_ERROR(L"Invalid triangle model name.");
      delete r.mTriangle;
      // The pointer must be reset after the delete, since Load, UnLoad and PlacePortals use
      // whatever is not null.
      r.mTriangle = nullptr;
    }
  }
  return 1;
}

// The level file is read only if it has not been yet, while the scene's objects are built again
// after each UnLoad. The order is fixed: the object file fills the records, the form may replace
// some of those objects, and the paths come last because they hold pointers to the final ones.
qivgame::HRESULT CBaseBack::Load(qivgame::DWORD flags) {
  if (!mLevelLoaded) LoadLevel(mXmlPath);
  if (!mObjectsLoaded) {
    LoadObjects(CompanionPath(mXmlPath, L"_anim"), mFileRender);
    const std::wstring formPath = CompanionPath(mXmlPath, L"_form");
    // The form file is optional. Only one that exists and fails to load stops the scene.
    if (qivcore::GameFileExists(formPath) && !LoadFormObjects(formPath, mFileRender, mFileTriangle)) {
      QIV_ERROR(L"Load form objects from xml = %s.", formPath);
      return 0;
    }
    const std::wstring pathPath = CompanionPath(mXmlPath, L"_path");
    if (!LoadPathObjects(pathPath)) {
      QIV_ERROR(L"Load path objects from xml = %s.", pathPath);
      return 0;
    }
    // Path objects outlive UnLoad, but the objects they carried may have been destroyed there.
    // This gives the ones kept from an earlier load the pointers of the newly made objects.
    RelinkPathObjects();
  }
  // The cast starts the name lookup in CBaseObject, so a Load declared in a derived class cannot
  // hide the one that takes flags.
  if (mForm) static_cast<qivgame::CBaseObject&>(*mForm).Load(flags);
  for (SBackObject& r : mObjects) {
    if (r.mObject) r.mObject->Load(flags);
    if (r.mTriangle) r.mTriangle->Load(flags);
  }
  return 1;
}

qivgame::HRESULT CBaseBack::UnLoad(qivgame::DWORD flags) {
  // Clearing this flag makes the next Load build the scene's objects again.
  mObjectsLoaded = 0;
  if (mForm) mForm->UnLoad(flags);
  for (SBackObject& r : mObjects) {
    if (r.mObject) r.mObject->UnLoad(flags);
    if (r.mTriangle) r.mTriangle->UnLoad(flags);
  }
  for (SBackObject& r : mObjects) {
    // Persistent records, such as the static models read at program start, keep their object.
    // LoadObjects clears the mark on what it creates, and those objects are destroyed here.
    if (r.mPersistent) continue;
    // Paths carry objects by pointer: they let go of the ones destroyed here and link the new ones at the
    // next load.
    for (SPathObject& p : mPathObjects) {
      if (p.mPath) p.mPath->ClearObjects();
    }
    DestroyRecordObject(r);
  }
  return 1;
}

int CBaseBack::LoadObjects(const std::wstring& animXml, const std::wstring& modelFile) {
  // The flag is set even when there is no object file, because a back without one is complete as
  // it is. Errors in single entries are logged or skipped and do not fail the load.
  mObjectsLoaded = 1;
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, animXml)) return 1;
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"Objects");
  if (!root) return 1;
  std::vector<std::wstring> used;
  for (const TiXmlElement* o = qivxml::FirstChild(root, L"Object"); o; o = qivxml::NextSibling(o, L"Object")) {
    std::wstring type, nameObj;
    if (!qivxml::GetAttribute(o, L"Type", type) || !qivxml::GetAttribute(o, L"NameObj", nameObj)) continue;
    const int index = GetObjectIndex(nameObj);
    if (index < 0) {
      QIV_ERROR(L"No find object %s.", nameObj);
      continue;
    }
    SBackObject& r = mObjects[index];
    const SObjectKind* kind = FindObjectKind(type);
    const bool rotate = kind && kind->mKind == EObjectKind::Rotate;
    // Rotate is not an object of its own: it keeps the record's existing model and only reads a
    // speed. Any other type replaces the object, so the old one goes before the new one is
    // created.
    if (!rotate) {
      DestroyRecordObject(r);
      r.mFromForm = 0;
    }
    const TiXmlElement* properties = qivxml::FirstChild(o, L"Properties");
    if (!properties) continue;
    used.clear();
    if (rotate) {
      qivxml::GetAttribute(properties, L"Speed", r.mRotateSpeed);
      continue;
    }
    // From here on the object belongs to the loaded scene, and UnLoad will destroy it.
    r.mPersistent = 0;
    if (!kind) continue;
    if (!CreateObjectKind(*kind, GetGameCore(), const_cast<TiXmlElement*>(properties), modelFile, nameObj, r))
      continue;
    if (kind->mTakesModels && kind->mUsedModels && r.mObject) {
      kind->mUsedModels(r.mObject, &used);
      // The new object draws these models itself, so their records must not make static ones
      // again. All the marks are cleared before any separate copy is destroyed in the second loop.
      for (const std::wstring& name : used) {
        if (SBackObject* other = GetRecord(GetObjectIndex(name))) other->mMakeModel = 0;
      }
      for (const std::wstring& name : used) {
        SBackObject* other = GetRecord(GetObjectIndex(name));
        // The record just filled may be among the used names, and without the comparison with r
        // its new object would be destroyed. The mPersistent test spares other objects created
        // from this file.
        if (other && other != &r && other->mPersistent && other->mObject) DestroyRecordObject(*other);
      }
    }
  }
  return 1;
}

int CBaseBack::LoadFormObjects(const std::wstring& formXml, const std::wstring& modelFile,
                               const std::wstring& triangleFile) {
  // A form loaded again replaces its children: the records let go of the old ones first.
  for (SBackObject& r : mObjects) {
    if (r.mFromForm) {
      // The pointer is only dropped, not destroyed, because the children belong to the form.
      r.mObject = nullptr;
      r.mFromForm = 0;
    }
  }
  // Here a negative result means failure and 0 is a success, unlike the 1 and 0 returned by the
  // functions of this class.
  if (mForm->LoadForScene(formXml, modelFile, triangleFile) < 0) {
    QIV_ERROR(L"LoadFormObjects. Name back = %s", GetName());
    return 0;
  }
  // Every control of the form is a child; its pictures live inside its Model controls, so binding the
  // children also takes the form's models away from the records.
  for (qivgame::CGUIBaseObject* child = mForm->IterateChild(nullptr); child; child = mForm->IterateChild(child)) {
    if (child->GetName().empty()) continue;
    // The child's name is tried as an object name first and as a click zone name only if that
    // finds no record. A control that matches neither is left to the form alone.
    SBackObject* r = GetRecord(GetObjectIndex(child->GetName()));
    if (!r) r = GetRecord(GetTriangleIndex(child->GetName()));
    if (!r) continue;
    // The record's own object would be lost under the form child; it goes first.
    DestroyRecordObject(*r);
    r->mObject = child;
    // This mark records that the form owns the object, which is how the loop at the top knows
    // which pointers to let go of. Clearing mMakeModel keeps LoadStaticModels from putting a
    // static model in the child's place.
    r->mFromForm = 1;
    r->mMakeModel = 0;
    r->mFollowBackMatrix = 0;
  }
  return 1;
}

int CBaseBack::LoadPathObjects(const std::wstring& pathXml) {
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, pathXml)) return 1;
  const TiXmlElement* level = qivxml::FirstChild(&doc, L"Level");
  if (!level) return 1;
  std::map<std::wstring, CGroupPath> groups;
  const TiXmlElement* pathes = qivxml::FirstChild(level, L"Pathes");
  for (const TiXmlElement* g = qivxml::FirstChild(pathes, L"GroupPath"); g;
       g = qivxml::NextSibling(g, L"GroupPath")) {
    const std::wstring name = qivxml::AttributeText(g, L"Name");
    if (name.empty()) continue;
    CGroupPath path;
    if (!path.Load(g)) {
      QIV_ERROR(L"LoadPathObjects: Load path %s", name);
      continue;
    }
    // With two groups of the same name, emplace keeps the first.
    groups.emplace(name, std::move(path));
  }
  for (const TiXmlElement* p = qivxml::FirstChild(level, L"PathObject"); p;
       p = qivxml::NextSibling(p, L"PathObject")) {
    std::wstring name;
    if (qivxml::GetAttribute(p, L"Name", name)) {
      if (name.empty()) continue;
      bool known = false;
      for (const SPathObject& existing : mPathObjects) known = known || existing.mName == name;
      // On a second load of the scene the named path objects are still in the list and are not
      // added twice; RelinkPathObjects refreshes their links instead.
      if (known) continue;
    }
    const std::wstring groupName = qivxml::AttributeText(p, L"PathGroup");
    if (groupName.empty()) continue;
    auto group = groups.find(groupName);
    if (group == groups.end()) {
      QIV_ERROR(L"LoadPathObjects: No find group path %s for pathobject %s", name, groupName);
      continue;
    }
    SPathObject object;
    object.mName = name;
    // Each path object gets its own copy of the group, so two that name the same group do not
    // share the objects they carry.
    object.mPath = std::make_shared<CGroupPath>(group->second);
    object.mPath->ClearObjects();
    for (const TiXmlElement* c = qivxml::FirstChild(p); c; c = qivxml::NextSibling(c)) {
      const std::wstring obj = qivxml::AttributeText(c, L"Obj");
      const int index = obj.empty() ? -1 : GetObjectIndex(obj);
      // A record that has no object at this moment is not linked, which is why the object and form
      // files must be loaded first.
      if (index < 0 || !mObjects[index].mObject) continue;
      bool linked = false;
      // A record is linked once per path object; when it is named again, the first element's
      // settings stand.
      for (const SPathObjectLink& l : object.mLinks) linked = linked || l.mIndex == index;
      if (linked) continue;
      SPathObjectLink link;
      link.mIndex = index;
      // In these settings -1 stands for an attribute that is not given, which keeps it apart from
      // an explicit 0.
      link.mStartVisible = qivxml::AttributeInt(c, L"StartVisible", -1);
      link.mEndVisible = qivxml::AttributeInt(c, L"EndVisible", -1);
      link.mLoadTransf = qivxml::AttributeInt(c, L"LoadTransf", -1);
      link.mSaveEndPos = qivxml::AttributeInt(c, L"SaveEndPos", -1);
      link.mStartSmooth = qivxml::AttributeInt(c, L"StartSmooth", -1);
      link.mEndSmooth = qivxml::AttributeInt(c, L"EndSmooth", -1);
      link.mPathName = qivxml::ElementName(c);
      // The link keeps the record's number and path name rather than a pointer, so it stays usable
      // after the object is destroyed and made anew.
      object.mLinks.push_back(link);
      object.mPath->AddObject(link.mPathName, GetGeometry(index));
    }
    // A path object without links is not kept, so its name is not taken and the next load tries it
    // again.
    if (!object.mLinks.empty()) mPathObjects.push_back(std::move(object));
  }
  return 1;
}

void CBaseBack::RelinkPathObjects() {
  for (SPathObject& p : mPathObjects) {
    if (!p.mPath) continue;
    // On the first load LoadPathObjects has already added the same objects, so without clearing
    // they would be in the path twice.
    p.mPath->ClearObjects();
    for (const SPathObjectLink& l : p.mLinks) p.mPath->AddObject(l.mPathName, GetGeometry(l.mIndex));
  }
}

void CBaseBack::PlacePortals() {
  const float height = GetGameCore() ? GetGameCore()->GetDisplayInfo().m2DHeight : 768.0f;
  // Half the difference from the full height of 768: a height of 600 gives (768 - 600) / 2 = 84,
  // and 768 gives 0. Without a game core the full height is assumed and nothing moves.
  mPortalShift = (768.0f - height) / 2;
  auto group = mSimpleGroups.find(L"portal");
  if (group == mSimpleGroups.end()) return;
  for (const SInfoObject& o : group->second) {
    // A portal is tied to its click zone by name: the object north uses the triangle model
    // TPO_north, not the record index from Info.
    SBackObject* r = GetRecord(GetTriangleIndex(L"TPO_" + o.mName));
    if (!r || !r->mTriangle) continue;
    // The mesh's own transform is restored before the position is read, so the shift starts from
    // there and does not add up over repeated ReInit calls.
    r->mTriangle->LoadTransformForMesh();
    const qivmath::Vec3 p = r->mTriangle->GetPosition3D();
    // Only zones beyond -249 are moved. With a shift of 84, one at -300 goes to -216, while one at
    // exactly -249 stays.
    if (p.z < -249) r->mTriangle->SetPositionZ3D(p.z + mPortalShift);
  }
}

int CBaseBack::ReInit() {
  if (mForm) mForm->ReInit();
  PlacePortals();
  return 1;
}

void CBaseBack::ReLoadTexts() {
  if (mForm) mForm->ReLoadTexts();
}
