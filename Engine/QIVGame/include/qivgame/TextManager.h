// Localised texts by section and key, loaded from text files:
//   <Texts><Section Name="k_game_text"><Text Key="window_app_name_XE">Varrowmere</Text></Section></Texts>
// (UTF-8). A text loaded later under the same section and key replaces the earlier one, so a language's
// files override the base ones. Sections and keys are matched without letter case.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "qivcore/Strings.h"

class TiXmlElement;

namespace qivgame {

// Where a text lives: its section (KeyText) and its key (NameText). Both empty: no text.
struct SInitInfoKeyText {
  static constexpr size_t kMaxLength = 99;  // characters of each part, as the data's records allow
  std::wstring KeyText;
  std::wstring NameText;
  bool IsEmpty() const { return KeyText.empty() && NameText.empty(); }
};

class CTextManager {
public:
  // Adds a folder in which Load looks for text files given by a relative name (the latest root first, after
  // the name as given). Empty roots are ignored.
  void AddGroupRoot(const std::wstring& root);
  // Loads a text file and merges its texts. False (logged with the reason) when the file is missing, broken
  // or has no <Texts> root; nothing of a failed file is merged.
  [[nodiscard]] bool Load(const std::wstring& file);
  // Parses text-file contents (UTF-8) as Load does; `name` is used in log lines.
  [[nodiscard]] bool LoadFromText(const std::string& text, const std::wstring& name);

  // The text of a key in a section; an empty text when there is none. The text stays valid, unchanged,
  // while the program runs, even after a reload or Release.
  const std::wstring& GetText(const std::wstring& section, const std::wstring& key) const;
  const std::wstring& GetText(const SInitInfoKeyText& key) const;
  bool HasText(const std::wstring& section, const std::wstring& key) const;

  // Forgets every text and root (texts already handed out stay valid).
  void Release();

private:
  using CSection = std::map<std::wstring, const std::wstring*, qivcore::LessNoCase>;
  bool Merge(const TiXmlElement* root, const std::wstring& name);

  std::vector<std::wstring> mRoots;
  std::map<std::wstring, CSection, qivcore::LessNoCase> mSections;
  // Every text ever loaded; a deque never moves its elements, so the references GetText gives stay put.
  std::deque<std::wstring> mStore;
};

// Reads the text manager's defaults from the configuration's Text/DefaultInit element: attributes "KeyText"
// and "NameText" give the key used where a record names none (GetDefInitKeyText). Returns 1, 0 for a null
// element.
int LoadDefaultInitText(const TiXmlElement* element);
const SInitInfoKeyText& GetDefInitKeyText();

}  // namespace qivgame
