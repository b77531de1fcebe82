// A back for the interpreter tests: its own action table read from XML text, records added by name, and a
// journal of the steps it carried out (with the action or branch they ran under), the hook calls and sounds.
#pragma once
#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

#include "Levels/BaseBack.h"
#include "Logic/ActionLoader.h"
#include "Logic/ActionVocabulary.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

namespace scenetest {

struct SRan {
  std::wstring mPar1;
  std::wstring mUnder;  // the action or branch on top of the running list
  int mCall = 0;
};

class CTestBack : public CBaseBack {
 public:
  explicit CTestBack(const std::wstring& name = L"test") : CBaseBack(nullptr) { SetName(name); }

  // Reads <Actions>...</Actions> into the table.
  void SetActions(const std::string& xml) {
    TiXmlDocument doc;
    EXPECT_TRUE(qivxml::ParseDocument(doc, "<Back>" + xml + "</Back>"));
    LoadSadanieActions(doc.RootElement(), mTable, L"test.xml", true);
  }
  int AddRecord(const std::wstring& model, const std::wstring& triangle = {}) {
    SBackObject r;
    r.mNameModel = model;
    r.mTriangleModel = triangle;
    const int index = static_cast<int>(mObjects.size());
    if (!model.empty()) mModelIndex.emplace(model, index);
    if (!triangle.empty()) mTriangleIndex.emplace(triangle, index);
    mObjects.push_back(r);
    return index;
  }
  // Gives the record a model object of its own (not loaded: it only keeps alpha, place and flags).
  qivgame::CStaticObject3D* AttachModel(int index) {
    auto* model = new qivgame::CStaticObject3D(nullptr);
    mObjects[index].mObject = model;
    return model;
  }
  // A path object over one record: a group path of `time` seconds that carries it from x 0 to x 100.
  void AddPath(const std::wstring& name, float time, int record, int endVisible = -1, int saveEndPos = -1) {
    TiXmlDocument doc;
    const std::string xml = "<GroupPath Time='" + std::to_string(time) +
                            "'><walk><Point x='0' y='0' z='0'/><Point x='100' y='0' z='0'/></walk></GroupPath>";
    EXPECT_TRUE(qivxml::ParseDocument(doc, xml));
    SPathObject path;
    path.mName = name;
    path.mPath = std::make_shared<CGroupPath>();
    EXPECT_TRUE(path.mPath->Load(doc.RootElement()));
    SPathObjectLink link;
    link.mIndex = record;
    link.mEndVisible = endVisible;
    link.mSaveEndPos = saveEndPos;
    link.mPathName = L"walk";
    path.mLinks.push_back(link);
    path.mPath->AddObject(L"walk", dynamic_cast<qivgame::CBaseGeometryObject*>(mObjects[record].mObject));
    mPathObjects.push_back(path);
  }
  SAction* Action(const std::wstring& name) {
    auto it = mTable.find(name);
    return it == mTable.end() ? nullptr : &it->second;
  }
  std::vector<std::wstring> RanNames() const {
    std::vector<std::wstring> names;
    for (const SRan& r : mRan) names.push_back(r.mPar1);
    return names;
  }

  bool FindAction(const std::wstring& name, SAction*& out) override {
    out = Action(name);
    return out != nullptr;
  }
  int OnAction(const std::wstring& name, int call) override {
    mHooks.push_back({name, {}, call});
    if (mOnHook) mOnHook(name);
    return mHookResult;
  }
  int ExecuteStep(SActionStep& step, int call, int randomize) override {
    const size_t at = mRan.size();
    const bool runs = call != AC_QUERY && call != AC_PROBE;
    if (runs) mRan.insert(mRan.begin() + static_cast<long>(at),
                          {step.mPar1, mRunningActions.empty() ? L"" : mRunningActions.back(), call});
    CBaseBack::ExecuteStep(step, call, randomize);
    // A step that went into the queue did not run.
    const bool queued = (call == AC_RUN || call == AC_FLUSH) && step.mDelay > 0;
    if (runs && queued) {
      mRan.erase(mRan.begin() + static_cast<long>(at));
    }
    return 1;
  }
  void PlaySound(const std::wstring& name, float, float, int) override { mSounds.push_back(name); }

  TActionTable mTable;
  std::vector<SRan> mRan;
  std::vector<SRan> mHooks;
  std::vector<std::wstring> mSounds;
  int mHookResult = 1;
  std::function<void(const std::wstring&)> mOnHook;
  using CBaseBack::FinishModes;
  using CBaseBack::mDimScreen;
  using CBaseBack::mRandomSounds;
  using CBaseBack::mDelayedSteps;
  using CBaseBack::mObjects;
};

}  // namespace scenetest
