// A FreeType face at one pixel height with its glyph atlas; shared by the fonts made of one file and height. The
// atlas holds one alpha byte a texel and grows with the glyphs drawn; the faces of one font file share its bytes.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Texture.h"

namespace qivcore {

class CFontFace {
public:
  struct SGlyph {
    float mAdvance = 0;           // pixels at the face's height
    float mBearingX = 0, mBearingY = 0;
    int mWidth = 0, mHeight = 0;  // bitmap size
    int mAtlasX = 0, mAtlasY = 0;  // its top left texel in the atlas
    bool mInAtlas = false;
  };

  // Opens a font file (a game file or a path on disk) at a pixel height. Null (logged) when it cannot be
  // read or is not a font.
  static std::shared_ptr<CFontFace> Open(const std::wstring& file, int pixelHeight);
  // Whether the font file's face is bold, as its style says. False (logged) when it cannot be read or is not a
  // font.
  [[nodiscard]] static bool ReadStyle(const std::wstring& file, bool& bold);
  ~CFontFace();

  const std::wstring& GetFile() const { return mFile; }
  int GetPixelHeight() const { return mPixelHeight; }
  float GetAscender() const { return mAscender; }
  float GetDescender() const { return mDescender; }  // positive, below the baseline
  // The glyph of a character, rasterised into the atlas on first use.
  const SGlyph& Glyph(char32_t ch);
  const CTexture& GetAtlas() const { return mAtlas; }
  // Texture coordinates of a glyph in the atlas as it is now (it may grow with the next glyph).
  void GetUv(const SGlyph& g, float& u0, float& v0, float& u1, float& v1) const;
  // The bytes this face holds (its atlas; its share of the font file), for the memory report.
  size_t GetBytes() const;

private:
  CFontFace() = default;
  void Place(SGlyph& glyph, const FT_Bitmap& bitmap);
  // Doubles the atlas's height (then its width) up to the largest; false when it is the largest already.
  bool GrowAtlas();

  std::wstring mFile;
  std::shared_ptr<const std::vector<uint8_t>> mFileData;  // FreeType reads the face from this memory
  FT_Face mFace = nullptr;
  int mPixelHeight = 0;
  float mAscender = 0, mDescender = 0;
  std::map<char32_t, SGlyph> mGlyphs;
  CTexture mAtlas;
  int mPenX = 1, mPenY = 1, mRowHeight = 0;
  bool mAtlasFullLogged = false;
};

}  // namespace qivcore
