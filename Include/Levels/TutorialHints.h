// The tutorial scenes' hint table and the two things every tutorial scene does with it: showing a hint in
// the scene's hint box, and, while a hint is up, letting through only the actions it asks for.
#pragma once
#include <string>
#include <vector>

#include "qivmath/Math.h"

class CBaseBack;

namespace tutorial {

// What a hint lets through while it is up.
enum EFilter {
  kNoFilter = 0,     // every action passes
  kOnlyObject = 1,   // only the click actions on the object pass
  kNothing = 2,      // every action is refused
  kAllButObject = 3  // the click actions on the object are refused, the rest pass
};

struct SHint {
  const wchar_t* mName;
  qivmath::Vec3 mPoint;
  int mP, mQ;  // the box's placement values
  EFilter mFilter = kNoFilter;
  const wchar_t* mKind = nullptr;
  const wchar_t* mGroup = nullptr;
  const wchar_t* mObject = nullptr;
  const wchar_t* mZone = nullptr;
  const wchar_t* mPanelItem = nullptr;  // the hint points at this item's inventory slot
};

// Shows the hint in the scene's hint box when the profile's tutorial is on and the box has the hint's text
// (the point can be given in place of the table's). True when it is shown: only then may the scene queue
// the hint mode. A hint that cannot be shown (no box, no such text, not the scene's) reports false.
bool Show(CBaseBack& back, const std::vector<SHint>& hints, const std::wstring& name,
          const qivmath::Vec3* point = nullptr);
// The hint is up: it is the current one and the hint mode is at the front of the scene's mode queue.
bool IsUp(const CBaseBack& back, const std::wstring& name);
// When the action is the opening one, shows the hint through the scene's ShowHint and answers true.
bool Opens(CBaseBack& back, const std::wstring& action, const wchar_t* opening, const wchar_t* hint);
// Closes the hint when it is up.
void CloseIfUp(CBaseBack& back, const std::wstring& name);
// 0 when a hint that is up refuses the action, else 1.
int Filter(const CBaseBack& back, const std::vector<SHint>& hints, const std::wstring& action);

}  // namespace tutorial
