// The item catalogues' readers: "predmets.xml" (push, free, find and replace items with their models and
// texts) and "hog_predmets.xml" (the display names of the hidden-object items).
#include <tinyxml.h>

#include "LoadProgress.h"
#include "Logic/Logic.h"
#include "Logic/StoryNames.h"
#include "Services.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/Strings.h"
#include "qivxml/Xml.h"

namespace {

// Two readers fill the logic's item catalogues from XML, each emptying its own maps before the
// document is opened, so a failed load leaves them empty. An element yields a name, text
// references and perhaps a model; the helpers here turn a reference into text and a model file
// into a mesh held by unique_ptr. The finished record is moved into the map for its kind. Both
// readers return 0 when the document cannot be loaded and 1 when it has no item list; the item
// reader also returns 0 when the progress update does.
std::wstring LookUp(const qivgame::SInitInfoKeyText& key) {
  if (key.IsEmpty() || !gTextManager) return {};
  return gTextManager->GetText(key);
}

// A text reference (section, key); a missing attribute leaves it empty.
qivgame::SInitInfoKeyText KeyFrom(const TiXmlElement* e, const wchar_t* attribute, const std::wstring& section,
                                  bool& present) {
  qivgame::SInitInfoKeyText key;
  std::wstring name;
  present = qivxml::GetAttribute(e, attribute, name);
  // Section and name are filled together or not at all; present lets the caller tell a missing
  // attribute from a text that was not found.
  if (present) {
    key.KeyText = section;
    key.NameText = name;
  }
  return key;
}

// A negative result from Load counts as failure: the mesh made here is destroyed with its
// unique_ptr and the caller gets null.
std::unique_ptr<qivcore::CMesh> LoadNamed(const std::wstring& file, const std::wstring& name) {
  auto mesh = std::make_unique<qivcore::CMesh>();
  if (mesh->Load(file, name) < 0) return nullptr;
  return mesh;
}

// Takes the model at index 0 whatever its name, for free and push items; find items go through
// LoadNamed because their models are told apart by name.
std::unique_ptr<qivcore::CMesh> LoadFirst(const std::wstring& file) {
  auto mesh = std::make_unique<qivcore::CMesh>();
  if (mesh->LoadByIndex(file, 0) < 0) return nullptr;
  return mesh;
}

// The panel text of an item; an empty text is logged.
std::wstring PanelText(const qivgame::SInitInfoKeyText& key) {
  std::wstring text = LookUp(key);
  if (text.empty()) QIV_INFO(L"No text with key %s in group %s", key.NameText, key.KeyText);
  return text;
}

}  // namespace

int CLogic::LoadPredmets(const std::wstring& path) {
  mReplacePredmets.clear();
  mPushPredmets.clear();
  mFindPredmets.clear();
  mFreePredmets.clear();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, path)) {
    QIV_ERROR(L"Load file xml %s info predmet.", path);
    return 0;
  }
  const TiXmlElement* panel = qivxml::FirstChild(&doc, L"Panel");
  const TiXmlElement* predmets = panel ? qivxml::FirstChild(panel, L"Predmets") : nullptr;
  if (!predmets) return 1;
  const std::wstring section = qivxml::AttributeText(predmets, L"Def_Key_Text");
  const std::wstring hintSection = qivxml::AttributeText(predmets, L"Def_Key_Text_Hint");
  for (const TiXmlElement* e = qivxml::FirstChild(predmets); e; e = qivxml::NextSibling(e)) {
    std::wstring name;
    if (!qivxml::GetAttribute(e, L"Name", name)) continue;
    const bool isReplace = qivxml::NameIs(e, L"replace");
    std::wstring model;
    // A replace element is not asked for a model, so the name check below is passed over and the
    // element goes on to its push list.
    if (!isReplace) qivxml::GetAttribute(e, L"Model", model);
    // IsSafeDataName refuses an empty name, so an absent model is let past it here. A refused name
    // drops the whole item before any loader sees the file.
    if (!model.empty() && !IsSafeDataName(model)) {
      QIV_ERROR(L"Refused model file name %s", model);
      continue;
    }
    bool present = false;
    if (qivxml::NameIs(e, L"find")) {
      // Each element gets a record of its own: no model of the item before it is kept.
      SFindPredmetInfo item;
      item.mTextKey = KeyFrom(e, L"TextPanel", section, present);
      if (!item.mTextKey.IsEmpty()) item.mText = PanelText(item.mTextKey);
      // The number of models in the file decides the item's shape: none leaves text alone, one is
      // a model to find mCount times, and more are a whole model plus pieces.
      const int models = model.empty() ? 0 : qivcore::GetModelCount(model);
      bool skip = false;
      if (models >= 1) {
        item.mMesh = LoadNamed(model, L"F_" + name);
        if (!item.mMesh) {
          QIV_ERROR(L"No load model for find predmet %s", name);
          skip = true;
        }
      }
      if (!skip && models == 1) {
        const int count = qivxml::AttributeInt(e, L"count", 0);
        // A negative count becomes 0; that is logged below, but the item is still stored.
        item.mCount = count < 0 ? 0 : count;
        if (item.mCount == 0) QIV_ERROR(L"Invalid count object for predmet %s", name);
        // Its pieces go into the profile, which holds no task of more.
        if (item.mCount > static_cast<int>(SEpisodeState::kMaxKuski)) {
          // Logged before the cap is applied, so the message shows the number the file asked for.
          QIV_ERROR(L"Find predmet %s: %i pieces asked for, %i kept", name, item.mCount, static_cast<int>(SEpisodeState::kMaxKuski));
          item.mCount = static_cast<int>(SEpisodeState::kMaxKuski);
        }
      } else if (!skip && models > 1) {
        // Starts at 1 because one of the models is the whole F_ item: a file with 4 models is
        // asked for K_name_01, K_name_02 and K_name_03.
        for (int i = 1; i < models; ++i) {
          const std::wstring piece = L"K_" + name + L"_0" + std::to_wstring(i);
          auto mesh = LoadNamed(model, piece);
          if (!mesh) {
            QIV_ERROR(L"No load model for find predmet %s kusok = %s", name, piece);
            // A piece that fails to load is left out and the later ones close up, so an index in
            // mKuski need not match the number in the piece's name.
            continue;
          }
          item.mKuski.push_back(std::move(mesh));
        }
      }
      // emplace keeps the record already in the map, so the first of two find items with the same
      // name wins.
      if (!skip) mFindPredmets.emplace(name, std::move(item));
    } else if (qivxml::NameIs(e, L"free")) {
      SPredmetInfo item;
      item.mMesh = model.empty() ? nullptr : LoadFirst(model);
      if (!item.mMesh) {
        QIV_ERROR(L"No load model for push predmet %s", name);
      } else {
        mFreePredmets.emplace(name, std::move(item));
      }
    } else if (qivxml::NameIs(e, L"push")) {
      SPredmetInfo item;
      bool skip = false;
      // A model name of one character or none counts as no model; the item is then kept with its
      // texts alone.
      if (model.size() > 1) {
        item.mMesh = LoadFirst(model);
        if (!item.mMesh) {
          QIV_ERROR(L"No load model for push predmet %s", name);
          skip = true;
        }
      }
      if (!skip) {
        item.mTextKey = KeyFrom(e, L"TextPanel", section, present);
        if (!item.mTextKey.IsEmpty()) item.mText = PanelText(item.mTextKey);
        item.mHintKey = KeyFrom(e, L"TextLevelHint", hintSection, present);
        if (present) {
          item.mHintText = LookUp(item.mHintKey);
          const std::wstring& hintKey = item.mHintKey.NameText;
          // Keys that begin with H may lack a text without a log line. The empty test comes first
          // so that the first character is read only when there is one.
          if (item.mHintText.empty() && (hintKey.empty() || hintKey[0] != L'H')) {
            QIV_INFO(L"No text with key %s in group %s", hintKey, item.mHintKey.KeyText);
          }
        }
        item.mKeyTextTips = qivxml::AttributeText(e, L"KeyTextTips");
        item.mCount = qivxml::AttributeInt(e, L"Count", 0);
        mPushPredmets.emplace(name, std::move(item));
      }
    } else if (isReplace) {
      std::vector<std::wstring> names;
      for (const TiXmlElement* p = qivxml::FirstChild(e, L"push"); p; p = qivxml::NextSibling(p, L"push")) {
        std::wstring pushName = qivxml::AttributeText(p, L"Name");
        if (!pushName.empty()) names.push_back(std::move(pushName));
      }
      // The names keep document order and are not checked against mPushPredmets; a replace item
      // without any named push is left out.
      if (!names.empty()) mReplacePredmets.emplace(name, std::move(names));
    }
    // A zero result stops the reading midway, and the items read so far stay in the maps.
    if (gLoadProgress && !gLoadProgress->Update(0)) return 0;
  }
  return 1;
}

int CLogic::LoadHogPredmets(const std::wstring& path) {
  mHogPredmets.clear();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, path)) {
    QIV_ERROR(L"Load file xml %s info hog predmet.", path);
    return 0;
  }
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"Predmets");
  if (!root) return 1;
  const std::wstring defSection = qivxml::AttributeText(root, L"DefKeyValue");
  for (const TiXmlElement* e = qivxml::FirstChild(root, L"Predmet"); e; e = qivxml::NextSibling(e, L"Predmet")) {
    std::wstring name, nameText;
    if (!qivxml::GetAttribute(e, L"Name", name) || !qivxml::GetAttribute(e, L"NameText", nameText)) continue;
    SHogPredmetInfo item;
    std::wstring section = qivxml::AttributeText(e, L"KeyText");
    // The element's own KeyText wins over the root's DefKeyValue, which serves the elements that
    // give none.
    item.mKey.KeyText = section.empty() ? defSection : section;
    item.mKey.NameText = nameText;
    // A text that is not found leaves mText empty, and the item is stored all the same.
    item.mText = LookUp(item.mKey);
    mHogPredmets.emplace(name, std::move(item));
  }
  return 1;
}
