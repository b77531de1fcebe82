// Fonts on FreeType. A font resource names a font file (AddResourceFont); CRenderSystem::CreateFontW makes a
// CFont of it at a height. Glyphs are rasterised on demand into the font's atlas texture. All metrics are in
// units of the 2D interface space (a height-20 font is 20 units high) and come from the font file alone, so
// every device lays out text the same way.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qivcore/Texture.h"

namespace qivcore {

class CFontFace;  // the FreeType face and atlas, shared by fonts of one file and height

// One placed glyph of a laid-out line (units of the 2D space, x from the line's start, y down from its top).
struct SGlyphQuad {
  float mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;
  float mU0 = 0, mV0 = 0, mU1 = 0, mV1 = 0;
};

// Horizontal alignment of DrawText.
enum ETextAlign : uint32_t {
  TEXT_ALIGN_LEFT = 0,
  TEXT_ALIGN_CENTER = 1,
  TEXT_ALIGN_RIGHT = 2,
  TEXT_ALIGN_VCENTER = 4,  // vertically centred in the box
  TEXT_WORDBREAK = 8,      // break lines at the box width
  TEXT_SHADOW = 16,        // draw the shadow pass
  TEXT_OUTLINE = 32,       // draw a dark outline around the letters first (readable on any picture)
  TEXT_NOWRAP = 64,        // (game library) each line of the text stays whole, drawn smaller if too wide
};

// Alignment and effects of CRenderSystem::Draw2DText2D (the layout form's own values).
enum E2DTextAlign : uint32_t {
  TEXT2D_LEFT = 0,
  TEXT2D_RIGHT = 1,
  TEXT2D_CENTER = 2,    // centred across the rectangle
  TEXT2D_VCENTER = 4,   // centred down the rectangle
};
enum E2DTextEffect : uint32_t {
  TEXT2D_EFFECT_SHADOW = 1,   // the shadow pass
  TEXT2D_EFFECT_PICTURE = 4,  // the font's effect picture, where the render system draws it
  TEXT2D_EFFECT_OUTLINE = 8,  // the dark outline pass
};

class CFont {
public:
  CFont();
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  bool IsCreated() const { return mFace != nullptr; }
  void Release();

  void SetRenderSeting(int id) { mRenderSeting = id; }
  void SetRenderSetingShadow(int id) { mRenderSetingShadow = id; }
  void SetRenderSetingEffect(int id) { mRenderSetingEffect = id; }
  int GetRenderSeting() const { return mRenderSeting; }
  int GetRenderSetingShadow() const { return mRenderSetingShadow; }
  int GetRenderSetingEffect() const { return mRenderSetingEffect; }
  void SetScaleX(float s) { mScaleX = s; }
  void SetScaleY(float s) { mScaleY = s; }
  float GetScaleX() const { return mScaleX; }
  float GetScaleY() const { return mScaleY; }
  // Extra space between characters / lines, in units.
  void SetIntervalX(int i) { mIntervalX = i; }
  void SetIntervalY(int i) { mIntervalY = i; }
  int GetIntervalX() const { return mIntervalX; }
  int GetIntervalY() const { return mIntervalY; }
  // Raster oversampling factor (glyphs rasterised at height x factor for sharper scaling), at least 1.
  void SetScaleRaster(int s) { mScaleRaster = s < 1 ? 1 : s; }
  int GetScaleRaster() const { return mScaleRaster; }
  // Shadow offset of TEXT_SHADOW, in units (right and down).
  void SetShadowOffset(float dx, float dy) { mShadowX = dx; mShadowY = dy; }

  int GetHeight() const { return mHeight; }
  // Height of the tallest character (ascent + descent, scaled): the line height without the interval.
  float GetMaxHChar() const;
  // Distance between two line tops.
  float GetLineHeight() const { return GetMaxHChar() + static_cast<float>(mIntervalY); }
  // Width of one line of text (a newline ends the measured line).
  float GetTextWidth(std::wstring_view text) const;
  // Breaks a text into lines no wider than maxWidth at spaces ("\n" always breaks); a word wider than the
  // width is never cut but stands whole on a line of its own (wider than maxWidth). maxWidth <= 0: only
  // newlines break.
  std::vector<std::wstring> BreakLines(std::wstring_view text, float maxWidth) const;
  // The same as views into `text`, into a list the caller keeps (so that drawing allocates nothing).
  void BreakLines(std::wstring_view text, float maxWidth, std::vector<std::wstring_view>& lines) const;
  // Places the glyphs of one line; the atlas grows as needed.
  std::vector<SGlyphQuad> LayoutLine(std::wstring_view line) const;
  // The same into a list the caller keeps (emptied first).
  void LayoutLine(std::wstring_view line, std::vector<SGlyphQuad>& quads) const;
  // The atlas texture of the glyphs laid out so far.
  const CTexture& GetAtlas() const;
  const std::wstring& GetName() const { return mName; }
  const std::wstring& GetEffectFile() const { return mEffectFile; }
  // The font file its face was read from; empty when not created.
  const std::wstring& GetFile() const;

  // Engine side (CRenderSystem::CreateFontW).
  void Attach(std::wstring name, std::shared_ptr<CFontFace> face, int height, std::wstring effectFile);

private:
  std::wstring mName;
  std::wstring mEffectFile;
  std::shared_ptr<CFontFace> mFace;
  int mHeight = 0;
  int mRenderSeting = -1, mRenderSetingShadow = -1, mRenderSetingEffect = -1;
  float mScaleX = 1, mScaleY = 1;
  int mIntervalX = 0, mIntervalY = 0;
  int mScaleRaster = 1;
  float mShadowX = 2, mShadowY = 2;
};

}  // namespace qivcore
