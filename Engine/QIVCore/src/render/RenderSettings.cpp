// Named render settings and vertex declarations from the render-settings XML file.
#include "qivcore/RenderSettings.h"


#include <algorithm>
#include <array>
#include <utility>

#include "qivcore/Log.h"
#include "qivcore/Result.h"
#include "qivcore/Strings.h"
#include "qivxml/Xml.h"

namespace qivcore {

namespace {

// Tries the words in array order and compares without regard to case, so "srcalpha" finds
// SrcAlpha. The array's length is part of the type, which lets one function serve tables of
// different sizes. On a miss `out` is left untouched; ReadWord relies on that to keep the caller's
// default.
template <typename E, size_t N>
bool ParseWord(const char* text, const std::array<std::pair<const char*, E>, N>& words, E& out) {
  for (const auto& [word, value] : words) {
    if (EqualsNoCase(std::string_view(text), std::string_view(word))) {
      out = value;
      return true;
    }
  }
  return false;
}

// The length in the type must be kept in step with the entries: with a larger number the rest
// would be filled with null words, and ParseWord would build a string_view from one.
constexpr std::array<std::pair<const char*, EBlend>, 10> kBlends{{
    {"Zero", EBlend::Zero}, {"One", EBlend::One}, {"SrcColor", EBlend::SrcColor},
    {"InvSrcColor", EBlend::InvSrcColor}, {"SrcAlpha", EBlend::SrcAlpha}, {"InvSrcAlpha", EBlend::InvSrcAlpha},
    {"DestAlpha", EBlend::DestAlpha}, {"InvDestAlpha", EBlend::InvDestAlpha}, {"DestColor", EBlend::DestColor},
    {"InvDestColor", EBlend::InvDestColor}}};
constexpr std::array<std::pair<const char*, ECull>, 3> kCulls{
    {{"None", ECull::None}, {"CW", ECull::CW}, {"CCW", ECull::CCW}}};
constexpr std::array<std::pair<const char*, EFilter>, 2> kFilters{{{"Point", EFilter::Point}, {"Linear", EFilter::Linear}}};
constexpr std::array<std::pair<const char*, EAddress>, 2> kAddresses{{{"Wrap", EAddress::Wrap}, {"Clamp", EAddress::Clamp}}};
// The word read here decides whether a draw looks at texture stage 1 at all: with Disable,
// SecondStage in RenderSystem.cpp returns null whatever texture is bound there.
constexpr std::array<std::pair<const char*, ESecondTexture>, 3> kSecondTextures{
    {{"Disable", ESecondTexture::Disable}, {"Modulate", ESecondTexture::Modulate},
     {"ModulateAlpha", ESecondTexture::ModulateAlpha}}};
// Float4 has a meaning beyond its size: on a Position element, ResolveLayout takes it as a vertex
// already transformed to screen pixels.
constexpr std::array<std::pair<const char*, EDeclType>, 5> kTypes{{{"Float1", EDeclType::Float1},
                                                                  {"Float2", EDeclType::Float2},
                                                                  {"Float3", EDeclType::Float3},
                                                                  {"Float4", EDeclType::Float4},
                                                                  {"Color", EDeclType::Color}}};
constexpr std::array<std::pair<const char*, EDeclUsage>, 4> kUsages{{{"Position", EDeclUsage::Position},
                                                                    {"Normal", EDeclUsage::Normal},
                                                                    {"Color", EDeclUsage::Color},
                                                                    {"TexCoord", EDeclUsage::TexCoord}}};

// Reads an enumerated attribute; an unknown word is logged and leaves the default.
template <typename E, size_t N>
void ReadWord(const TiXmlElement* e, const wchar_t* attribute, const std::array<std::pair<const char*, E>, N>& words,
              E& value, const std::wstring& file) {
  // An absent attribute gives null here and is no error: the value keeps its default and nothing
  // is logged.
  const char* text = qivxml::FindAttribute(e, attribute);
  if (text && !ParseWord(text, words, value)) {
    QIV_WARN(L"Render setings %s: unknown %s \"%s\"", file, std::wstring(attribute), FromUtf8(text));
  }
}

// Fills `s` on top of the defaults it arrives with: an attribute that is absent keeps the default,
// so a file names just what differs. The name is the one thing required, since settings are found
// and replaced by it.
bool ReadSeting(const TiXmlElement* e, const std::wstring& file, SRenderSeting& s) {
  s.mName = qivxml::AttributeText(e, L"Name");
  if (s.mName.empty()) {
    QIV_WARN(L"Render setings %s: a setting without Name is skipped", file);
    return false;
  }
  s.mBlend = qivxml::AttributeBool(e, L"Blend", s.mBlend);
  ReadWord(e, L"SrcBlend", kBlends, s.mSrcBlend, file);
  ReadWord(e, L"DestBlend", kBlends, s.mDestBlend, file);
  s.mAlphaTest = qivxml::AttributeBool(e, L"AlphaTest", s.mAlphaTest);
  // Held to the 0 to 255 range of an 8-bit alpha: AlphaRef="300" becomes 255 and "-5" becomes 0,
  // without a warning.
  s.mAlphaRef = std::clamp(qivxml::AttributeInt(e, L"AlphaRef", s.mAlphaRef), 0, 255);
  s.mZEnable = qivxml::AttributeBool(e, L"ZEnable", s.mZEnable);
  s.mZWrite = qivxml::AttributeBool(e, L"ZWrite", s.mZWrite);
  ReadWord(e, L"Cull", kCulls, s.mCull, file);
  s.mLighting = qivxml::AttributeBool(e, L"Lighting", s.mLighting);
  ReadWord(e, L"Filter", kFilters, s.mFilter, file);
  ReadWord(e, L"Address", kAddresses, s.mAddress, file);
  ReadWord(e, L"SecondTexture", kSecondTextures, s.mSecondTexture, file);
  return true;
}

// Collects the Element children in file order. A declaration needs a name and at least one
// element; one without a Position element is accepted here and refused when a draw resolves its
// layout.
bool ReadDeclaration(const TiXmlElement* e, const std::wstring& file, SVertexDeclaration& d) {
  d.mName = qivxml::AttributeText(e, L"Name");
  if (d.mName.empty()) {
    QIV_WARN(L"Render setings %s: a declaration without Name is skipped", file);
    return false;
  }
  for (const TiXmlElement* el = qivxml::FirstChild(e, L"Element"); el; el = qivxml::NextSibling(el, L"Element")) {
    SDeclElement de;
    // A draw has two vertex streams, so the number is clamped to 0 or 1: Stream="3" reads from
    // stream 1. Offset and UsageIndex are only kept from going negative; whether an offset fits
    // the vertex data is checked at draw time.
    de.mStream = std::clamp(qivxml::AttributeInt(el, L"Stream", 0), 0, 1);
    de.mOffset = std::max(0, qivxml::AttributeInt(el, L"Offset", 0));
    ReadWord(el, L"Type", kTypes, de.mType, file);
    ReadWord(el, L"Usage", kUsages, de.mUsage, file);
    de.mUsageIndex = std::max(0, qivxml::AttributeInt(el, L"UsageIndex", 0));
    d.mElements.push_back(de);
  }
  if (d.mElements.empty()) {
    QIV_WARN(L"Render setings %s: declaration %s has no elements and is skipped", file, d.mName);
    return false;
  }
  return true;
}

}  // namespace

// Parses into local lists and touches the manager's tables only once something usable was found,
// so a missing, broken or empty file leaves the loaded settings as they were. Returns the number
// of entries read, or E_FAIL.
int CRenderSetingsManager::LoadSetingsFromXml(const std::wstring& file, int flag) {
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, file) || !doc.RootElement()) {
    QIV_ERROR(L"Load render setings %s: %s", file, qivxml::LastError().empty() ? L"no root element" : qivxml::LastError());
    return E_FAIL;
  }
  std::vector<SRenderSeting> setings;
  std::vector<SVertexDeclaration> declarations;
  for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (qivxml::NameIs(e, L"Seting") || qivxml::NameIs(e, L"Setting")) {
      SRenderSeting s;
      if (ReadSeting(e, file, s)) setings.push_back(std::move(s));
    } else if (qivxml::NameIs(e, L"Declaration")) {
      SVertexDeclaration d;
      if (ReadDeclaration(e, file, d)) declarations.push_back(std::move(d));
    }
  }
  // Entries skipped for a missing name or missing elements do not count, so a file made up of such
  // entries fails too.
  if (setings.empty() && declarations.empty()) {
    QIV_ERROR(L"Load render setings %s: no settings or declarations", file);
    return E_FAIL;
  }
  // Bit 0 of `flag` replaces what is loaded; without it the file is merged by name. Replacing
  // hands out ids from 0 again, so ids looked up earlier may then name other entries.
  if (flag & 1) Clear();
  for (const auto& s : setings) AddSeting(s);
  for (const auto& d : declarations) AddDeclaration(d);
  QIV_INFO(L"Load render setings %s: %i settings, %i declarations", file, static_cast<int>(setings.size()),
           static_cast<int>(declarations.size()));
  // Counts what was read, not how far the tables grew: two settings named "Glow" and "glow" count
  // as 2 but end in one slot, the later one winning.
  return static_cast<int>(setings.size() + declarations.size());
}

// The id is the entry's index. Names match without regard to case, and -1 means not found, which
// GetSeting in turn answers with null.
int CRenderSetingsManager::GetRenderSetingID(const std::wstring& name) const {
  for (size_t i = 0; i < mSetings.size(); ++i) {
    if (EqualsNoCase(mSetings[i].mName, name)) return static_cast<int>(i);
  }
  return -1;
}

int CRenderSetingsManager::GetDeclarationID(const std::wstring& name) const {
  for (size_t i = 0; i < mDeclarations.size(); ++i) {
    if (EqualsNoCase(mDeclarations[i].mName, name)) return static_cast<int>(i);
  }
  return -1;
}

// An id out of range, -1 included, gives null, so the result of a failed name lookup can be passed
// straight in. The pointer leads into the table itself: an add may move or overwrite the entry,
// and Clear removes it.
const SRenderSeting* CRenderSetingsManager::GetSeting(int id) const {
  return id >= 0 && id < static_cast<int>(mSetings.size()) ? &mSetings[id] : nullptr;
}

const SVertexDeclaration* CRenderSetingsManager::GetDeclaration(int id) const {
  return id >= 0 && id < static_cast<int>(mDeclarations.size()) ? &mDeclarations[id] : nullptr;
}

// A name already known is overwritten in its slot, so ids held by meshes, fonts or the bound state
// stay valid and pick up the new values. A new name goes to the end, which moves no other id.
int CRenderSetingsManager::AddSeting(const SRenderSeting& seting) {
  const int id = GetRenderSetingID(seting.mName);
  if (id >= 0) {
    mSetings[id] = seting;
    return id;
  }
  mSetings.push_back(seting);
  return static_cast<int>(mSetings.size() - 1);
}

// Follows the same rule as AddSeting: same name, same id. A declaration bound in the render system
// therefore changes its layout from the next draw on.
int CRenderSetingsManager::AddDeclaration(const SVertexDeclaration& declaration) {
  const int id = GetDeclarationID(declaration.mName);
  if (id >= 0) {
    mDeclarations[id] = declaration;
    return id;
  }
  mDeclarations.push_back(declaration);
  return static_cast<int>(mDeclarations.size() - 1);
}

// Ids given out before are void from here on. Until new entries take their numbers, GetSeting and
// GetDeclaration answer them with null.
void CRenderSetingsManager::Clear() {
  mSetings.clear();
  mDeclarations.clear();
}

}  // namespace qivcore
