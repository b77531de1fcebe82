// CGuideWnd: the strategy guide over the running game. Numbered pages of walkthrough text (texts of
// "k_guide", every line led by a marker) with up to three screenshots a page, a contents view with one
// button per chapter, and a zoom that grows a screenshot onto a big screen. Before the main story is done the
// pages after the main chapters cannot be reached. No open or close animation.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Interface/MenuForm.h"
#include "qivcore/Texture.h"

namespace qivgame {
class CStaticObject3D;
}

struct SGuidePage {
  std::wstring mTextKey;            // the key of its text in "k_guide"
  std::array<int, 3> mScreens{};   // screenshot numbers, 0 = none
};

class CGuideWnd : public CMenuForm {
public:
  CGuideWnd(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CGuideWnd() override;

  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT UnLoad(DWORD flags) override { return qivgame::CGUIBaseObject::UnLoad(flags); }
  HRESULT Release(int flags) override;

  void Show(int unused = 1);
  void Hide();
  // Shows a page; the number is clamped to the pages the player may read.
  void ShowPage(int& page);
  void ShowContents(bool show);
  void OpenSmallPic(int index);
  // The small picture under the cursor this frame (drawn highlighted once).
  void SetHoverPic(int index) { mHoverPic = index; }

  int GetPage() const { return mPage; }
  int GetPageCount() const { return mPageCount; }
  int GetMainLastPage() const { return mMainLastPage; }
  const std::map<int, int>& GetChapters() const { return mChapters; }
  int GetBonusChapter() const { return mBonusChapter; }
  // The page text as shown: every line led by the marker, empty lines dropped.
  static std::wstring MarkLines(const std::wstring& text, const std::wstring& marker);

private:
  void OpenChapter(int chapter);
  void StepPage(int delta);
  void ZoomStep(float dt);
  void SetScreenTexture(int index, const qivcore::CTexture& texture);

  static void OnClose(qivgame::CGUIBaseObject* sender);
  static void OnContents(qivgame::CGUIBaseObject* sender);
  static void OnNext(qivgame::CGUIBaseObject* sender);
  static void OnPrev(qivgame::CGUIBaseObject* sender);
  static void OnCloseBig(qivgame::CGUIBaseObject* sender);
  static void OnOverBig(qivgame::CGUIBaseObject* sender);

  qivgame::CGUIBaseObject* mBtnMenu = nullptr;
  qivgame::CGUIBaseObject* mBgPage = nullptr;
  qivgame::CGUIBaseObject* mLblPage = nullptr;
  qivgame::CGUIBaseObject* mBtnContents = nullptr;
  std::vector<SGuidePage> mPages;
  std::map<int, int> mChapters;  // chapter -> its first page
  int mMainLastPage = 0;
  int mBonusChapter = 7;  // the chapter of the "ChapterBonus" marker
  std::vector<qivgame::CGUIBaseObject*> mChapterButtons;
  qivgame::CGUIBaseObject* mBtnBonus = nullptr;
  qivgame::CGUIBaseObject* mBtnNext = nullptr;
  qivgame::CGUIBaseObject* mBtnPrev = nullptr;
  qivgame::CGUIBaseObject* mLblText = nullptr;
  int mHoverPic = -1;
  int mZoomPic = -1;
  bool mZoomClosing = false;
  std::array<qivcore::CTexture, 3> mShotTextures;
  std::array<std::unique_ptr<qivgame::CStaticObject3D>, 3> mSmallScreens;
  std::array<qivgame::CGUIBaseObject*, 3> mSmallLabels{};
  std::array<qivmath::Vec3, 3> mSmallPositions{};
  std::unique_ptr<qivgame::CStaticObject3D> mBigScreen;
  qivgame::CGUIBaseObject* mBgBlack = nullptr;
  qivmath::Vec3 mBigPosition{};
  float mZoomT = 0;
  float mSmallToBig = 1;
  qivgame::CGUIBaseObject* mLblCloseBig = nullptr;
  bool mZoomActive = false;
  int mPage = 1;
  int mPageCount = 0;
};

extern CGuideWnd* gGuideWnd;
