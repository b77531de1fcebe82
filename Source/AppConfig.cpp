// Reading config.xml and handing its parts to the engine.
#include "AppConfig.h"

#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivfile/FileSystem.h"
#include "qivgame/FontInfo.h"
#include "qivgame/TextManager.h"
#include "qivxml/Xml.h"

// Turns the XML into plain lists once, then replays those lists into the file system, the render
// system and the text manager on request. Load resets the object and fills it through the small
// readers below, which skip incomplete entries instead of failing. The Init methods only read the
// result, so Load has to come first. They apply the common part and then that of one language,
// except that a language's text files replace the common ones. The DefaultInit elements are not
// kept at all: Load passes them to the engine at once.
CAppConfig ConfigApp;

namespace {
// Adds to the end of the list in file order and keeps duplicates, so a list may be filled by more
// than one call. An element without the attribute is skipped and does not stop the rest.
void AppendValues(const TiXmlElement* parent, const wchar_t* child, const wchar_t* attribute,
                  std::vector<std::wstring>& list) {
  for (const TiXmlElement* e = qivxml::FirstChild(parent, child); e; e = qivxml::NextSibling(e, child)) {
    std::wstring value;
    if (qivxml::GetAttribute(e, attribute, value)) list.push_back(value);
  }
}

// Without a Path element the lists stay untouched. The last two lists are pointers because only
// the common section has them: Load passes null for a language, whose Xml and Animations folders
// are then not read.
void ReadPaths(const TiXmlElement* path, std::vector<std::wstring>& textures, std::vector<std::wstring>& models,
               std::vector<std::wstring>& sounds, std::vector<std::wstring>& videos,
               std::vector<std::wstring>* xml, std::vector<std::wstring>* animations) {
  if (!path) return;
  AppendValues(qivxml::FirstChild(path, L"Textures"), L"Path", L"Value", textures);
  AppendValues(qivxml::FirstChild(path, L"Models"), L"Path", L"Value", models);
  AppendValues(qivxml::FirstChild(path, L"Sounds"), L"Path", L"Value", sounds);
  AppendValues(qivxml::FirstChild(path, L"Videos"), L"Path", L"Value", videos);
  if (xml) AppendValues(qivxml::FirstChild(path, L"Xml"), L"Path", L"Value", *xml);
  if (animations) AppendValues(qivxml::FirstChild(path, L"Animations"), L"Path", L"Value", *animations);
}

// A font comes in one of two forms. A FontName with at least one usable SubFont makes a named
// family of faces; otherwise the element's own FileFont and FileMetrik make a single unnamed font.
// An element that satisfies neither form adds nothing and reports nothing.
void ReadFont(const TiXmlElement* element, std::vector<SFontInfo>& fonts) {
  SFontInfo font;
  if (qivxml::GetAttribute(element, L"FontName", font.mFontName)) {
    // Each SubFont is a face of the font of its own files: an effect picture given for one face (the bold
    // one's glow) is not carried to the next.
    for (const TiXmlElement* s = qivxml::FirstChild(element, L"SubFont"); s; s = qivxml::NextSibling(s, L"SubFont")) {
      SSubFontInfo sub;
      // A face needs both FileFont and FileMetrik to be kept; FileEffect is optional, so the
      // result of reading it is not checked.
      if (!qivxml::GetAttribute(s, L"FileFont", sub.mFileFont)) continue;
      qivxml::GetAttribute(s, L"FileEffect", sub.mFileEffect);
      if (qivxml::GetAttribute(s, L"FileMetrik", sub.mFileMetrik)) font.mSubFonts.push_back(sub);
    }
    // Faces under an empty name are dropped, which sends the element on to the single form below.
    if (font.mFontName.empty()) font.mSubFonts.clear();
    if (!font.mSubFonts.empty()) {
      fonts.push_back(font);
      return;
    }
    // RegisterFont tells the two forms apart by mSubFonts, which is empty from here on, and adds
    // such a font under an empty name.
    font.mFontName.clear();
  }
  if (qivxml::GetAttribute(element, L"FileFont", font.mFileFont)) {
    qivxml::GetAttribute(element, L"FileEffect", font.mFileEffect);
    if (qivxml::GetAttribute(element, L"FileMetrik", font.mFileMetrik)) fonts.push_back(font);
  }
}

void ReadFonts(const TiXmlElement* fonts, std::vector<SFontInfo>& out) {
  for (const TiXmlElement* f = qivxml::FirstChild(fonts, L"Font"); f; f = qivxml::NextSibling(f, L"Font"))
    ReadFont(f, out);
}

// A negative result from the render system means failure. The first one ends the work with false,
// and faces added before it are not taken back.
bool RegisterFont(qivcore::CRenderSystem* render, const SFontInfo& font, const std::wstring& language) {
  auto failed = [](const wchar_t* format, const std::wstring& file) {
    qivcore::InitError(format, file);
    qivcore::ErrorAddFileAndLine(__FILE__, __LINE__);
    qivcore::AddDebugError();
    return false;
  };
  if (!font.mSubFonts.empty()) {
    for (const SSubFontInfo& sub : font.mSubFonts) {
      // The effect file decides which call is made, for each face on its own, so one family may
      // mix faces with and without an effect.
      if (!sub.mFileEffect.empty()) {
        if (render->AddResourceFontEffect(font.mFontName, sub.mFileFont, sub.mFileEffect, sub.mFileMetrik, language) < 0)
          return failed(L"No add ResourceFontEffect %s.", sub.mFileMetrik);
      } else if (render->AddResourceFont(font.mFontName, sub.mFileFont, sub.mFileMetrik, language) < 0) {
        return failed(L"No add ResourceFont %s.", sub.mFileFont);
      }
    }
    return true;
  }
  if (!font.mFileEffect.empty()) {
    if (render->AddResourceFontEffect(L"", font.mFileFont, font.mFileEffect, font.mFileMetrik, language) < 0)
      return failed(L"No add ResourceFontEffect %s.", font.mFileMetrik);
  } else if (render->AddResourceFont(L"", font.mFileFont, font.mFileMetrik, language) < 0) {
    return failed(L"No add ResourceFont %s.", font.mFileFont);
  }
  return true;
}
}  // namespace

bool IsPlainFolderName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  // The colon is refused along with the separators because on Windows it marks a drive: "C:saves"
  // would lead out of the parent folder.
  for (wchar_t c : name)
    if (c == L'/' || c == L'\\' || c == L':' || c < 0x20) return false;
  return true;
}

bool IsWebLink(const std::wstring& link) {
  const std::wstring lower = qivcore::ToLower(link);
  return (lower.rfind(L"http://", 0) == 0 && lower.size() > 7) || (lower.rfind(L"https://", 0) == 0 && lower.size() > 8);
}

// The reset comes before the file is opened, so a failed load leaves the defaults and not the
// previous contents. Below Config every section is optional.
bool CAppConfig::Load(const std::wstring& path) {
  *this = CAppConfig();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, path)) return false;
  const TiXmlElement* config = qivxml::FirstChild(&doc, L"Config");
  if (!config) return false;

  if (const TiXmlElement* e = qivxml::FirstChild(config, L"SaveDir")) qivxml::GetAttribute(e, L"Value", mSaveDir);
  if (const TiXmlElement* e = qivxml::FirstChild(config, L"DefaultLanguage"))
    qivxml::GetAttribute(e, L"Name", mDefaultLanguage);
  ReadPaths(qivxml::FirstChild(config, L"Path"), mTexturePaths, mModelPaths, mSoundPaths, mVideoPaths, &mXmlPaths,
            &mAnimationPaths);
  if (const TiXmlElement* rs = qivxml::FirstChild(config, L"RenderSetings")) {
    std::wstring file;
    // At most one file gets into this list, and InitRenderSystem uses the front entry.
    if (qivxml::GetAttribute(qivxml::FirstChild(rs, L"File"), L"Name", file)) mRenderSetings.push_back(file);
  }
  AppendValues(qivxml::FirstChild(config, L"Data"), L"File", L"Name", mPacks);
  if (const TiXmlElement* fonts = qivxml::FirstChild(config, L"Fonts")) {
    ReadFonts(fonts, mFonts);
    // Takes effect during Load, not in InitRenderSystem. Only the common Fonts section is searched
    // for it; a DefaultInit inside a language is not read.
    if (const TiXmlElement* defaults = qivxml::FirstChild(fonts, L"DefaultInit")) qivgame::LoadDefaultInitFont(defaults);
  }
  if (const TiXmlElement* text = qivxml::FirstChild(config, L"Text")) {
    AppendValues(text, L"File", L"Name", mTextFiles);
    AppendValues(text, L"AddRoot", L"Name", mTextRoots);
    if (const TiXmlElement* defaults = qivxml::FirstChild(text, L"DefaultInit")) qivgame::LoadDefaultInitText(defaults);
  }
  mGuide.clear();
  if (const TiXmlElement* e = qivxml::FirstChild(config, L"Guide")) qivxml::GetAttribute(e, L"URL", mGuide);
  // The element's presence alone switches this on; a value written in it is not looked at.
  mGuideOn = qivxml::FirstChild(config, L"GuideOn") ? 1 : 0;
  if (const TiXmlElement* logo = qivxml::FirstChild(config, L"Logo")) {
    qivxml::GetAttribute(logo, L"TimePlus", mLogoTimePlus);
    qivxml::GetAttribute(logo, L"TimeVisible", mLogoTimeVisible);
    qivxml::GetAttribute(logo, L"TimeMinus", mLogoTimeMinus);
    qivxml::GetAttribute(logo, L"Skip", mLogoSkip);
  }
  const TiXmlElement* languages = qivxml::FirstChild(config, L"Languages");
  for (const TiXmlElement* l = qivxml::FirstChild(languages, L"Language"); l; l = qivxml::NextSibling(l, L"Language")) {
    std::wstring name;
    // The name is the key of the map, so a language without one is skipped.
    if (!qivxml::GetAttribute(l, L"name", name)) continue;
    SLanguageConfig lang;
    ReadPaths(qivxml::FirstChild(l, L"Path"), lang.mTexturePaths, lang.mModelPaths, lang.mSoundPaths,
              lang.mVideoPaths, nullptr, nullptr);
    AppendValues(qivxml::FirstChild(l, L"Data"), L"File", L"Name", lang.mPacks);
    if (const TiXmlElement* fonts = qivxml::FirstChild(l, L"Fonts")) ReadFonts(fonts, lang.mFonts);
    if (const TiXmlElement* text = qivxml::FirstChild(l, L"Text")) {
      AppendValues(text, L"File", L"Name", lang.mTextFiles);
      AppendValues(text, L"AddRoot", L"Name", lang.mTextRoots);
    }
    // A second Language element with the same name replaces the first as a whole; their lists are
    // not merged.
    mLanguages[name] = std::move(lang);
  }
  return true;
}

// Falls back to the default language, and gives null when that has no entry either, so callers
// must check the result.
const SLanguageConfig* CAppConfig::FindLanguage(const wchar_t* language) const {
  auto it = language ? mLanguages.find(language) : mLanguages.end();
  if (it == mLanguages.end()) it = mLanguages.find(mDefaultLanguage);
  return it == mLanguages.end() ? nullptr : &it->second;
}

// Common packs and folders go in before those of the language. What the insert calls return is not
// checked: false means only that there was no file system.
bool CAppConfig::InitFileSystem(qivfile::CFileSystem* fs, const wchar_t* language) const {
  if (!fs) return false;
  for (const auto& pack : mPacks) fs->InsertPack(pack);
  // Each list is paired with the number of its folder kind, a separate bit for each. The language
  // table below must use the same numbers.
  const std::pair<const std::vector<std::wstring>*, int> base[] = {
      {&mModelPaths, 4}, {&mTexturePaths, 2}, {&mSoundPaths, 8}, {&mXmlPaths, 32}, {&mVideoPaths, 16},
      {&mAnimationPaths, 64}};
  for (const auto& [list, kind] : base)
    for (const auto& folder : *list) fs->InsertPath(folder, 0, kind);
  if (const SLanguageConfig* lang = FindLanguage(language)) {
    for (const auto& pack : lang->mPacks) fs->InsertPack(pack);
    const std::pair<const std::vector<std::wstring>*, int> local[] = {
        {&lang->mModelPaths, 4}, {&lang->mTexturePaths, 2}, {&lang->mSoundPaths, 8}, {&lang->mVideoPaths, 16}};
    // The second argument marks the origin of a folder: 0 for the common ones above, 1 for these.
    for (const auto& [list, kind] : local)
      for (const auto& folder : *list) fs->InsertPath(folder, 1, kind);
  }
  return true;
}

// Stops with false at the first failure, leaving what was already set up in place. A configuration
// without a render-settings file is not a failure.
bool CAppConfig::InitRenderSystem(qivcore::CRenderSystem* render, const wchar_t* language) const {
  if (!render) return false;
  if (!mRenderSetings.empty() &&
      render->GetRenderSetingsManager().LoadSetingsFromXml(mRenderSetings.front(), 1) < 0) {
    QIV_ERROR(L"Init render setings. File %s", mRenderSetings.front());
    return false;
  }
  // Common fonts are registered under "en" whichever language is chosen.
  for (const auto& font : mFonts)
    if (!RegisterFont(render, font, L"en")) return false;
  // Repeats the lookup of FindLanguage because the key is needed too: after a fallback the fonts
  // must be registered under the default language's name, not under the one asked for.
  auto it = language ? mLanguages.find(language) : mLanguages.end();
  if (it == mLanguages.end()) it = mLanguages.find(mDefaultLanguage);
  if (it != mLanguages.end())
    for (const auto& font : it->second.mFonts)
      if (!RegisterFont(render, font, it->first)) return false;
  return true;
}

// Roots add up, common ones first, and empty names are skipped.
bool CAppConfig::InitTextManager(qivgame::CTextManager* texts, const wchar_t* language) const {
  if (!texts) return false;
  for (const auto& root : mTextRoots)
    if (!root.empty()) texts->AddGroupRoot(root);
  const SLanguageConfig* lang = FindLanguage(language);
  if (lang)
    for (const auto& root : lang->mTextRoots)
      if (!root.empty()) texts->AddGroupRoot(root);
  // The language's files are loaded in place of the common ones, which serve only when no language
  // is found. A language with an empty list therefore loads no text. A file that fails is logged
  // and the others still load.
  for (const auto& file : lang ? lang->mTextFiles : mTextFiles)
    if (!texts->Load(file)) QIV_ERROR(L"Load text from file %s", file);
  return true;
}
