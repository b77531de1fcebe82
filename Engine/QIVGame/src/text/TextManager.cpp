// The text manager: text files merged into sections of keyed texts.
#include "qivgame/TextManager.h"

#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivxml/Xml.h"

namespace qivgame {

namespace {
// Texts from XML files are merged into sections and looked up by section and key. Load finds the
// file, directly or below an added root, and Merge puts each text in mStore and points the
// section's key at it. Since the sections hold pointers, mStore must not move its elements as it
// grows. Lookups return references, and a missing text gives this empty string instead of an
// error. A default key text shared by all managers supplies the section when a key names none.
const std::wstring kNoText;
SInitInfoKeyText gDefInitKeyText;

std::wstring Clip(std::wstring text) {
  if (text.size() > SInitInfoKeyText::kMaxLength) text.resize(SInitInfoKeyText::kMaxLength);
  return text;
}
}  // namespace

void CTextManager::AddGroupRoot(const std::wstring& root) {
  if (!root.empty()) mRoots.push_back(root);
}

bool CTextManager::Load(const std::wstring& file) {
  TiXmlDocument doc;
  bool loaded = qivxml::LoadDocument(doc, file);
  // The reason belongs to the last load tried; roots without the file leave it unchanged.
  std::wstring reason = qivxml::LastError();
  const bool relative = !file.empty() && file[0] != L'/' && file[0] != L'\\';
  // Roots are searched only when the file itself is absent: one that exists but cannot be read is
  // reported, not replaced by a namesake.
  if (!loaded && relative && !qivcore::GameFileExists(file)) {
    // The root added last is tried first: with A then B added, B\file comes before A\file.
    for (auto it = mRoots.rbegin(); it != mRoots.rend() && !loaded; ++it) {
      const std::wstring path = *it + L"\\" + file;
      if (!qivcore::GameFileExists(path)) continue;
      loaded = qivxml::LoadDocument(doc, path);
      reason = qivxml::LastError();
    }
  }
  if (!loaded) {
    QIV_ERROR(L"CTextManager::Load. File %s: %s.", file, reason);
    return false;
  }
  return Merge(doc.RootElement(), file);
}

bool CTextManager::LoadFromText(const std::string& text, const std::wstring& name) {
  TiXmlDocument doc;
  if (!qivxml::ParseDocument(doc, text)) {
    QIV_ERROR(L"CTextManager::Load. File %s: %s.", name, qivxml::LastError());
    return false;
  }
  return Merge(doc.RootElement(), name);
}

bool CTextManager::Merge(const TiXmlElement* root, const std::wstring& name) {
  if (!qivxml::NameIs(root, L"Texts")) {
    QIV_ERROR(L"CTextManager::Load. File %s: no <Texts> root.", name);
    return false;
  }
  int count = 0;
  for (const TiXmlElement* s = qivxml::FirstChild(root, L"Section"); s; s = qivxml::NextSibling(s, L"Section")) {
    std::wstring sectionName;
    if (!qivxml::GetAttribute(s, L"Name", sectionName)) {
      QIV_WARN(L"CTextManager::Load. File %s: a Section without Name is skipped.", name);
      continue;
    }
    // A section met before, in this file or an earlier one, is extended and not replaced.
    CSection& section = mSections[sectionName];
    for (const TiXmlElement* t = qivxml::FirstChild(s, L"Text"); t; t = qivxml::NextSibling(t, L"Text")) {
      std::wstring key;
      if (!qivxml::GetAttribute(t, L"Key", key)) {
        QIV_WARN(L"CTextManager::Load. File %s, section %s: a Text without Key is skipped.", name, sectionName);
        continue;
      }
      // A repeated key is pointed at the newer text. The older string stays in mStore, so
      // references already handed out still hold.
      section[key] = &mStore.emplace_back(qivxml::ElementText(t));
      ++count;
    }
  }
  QIV_INFO(L"CTextManager::Load. File %s: %i texts.", name, count);
  return true;
}

const std::wstring& CTextManager::GetText(const std::wstring& section, const std::wstring& key) const {
  const auto s = mSections.find(section);
  if (s == mSections.end()) return kNoText;
  const auto t = s->second.find(key);
  return t == s->second.end() ? kNoText : *t->second;
}

const std::wstring& CTextManager::GetText(const SInitInfoKeyText& key) const {
  if (key.IsEmpty()) return kNoText;
  // Only the section falls back to the default; the name is used as it is.
  return GetText(key.KeyText.empty() ? gDefInitKeyText.KeyText : key.KeyText, key.NameText);
}

bool CTextManager::HasText(const std::wstring& section, const std::wstring& key) const {
  const auto s = mSections.find(section);
  return s != mSections.end() && s->second.count(key) != 0;
}

// mStore is left as it is, so references returned earlier stay valid though no lookup finds their
// texts any more.
void CTextManager::Release() {
  mRoots.clear();
  mSections.clear();
}

int LoadDefaultInitText(const TiXmlElement* element) {
  if (!element) return 0;
  // A missing attribute keeps the present default, so several elements can each set one part.
  gDefInitKeyText.KeyText = Clip(qivxml::AttributeText(element, L"KeyText", gDefInitKeyText.KeyText));
  gDefInitKeyText.NameText = Clip(qivxml::AttributeText(element, L"NameText", gDefInitKeyText.NameText));
  return 1;
}

const SInitInfoKeyText& GetDefInitKeyText() { return gDefInitKeyText; }

}  // namespace qivgame
