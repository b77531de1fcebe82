// What every scene object kind shares with the keyword table: a create hook per kind and, for the kinds
// that take over models of the scene, the hook that asks for the names of those models. A kind's class
// needs only a constructor taking the game core (and GetUsedModelNames for the second hook); its entry in
// the table (ObjectKinds.cpp) names CreateKind<TheClass> and, where it takes models, AskUsedModels<TheClass>.
#pragma once
#include <string>
#include <vector>

#include "qivcore/Rand.h"
#include "qivgame/BaseObject.h"

template <class TKind>
qivgame::CBaseObject* CreateKind(qivgame::CGameCore* core) {
  return new TKind(core);
}

template <class TKind>
void AskUsedModels(qivgame::CBaseObject* object, std::vector<std::wstring>* names) {
  if (auto* kind = dynamic_cast<TKind*>(object)) kind->GetUsedModelNames(names);
}

namespace kindrand {

// A fresh random fraction in [0, 1]: rand / 32767.
inline float Fraction() { return static_cast<float>(qivcore::Rand()) / static_cast<float>(qivcore::kRandMax); }
// a + r x (b - a).
inline float Between(float a, float b) { return a + Fraction() * (b - a); }

}  // namespace kindrand
