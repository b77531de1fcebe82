// The installation's configuration, "DataLoc\config.xml": the save-folder name, search folders and packs for
// the file system, the render-settings file and fonts, text files and roots, per-language additions, the logo
// timings and the strategy-guide link. Read once at start; nothing writes it.
#pragma once
#include <map>
#include <string>
#include <vector>

class TiXmlElement;
namespace qivfile {
class CFileSystem;
}
namespace qivcore {
class CRenderSystem;
}
namespace qivgame {
class CTextManager;
}

struct SSubFontInfo {
  std::wstring mFileFont, mFileEffect, mFileMetrik;
};

struct SFontInfo {
  std::wstring mFileFont, mFileEffect, mFileMetrik, mFontName;
  std::vector<SSubFontInfo> mSubFonts;
};

struct SLanguageConfig {
  std::vector<std::wstring> mTexturePaths, mModelPaths, mSoundPaths, mVideoPaths, mPacks, mTextFiles, mTextRoots;
  std::vector<SFontInfo> mFonts;
};

class CAppConfig {
public:
  // Reads the file; true when it loaded and had a Config element. Otherwise every default stays.
  bool Load(const std::wstring& path);
  // Each language argument is a name; null or an unknown name means the configured default language.
  [[nodiscard]] bool InitFileSystem(qivfile::CFileSystem* fileSystem, const wchar_t* language) const;
  [[nodiscard]] bool InitRenderSystem(qivcore::CRenderSystem* renderSystem, const wchar_t* language) const;
  [[nodiscard]] bool InitTextManager(qivgame::CTextManager* textManager, const wchar_t* language) const;

  int GetGuideOn() const { return mGuideOn; }
  bool IsGuideEmpty() const { return mGuide.empty(); }
  const std::wstring& GetGuide() const { return mGuide; }

  std::wstring mSaveDir;
  std::vector<std::wstring> mTexturePaths, mModelPaths, mSoundPaths, mVideoPaths, mXmlPaths, mAnimationPaths;
  std::vector<std::wstring> mPacks, mTextFiles, mTextRoots, mRenderSetings;
  std::vector<SFontInfo> mFonts;
  std::map<std::wstring, SLanguageConfig> mLanguages;
  int mGuideOn = 0;
  std::wstring mGuide;
  float mLogoTimePlus = 0.5f;
  float mLogoTimeMinus = 0.5f;
  float mLogoTimeVisible = 2.0f;
  int mLogoSkip = 0;
  std::wstring mDefaultLanguage;

private:
  const SLanguageConfig* FindLanguage(const wchar_t* language) const;
};

extern CAppConfig ConfigApp;

// True for one plain folder name: not empty, no separators, not "." or "..", no control characters.
bool IsPlainFolderName(const std::wstring& name);
// True for an http:// or https:// address (the only links the game ever opens).
bool IsWebLink(const std::wstring& link);
