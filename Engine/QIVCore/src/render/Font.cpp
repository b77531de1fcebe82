// Fonts: FreeType faces with a glyph atlas, and the text metrics every device shares.
#include "qivcore/Font.h"

#include <algorithm>
#include <cmath>

#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivcore/RenderTypes.h"
#include "qivcore/Strings.h"
#include "render/FontFace.h"

namespace qivcore {

namespace {

// The atlas starts small and doubles as glyphs fill it, up to the largest.
constexpr int kAtlasStartWidth = 256, kAtlasStartHeight = 64, kAtlasLargest = 1024;

// The library handle is made on the first call and shared by every face. A failed start is
// remembered as null and not tried again, so callers must test the result.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// The bytes of each font file read, shared by the faces made of it while any is alive.
std::shared_ptr<const std::vector<uint8_t>> ReadFontFile(const std::wstring& file) {
  // Weak pointers, so this list never keeps a font file in memory: the bytes go when the last face
  // made of them does.
  static std::vector<std::pair<std::wstring, std::weak_ptr<const std::vector<uint8_t>>>> files;
  // Lower case with backslashes, so that "Fonts/Main.ttf" and "fonts\main.ttf" find the same
  // bytes.
  std::wstring key = ToLower(file);
  std::replace(key.begin(), key.end(), L'/', L'\\');
  // Dead entries go first, so the search below meets only names whose bytes are still alive.
  files.erase(std::remove_if(files.begin(), files.end(), [](const auto& f) { return f.second.expired(); }), files.end());
  for (const auto& [name, bytes] : files)
    if (name == key) return bytes.lock();
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  // A failed read leaves no entry, so a later call looks for the file again. An empty file counts
  // as missing.
  if (!ReadGameFile(file, *bytes) || bytes->empty()) return nullptr;
  files.emplace_back(key, bytes);
  return bytes;
}

}  // namespace

std::shared_ptr<CFontFace> CFontFace::Open(const std::wstring& file, int pixelHeight) {
  FT_Library lib = Library();
  if (!lib) {
    QIV_ERROR(L"Font %s: the font library does not start", file);
    return nullptr;
  }
  std::shared_ptr<CFontFace> face(new CFontFace());
  face->mFile = file;
  // The face must own these bytes: FreeType does not copy a memory font but reads from it until
  // FT_Done_Face.
  face->mFileData = ReadFontFile(file);
  if (!face->mFileData) {
    QIV_ERROR(L"Font %s: file not found", file);
    return nullptr;
  }
  if (FT_New_Memory_Face(lib, face->mFileData->data(), static_cast<FT_Long>(face->mFileData->size()), 0,
                         &face->mFace) != 0) {
    // A null handle keeps the destructor from closing a face that was never opened.
    face->mFace = nullptr;
    QIV_ERROR(L"Font %s: not a font file", file);
    return nullptr;
  }
  face->mPixelHeight = std::max(1, pixelHeight);
  // A width of 0 tells FreeType to use the height for both directions.
  FT_Set_Pixel_Sizes(face->mFace, 0, static_cast<FT_UInt>(face->mPixelHeight));
  // FreeType gives these metrics in 1/64 pixel: an ascender of 832 is 13 pixels. Its descender is
  // negative below the baseline, so the sign is turned and -256 becomes 4.
  face->mAscender = face->mFace->size->metrics.ascender / 64.0f;
  face->mDescender = -face->mFace->size->metrics.descender / 64.0f;
  // Alpha texels drawn white: the glyph lives in the alpha, so the text colour comes from the vertices. The
  // record has no file name: its texels are the only copy.
  auto atlas = std::make_shared<STextureData>();
  atlas->mWidth = kAtlasStartWidth;
  atlas->mHeight = kAtlasStartHeight;
  atlas->mFormat = D3DFMT_A8;
  atlas->mKeepPixels = true;
  atlas->mPixels.assign(static_cast<size_t>(atlas->mWidth) * atlas->mHeight, 0);
  face->mAtlas.SetData(L"font:" + file, atlas);
  return face;
}

// Opens a face of its own just for the style flags, with no atlas and no entry in the shared file
// list. `bold` is written only on success.
bool CFontFace::ReadStyle(const std::wstring& file, bool& bold) {
  FT_Library lib = Library();
  std::vector<uint8_t> data;
  if (!lib || !ReadGameFile(file, data) || data.empty()) {
    QIV_ERROR(L"Font %s: file not found", file);
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0) {
    QIV_ERROR(L"Font %s: not a font file", file);
    return false;
  }
  bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  // The face is closed while `data` still lives, since it reads from that memory.
  FT_Done_Face(face);
  return true;
}

CFontFace::~CFontFace() {
  // The body runs before the members are destroyed, so mFileData still holds the bytes FreeType
  // uses while closing.
  if (mFace) FT_Done_Face(mFace);
}

// The reference stays good while other glyphs are added, because a std::map does not move its
// elements. The entry itself is complete once this returns.
const CFontFace::SGlyph& CFontFace::Glyph(char32_t ch) {
  auto it = mGlyphs.find(ch);
  if (it != mGlyphs.end()) return it->second;
  // The entry is made before the load, so a character that fails is kept as an empty glyph with no
  // advance and is not tried again at each use.
  SGlyph& g = mGlyphs[ch];
  if (FT_Load_Char(mFace, ch, FT_LOAD_RENDER) != 0) return g;
  // The slot belongs to the face and is overwritten by the next load, so all that is needed is
  // copied out here.
  const FT_GlyphSlot slot = mFace->glyph;
  g.mAdvance = slot->advance.x / 64.0f;
  g.mBearingX = static_cast<float>(slot->bitmap_left);
  g.mBearingY = static_cast<float>(slot->bitmap_top);
  g.mWidth = static_cast<int>(slot->bitmap.width);
  g.mHeight = static_cast<int>(slot->bitmap.rows);
  // A space has no bitmap: it keeps its advance but takes no room in the atlas, and mInAtlas stays
  // false.
  if (g.mWidth > 0 && g.mHeight > 0) Place(g, slot->bitmap);
  return g;
}

// From 256x64 the height doubles to 512, then the width to 512, the height to 1024 and the width
// to 1024; after that it returns false. Texels keep their x and y throughout, so stored glyph
// places and the pen stay valid.
bool CFontFace::GrowAtlas() {
  STextureData& atlas = *mAtlas.GetData();
  const int w = atlas.mWidth, h = atlas.mHeight;
  if (h < kAtlasLargest && h < w * 2) {
    // Taller: the rows so far stay where they are.
    atlas.mHeight = h * 2;
    atlas.mPixels.resize(static_cast<size_t>(w) * atlas.mHeight);
    std::fill(atlas.mPixels.begin() + static_cast<ptrdiff_t>(w) * h, atlas.mPixels.end(), 0);
  } else if (w < kAtlasLargest) {
    // Wider: each row moves to its place in the wider rows.
    CTexels wider(static_cast<size_t>(w) * 2 * h, 0);
    for (int y = 0; y < h; ++y)
      std::copy_n(atlas.mPixels.begin() + static_cast<ptrdiff_t>(y) * w, w, wider.begin() + static_cast<ptrdiff_t>(y) * w * 2);
    atlas.mWidth = w * 2;
    atlas.mPixels.swap(wider);
  } else {
    return false;
  }
  ++atlas.mVersion;
  return true;
}

// Packs glyphs left to right in rows, with one texel left free around each. A 10 wide glyph put at
// x 1 moves the pen to 12.
void CFontFace::Place(SGlyph& g, const FT_Bitmap& bitmap) {
  STextureData& atlas = *mAtlas.GetData();
  // The next place in the row, else the start of the next row; the atlas grows until the glyph fits.
  while (true) {
    // With the pen at 250 in a 256 wide atlas, a 10 wide glyph needs 261 and starts a new row. The
    // test for mPenX > 1 keeps a glyph too wide for an empty row from starting rows forever; it
    // goes on to GrowAtlas instead.
    if (mPenX > 1 && mPenX + g.mWidth + 1 > atlas.mWidth) {
      mPenX = 1;
      mPenY += mRowHeight + 1;
      mRowHeight = 0;
    }
    if (mPenX + g.mWidth + 1 <= atlas.mWidth && mPenY + g.mHeight + 1 <= atlas.mHeight) break;
    if (!GrowAtlas()) {
      if (!mAtlasFullLogged) QIV_WARN(L"Font %s: glyph atlas full, further characters are not drawn", mFile);
      mAtlasFullLogged = true;
      // The glyph stays out of the atlas but keeps its advance, so the text around it holds its
      // spacing.
      return;
    }
  }
  for (int y = 0; y < g.mHeight; ++y) {
    // FreeType's pitch is the byte step from row to row and may differ from the width, so rows are
    // copied one at a time.
    const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    std::copy_n(row, g.mWidth, atlas.mPixels.begin() + static_cast<ptrdiff_t>(mPenY + y) * atlas.mWidth + mPenX);
  }
  ++atlas.mVersion;
  g.mAtlasX = mPenX;
  g.mAtlasY = mPenY;
  g.mInAtlas = true;
  mPenX += g.mWidth + 1;
  mRowHeight = std::max(mRowHeight, g.mHeight);
}

// Glyphs store texels, not coordinates, because growth changes the divisor: x 64 is 0.25 in a 256
// wide atlas and 0.125 in a 512 wide one.
void CFontFace::GetUv(const SGlyph& g, float& u0, float& v0, float& u1, float& v1) const {
  const STextureData& atlas = *mAtlas.GetData();
  const float w = static_cast<float>(atlas.mWidth), h = static_cast<float>(atlas.mHeight);
  u0 = static_cast<float>(g.mAtlasX) / w;
  v0 = static_cast<float>(g.mAtlasY) / h;
  u1 = static_cast<float>(g.mAtlasX + g.mWidth) / w;
  v1 = static_cast<float>(g.mAtlasY + g.mHeight) / h;
}

size_t CFontFace::GetBytes() const {
  // The file's size is split among its owners, so three faces of a 300000 byte file report 100000
  // each and their sum counts it once. The weak entries in ReadFontFile do not add to the count.
  const size_t sharers = mFileData ? static_cast<size_t>(std::max<long>(1, mFileData.use_count())) : 1;
  return mAtlas.GetData()->mPixels.size() + (mFileData ? mFileData->size() / sharers : 0);
}

CFont::CFont() = default;
CFont::~CFont() = default;

// Drops only this font's hold on the face, which lives on while others share it. Scale and
// character interval are kept.
void CFont::Release() {
  mFace.reset();
  mName.clear();
  mEffectFile.clear();
  mHeight = 0;
}

void CFont::Attach(std::wstring name, std::shared_ptr<CFontFace> face, int height, std::wstring effectFile) {
  mName = std::move(name);
  mFace = std::move(face);
  mHeight = height;
  mEffectFile = std::move(effectFile);
}

float CFont::GetMaxHChar() const {
  if (!mFace) return 0;
  return (mFace->GetAscender() + mFace->GetDescender()) * mScaleY;
}

// The width of the first line only: it stops at a line feed and skips carriage returns. Measuring
// goes through Glyph, so it also puts new characters into the atlas.
float CFont::GetTextWidth(std::wstring_view text) const {
  if (!mFace) return 0;
  float width = 0;
  int count = 0;
  for (wchar_t ch : text) {
    if (ch == L'\n') break;
    if (ch == L'\r') continue;
    width += mFace->Glyph(static_cast<char32_t>(ch)).mAdvance * mScaleX;
    ++count;
  }
  // The interval lies between characters, not after the last: three advances of 8 with an interval
  // of 2 give 28. It is in final pixels, not multiplied by mScaleX.
  if (count > 1) width += static_cast<float>(mIntervalX) * (count - 1);
  return width;
}

std::vector<std::wstring> CFont::BreakLines(std::wstring_view text, float maxWidth) const {
  std::vector<std::wstring_view> views;
  BreakLines(text, maxWidth, views);
  // Copies the pieces into strings, so this result may outlive `text`.
  return {views.begin(), views.end()};
}

// The lines are views into `text`, which must outlive them. Without a face all widths are 0, so
// only line feeds break the text.
void CFont::BreakLines(std::wstring_view text, float maxWidth, std::vector<std::wstring_view>& lines) const {
  lines.clear();
  constexpr size_t kNone = std::wstring_view::npos;
  size_t start = 0;
  // The bound includes the size itself, so empty text gives one empty line and "a\n" gives "a" and
  // then an empty line.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(L'\n', start), text.size());
    std::wstring_view paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.remove_suffix(1);
    // A maxWidth of 0 or less turns wrapping off.
    if (maxWidth <= 0 || GetTextWidth(paragraph) <= maxWidth) {
      lines.push_back(paragraph);
    } else {
      // Every line is a piece of the paragraph: from lineStart (kNone: no line begun) up to i.
      size_t lineStart = kNone;
      size_t i = 0;
      auto skipSpaces = [&] {
        while (i < paragraph.size() && paragraph[i] == L' ') ++i;
      };
      // With every character 10 wide and no interval, "aa bb cc" at 50 takes "aa", then "aa bb" at
      // exactly 50. Adding " cc" makes 80, so "aa bb" is pushed, the space is skipped and "cc"
      // begins the next line.
      while (i < paragraph.size()) {
        // Next word with the spaces before it.
        size_t j = i;
        while (j < paragraph.size() && paragraph[j] == L' ') ++j;
        while (j < paragraph.size() && paragraph[j] != L' ') ++j;
        const size_t from = lineStart == kNone ? i : lineStart;
        // The whole piece is measured again from its start, so the intervals between its words are
        // counted too.
        if (GetTextWidth(paragraph.substr(from, j - from)) <= maxWidth) {
          lineStart = from;
          i = j;
          continue;
        }
        if (lineStart != kNone) {
          lines.push_back(paragraph.substr(lineStart, i - lineStart));
          lineStart = kNone;
          skipSpaces();
          continue;
        }
        // A word wider than the line stands whole on a line of its own: words are never cut.
        skipSpaces();
        // Spaces that alone exceed the width end up here as well, with i at the end, and leave one
        // empty line.
        lineStart = i;
        while (i < paragraph.size() && paragraph[i] != L' ') ++i;
        lines.push_back(paragraph.substr(lineStart, i - lineStart));
        lineStart = kNone;
        skipSpaces();
      }
      if (lineStart != kNone) lines.push_back(paragraph.substr(lineStart, i - lineStart));
    }
    if (end == text.size()) break;
    start = end + 1;
  }
}

std::vector<SGlyphQuad> CFont::LayoutLine(std::wstring_view line) const {
  std::vector<SGlyphQuad> quads;
  LayoutLine(line, quads);
  return quads;
}

// Places quads with the origin at the line's top left and y downwards. Unlike GetTextWidth, it
// passes over a line feed and goes on with the characters after it.
void CFont::LayoutLine(std::wstring_view line, std::vector<SGlyphQuad>& quads) const {
  quads.clear();
  if (!mFace) return;
  float pen = 0;
  for (wchar_t ch : line) {
    if (ch == L'\r' || ch == L'\n') continue;
    const CFontFace::SGlyph& g = mFace->Glyph(static_cast<char32_t>(ch));
    if (g.mInAtlas) {
      SGlyphQuad q;
      q.mX0 = pen + g.mBearingX * mScaleX;
      // The bearing is measured up from the baseline, so it is taken from the ascender: 13 less 10
      // puts the glyph's top 3 pixels down, before scaling.
      q.mY0 = (mFace->GetAscender() - g.mBearingY) * mScaleY;
      q.mX1 = q.mX0 + g.mWidth * mScaleX;
      q.mY1 = q.mY0 + g.mHeight * mScaleY;
      mFace->GetUv(g, q.mU0, q.mV0, q.mU1, q.mV1);
      quads.push_back(q);
    }
    // The pen moves for glyphs without a quad too, which is how spaces make their gap.
    pen += g.mAdvance * mScaleX + static_cast<float>(mIntervalX);
  }
}

const std::wstring& CFont::GetFile() const {
  // Gives the reference something lasting to point at when no face is attached.
  static const std::wstring kNone;
  return mFace ? mFace->GetFile() : kNone;
}

const CTexture& CFont::GetAtlas() const {
  static const CTexture kNone;
  return mFace ? mFace->GetAtlas() : kNone;
}

}  // namespace qivcore
