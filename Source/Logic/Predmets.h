// The item ("predmet") catalogues as the story logic reads them from "Data\Logic\predmets.xml" and
// "Data\Logic\hog_predmets.xml": inventory items (push), model-only items (free), hidden-object items found
// whole or piece by piece (find), the push items a replace item stands for, and the display names of the
// hidden-object items. Every catalogue is keyed by the item's exact name. Each record owns its models.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Mesh.h"
#include "qivgame/TextManager.h"

// An inventory or scenery item.
struct SPredmetInfo {
  std::unique_ptr<qivcore::CMesh> mMesh;  // the item's model; null when it has none
  std::wstring mText;                     // the name shown on the panel
  std::wstring mHintText;                 // the hint text in a scene
  std::wstring mKeyTextTips;              // the text key of the item's tip
  qivgame::SInitInfoKeyText mTextKey;
  qivgame::SInitInfoKeyText mHintKey;
  int mCount = 0;
};

// A hidden-object item: one model to find mCount times, or pieces found one by one.
struct SFindPredmetInfo {
  int mCount = 0;
  std::vector<std::unique_ptr<qivcore::CMesh>> mKuski;  // the piece models in piece order
  std::unique_ptr<qivcore::CMesh> mMesh;                // the whole item's model
  std::wstring mText;
  qivgame::SInitInfoKeyText mTextKey;
};

// The display name of a hidden-object item.
struct SHogPredmetInfo {
  std::wstring mText;
  qivgame::SInitInfoKeyText mKey;
};

using TPredmetCatalogue = std::map<std::wstring, SPredmetInfo>;
using TFindPredmetCatalogue = std::map<std::wstring, SFindPredmetInfo>;
using THogPredmetCatalogue = std::map<std::wstring, SHogPredmetInfo>;
using TReplacePredmets = std::map<std::wstring, std::vector<std::wstring>>;
