// The keywords of a scene's object file ("_anim"): which animated object each keyword creates, the message
// logged when its load fails, what it changes on its record, and whether it draws other records' models
// itself. A kind whose class is not part of the program yet has no creator: its entries fail to load with
// the kind's message, and the record is left without an object.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "qivgame/Types.h"

namespace qivgame {
class CBaseObject;
}
struct SBackObject;

enum class EObjectKind {
  Kind,            // a scene object kind
  Rotate,          // no object: the record turns at the "Speed" of its properties
  ParticleEffect,  // the particle library's effect, loaded from its own element or its effect folder
};

using TCreateKind = qivgame::CBaseObject* (*)(qivgame::CGameCore* core);
using TUsedModels = void (*)(qivgame::CBaseObject* object, std::vector<std::wstring>* names);

struct SObjectKind {
  const wchar_t* mKeyword;
  const wchar_t* mFailMessage;  // one %s: the record's model name
  EObjectKind mKind;
  TCreateKind mCreate;       // null: the kind is not available
  TUsedModels mUsedModels;   // for the kinds that take over models
  bool mTakesModels;
  bool mRender2D;  // the record draws in 2D
  bool mVideo;     // the record holds a video object
};

// The entry of a keyword, compared whole in any letter case; null for no keyword of the table.
const SObjectKind* FindObjectKind(std::wstring_view keyword);
// Every entry, in table order.
const std::vector<SObjectKind>& GetObjectKinds();

// Creates the kind's object into the record (clearing its wish for a static model) and loads it from the
// properties element. On failure the kind's message is logged, the object destroyed and false returned.
bool CreateObjectKind(const SObjectKind& kind, qivgame::CGameCore* core, TiXmlElement* properties,
                      const std::wstring& modelFile, const std::wstring& nameObj, SBackObject& record);
