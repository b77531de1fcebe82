// The reader of the action scripts of the story files.
#include "Logic/ActionLoader.h"

#include <tinyxml.h>

#include "Logic/ActionVocabulary.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivxml/Xml.h"

namespace {

// Reads the object type and the parameters of a step element into `step` (whose verb is set). False, with
// the message logged, when the type is missing or no type word.
bool ReadStep(const TiXmlElement* element, SActionStep& step, const std::wstring& fileName) {
  std::wstring type;
  if (!qivxml::GetAttribute(element, L"Type", type)) {
    QIV_ERROR(L"No find Type action");
    return false;
  }
  step.mType = FindActionType(type);
  if (step.mType == AT_UNSET) {
    QIV_ERROR(L"Invalid action type = %s file %s", type, fileName);
    return false;
  }
  qivxml::GetAttribute(element, L"par1", step.mPar1);
  qivxml::GetAttribute(element, L"par2", step.mPar2);
  qivxml::GetAttribute(element, L"par3", step.mPar3);
  qivxml::GetAttribute(element, L"par4", step.mPar4);
  qivxml::GetAttribute(element, L"par_i1", step.mParI1);
  qivxml::GetAttribute(element, L"par_i2", step.mParI2);
  qivxml::GetAttribute(element, L"par_i3", step.mParI3);
  qivxml::GetAttribute(element, L"par_i4", step.mParI4);
  qivxml::GetAttribute(element, L"par_f1", step.mParF1);
  qivxml::GetAttribute(element, L"par_f2", step.mParF2);
  qivxml::GetAttribute(element, L"par_f3", step.mParF3);
  float time = 0;
  // A negative time counts as 0. It must be read before time2, whose range is measured from it.
  if (qivxml::GetAttribute(element, L"time", time)) step.mTime = time < 0 ? 0 : time;
  float time2 = 0;
  // The file gives the longest delay, the record keeps the width: time 2 and time2 5 store 2 and
  // 3, and DelayPrologue adds a random share of the 3 to the 2. With time2 at 0 or below the delay
  // is fixed at mTime.
  if (qivxml::GetAttribute(element, L"time2", time2)) step.mTimeRange = time2 > 0 ? time2 - step.mTime : 0;
  qivxml::GetAttribute(element, L"key_tips", step.mKeyTips);
  return true;
}

void ReadBranch(const TiXmlElement* element, SAction& action, const std::wstring& fileName) {
  SActionIf branch;
  // A branch without Ret answers 0, which stops the action, whereas an action without Ret answers
  // 1.
  branch.mRet = qivxml::AttributeInt(element, L"Ret", 0);
  for (const TiXmlElement* child = qivxml::FirstChild(element); child; child = qivxml::NextSibling(child)) {
    // The Actions child holds the branch's steps; every other child is read as a condition, so the
    // two may come in any order.
    if (qivxml::NameIs(child, L"Actions")) {
      for (const TiXmlElement* s = qivxml::FirstChild(child); s; s = qivxml::NextSibling(s)) {
        SActionStep step;
        step.mName = FindActionName(qivxml::ElementName(s));
        if (ReadStep(s, step, fileName)) branch.mSteps.push_back(std::move(step));
      }
      continue;
    }
    SActionCondition condition;
    condition.mName = FindActionIf(qivxml::ElementName(child));
    std::wstring type;
    // A condition may leave out Type, as the counter conditions never look at it. An unknown type
    // word drops only this condition, and the branch is then decided by the ones that remain.
    if (qivxml::GetAttribute(child, L"Type", type)) {
      condition.mType = FindActionIfType(type);
      if (condition.mType == AIT_UNSET) {
        QIV_ERROR(L"Invalid action if type = %s file %s", type, fileName);
        continue;
      }
    }
    qivxml::GetAttribute(child, L"par1", condition.mPar1);
    qivxml::GetAttribute(child, L"par2", condition.mPar2);
    qivxml::GetAttribute(child, L"par3", condition.mPar3);
    qivxml::GetAttribute(child, L"par4", condition.mPar4);
    qivxml::GetAttribute(child, L"par_i1", condition.mParI1);
    branch.mConditions.push_back(std::move(condition));
  }
  // A branch without conditions would always run; the data never means that, so it is dropped.
  if (!branch.mConditions.empty()) action.mIfs.push_back(std::move(branch));
}

}  // namespace

void LoadSadanieActions(const TiXmlElement* parent, TActionTable& table, const std::wstring& fileName,
                        bool clearFirst) {
  // Without a parent the table stays as it is, even when clearFirst is set.
  if (!parent) return;
  if (clearFirst) table.clear();
  const TiXmlElement* actions = qivxml::FirstChild(parent, L"Actions");
  for (const TiXmlElement* a = qivxml::FirstChild(actions, L"Action"); a; a = qivxml::NextSibling(a, L"Action")) {
    SAction action;
    if (!qivxml::GetAttribute(a, L"Name", action.mName)) {
      QIV_ERROR(L"LoadSadanieActions. No find attribute Name for teg Action.");
      continue;
    }
    action.mRef = qivxml::AttributeInt(a, L"Ref", 1);
    // A Ref of 0 or below becomes 1, so the action runs in full on its first call instead of
    // counting down.
    if (action.mRef < 1) action.mRef = 1;
    action.mRet = qivxml::AttributeInt(a, L"Ret", 1);
    for (const TiXmlElement* child = qivxml::FirstChild(a); child; child = qivxml::NextSibling(child)) {
      const std::wstring tag = qivxml::ElementName(child);
      SActionStep step;
      // The tag is tried as a verb first and as a branch second. Steps and branches may be mixed
      // in the file, but each kind goes to its own list, so only the order within a kind is kept.
      step.mName = FindActionName(tag);
      if (step.mName != AN_UNSET) {
        if (ReadStep(child, step, fileName)) action.mSteps.push_back(std::move(step));
      } else if (qivcore::EqualsNoCase(tag, L"if")) {
        ReadBranch(child, action, fileName);
      } else {
        QIV_ERROR(L"Invalid action name");
      }
    }
    // An action with nothing to run is left out, and running it then falls to the handling of
    // unknown names. One with Ret 0 is kept, because its entry is what makes the run answer 0.
    if (action.mSteps.empty() && action.mIfs.empty() && action.mRet != 0) continue;
    // The key needs its own copy, since mName moves into the table together with the action and
    // both must hold the same text.
    std::wstring name = action.mName;
    table.emplace(std::move(name), std::move(action));
  }
}
