// Pictures whose files hold more than their headers say: a JPEG of endless scans, a PNG whose packed data runs
// on past its rows, and pictures broken past a sound header, which must fail their load (where a caller has a
// fall-back) and not only their first draw. The pictures are made here, each a few kilobytes.
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <jpeglib.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivcore/Texture.h"

using namespace qivcore;

namespace {

using Bytes = std::vector<uint8_t>;

// A `w` x `h` JPEG of soft colour bands, baseline or progressive (libjpeg's usual ten scans).
Bytes MakeJpeg(int w, int h, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < w; ++x) {
      row[x * 3] = static_cast<unsigned char>(40 + x * 3);
      row[x * 3 + 1] = static_cast<unsigned char>(120 + info.next_scanline);
      row[x * 3 + 2] = 90;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  Bytes bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// Where each marker segment of a JPEG starts (a scan's segment with its coded data), up to its end marker.
std::vector<size_t> JpegSegments(const Bytes& jpeg, size_t& end) {
  std::vector<size_t> starts;
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at + 1] != 0xD9) {
    starts.push_back(at);
    at += 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    if (jpeg[starts.back() + 1] != 0xDA) continue;
    while (at + 1 < jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] & 0xF8) != 0xD0)) ++at;
  }
  end = at;
  return starts;
}

// The JPEG with its last scan given `times` times more before its end: each a pass over the whole picture.
Bytes WithLastScanRepeated(const Bytes& jpeg, int times) {
  size_t end = 0;
  const std::vector<size_t> segments = JpegSegments(jpeg, end);
  const size_t last = segments.back();
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<long>(end));
  for (int i = 0; i < times; ++i) out.insert(out.end(), jpeg.begin() + static_cast<long>(last), jpeg.begin() + static_cast<long>(end));
  out.insert(out.end(), jpeg.begin() + static_cast<long>(end), jpeg.end());
  return out;
}

// The JPEG whose frame has every component use quantisation table 3, which the file never defines: its header
// reads as before, its pixels cannot be made.
Bytes WithUndefinedTable(Bytes jpeg) {
  size_t end = 0;
  for (const size_t at : JpegSegments(jpeg, end)) {
    if (jpeg[at + 1] != 0xC0 && jpeg[at + 1] != 0xC2) continue;
    for (int c = 0; c < jpeg[at + 9]; ++c) jpeg[at + 10 + c * 3 + 2] = 3;
  }
  return jpeg;
}

void Be32(Bytes& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
  Be32(png, static_cast<uint32_t>(data.size()));
  const size_t from = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Be32(png, static_cast<uint32_t>(crc32(0, &png[from], static_cast<uInt>(png.size() - from))));
}

// An opaque red `w` x `h` RGBA PNG, interlaced or not, whose packed data unpacks to its rows and `extra` zero
// bytes more.
Bytes MakePng(int w, int h, bool interlaced, size_t extra) {
  Bytes raw;
  auto rows = [&raw](int pw, int ph) {
    for (int y = 0; pw > 0 && y < ph; ++y) {
      raw.push_back(0);  // no filter
      for (int x = 0; x < pw; ++x) raw.insert(raw.end(), {0xFF, 0x00, 0x00, 0xFF});
    }
  };
  if (!interlaced) {
    rows(w, h);
  } else {
    const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : pass) rows(w > p[0] ? (w - p[0] + p[2] - 1) / p[2] : 0, h > p[1] ? (h - p[1] + p[3] - 1) / p[3] : 0);
  }
  raw.resize(raw.size() + extra, 0);
  Bytes packed(compressBound(static_cast<uLong>(raw.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  EXPECT_EQ(compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  packed.resize(packedSize);
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Be32(header, static_cast<uint32_t>(w));
  Be32(header, static_cast<uint32_t>(h));
  header.insert(header.end(), {8, 6, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  return png;
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture written under the tests' temporary folder; its path.
std::wstring WritePicture(const std::string& name, const Bytes& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return FromUtf8(path);
}


}  // namespace

TEST(PictureLoad, AJpegOfMoreScansThanAnyPictureNeedsIsRefusedBeforeItsScansAreDecoded) {
  const Bytes progressive = MakeJpeg(64, 48, true);
  const struct {
    int repeats;
    bool refused;
  } cases[] = {{0, false}, {90, false}, {91, true}, {5000, true}};  // ten scans of its own
  for (const auto& c : cases) {
    const Bytes jpeg = WithLastScanRepeated(progressive, c.repeats);
    std::wstring why;
    const auto decoded = CTextureManager::Decode(jpeg, L"scans", kLargestTextureSide, &why);
    EXPECT_EQ(decoded == nullptr, c.refused) << c.repeats << ": " << ToUtf8(why);
    if (decoded) {
      EXPECT_EQ(decoded->mWidth, 64);
      EXPECT_EQ(decoded->mPixels.size(), 64u * 48u * 4u);
    } else {
      EXPECT_NE(why.find(L"a JPEG of more than 100 scans"), std::wstring::npos) << ToUtf8(why);
    }
  }
  // Loaded as a texture it fails its load, and the log names the picture and why.
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  const std::wstring path = WritePicture("qiv_endless_scans.jpg", WithLastScanRepeated(progressive, 5000));
  MarkFirstError();
  CTexture texture;
  EXPECT_LT(render->LoadTexture(path, texture), 0);
  const std::wstring logged = GetFirstErrorSinceMark();
  EXPECT_NE(logged.find(L"qiv_endless_scans.jpg"), std::wstring::npos) << ToUtf8(logged);
  EXPECT_NE(logged.find(L"more than 100 scans"), std::wstring::npos) << ToUtf8(logged);
}

TEST(PictureLoad, APngWhosePackedDataRunsOnPastItsRowsIsRefusedOnceItIsPastThem) {
  const struct {
    const char* name;
    Bytes png;
    bool refused;
  } cases[] = {
      {"rows alone", MakePng(5, 3, false, 0), false},
      {"interlaced, rows alone", MakePng(13, 11, true, 0), false},
      {"a few bytes past", MakePng(5, 3, false, 100), false},  // as the decoder lets them by
      {"a megabyte past", MakePng(5, 3, false, 1 << 20), true},
      {"interlaced, a megabyte past", MakePng(13, 11, true, 1 << 20), true},
      // 65 kilobytes that unpack to 64 megabytes behind 16 x 16 texels.
      {"64 MB past", ReadBytes(std::string(QIV_SOURCE_DIR) + "/Tests/Fuzz/corpus/texture-broken/unpacks-past-its-rows.png"), true},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.png.empty()) << c.name;
    std::wstring why;
    const auto decoded = CTextureManager::Decode(c.png, L"tail", kLargestTextureSide, &why);
    EXPECT_EQ(decoded == nullptr, c.refused) << c.name << ": " << ToUtf8(why);
    if (decoded) {
      EXPECT_EQ(decoded->mPixels.size(), static_cast<size_t>(decoded->mWidth) * decoded->mHeight * 4) << c.name;
      uint32_t texel = 0;
      std::memcpy(&texel, decoded->mPixels.data(), 4);
      EXPECT_EQ(texel, 0xFFFF0000u) << c.name;
    } else {
      EXPECT_NE(why.find(L"its packed data runs on past its"), std::wstring::npos) << c.name << ": " << ToUtf8(why);
    }
  }
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  const std::wstring path = WritePicture("qiv_long_tail.png", MakePng(5, 3, false, 1 << 20));
  MarkFirstError();
  CTexture texture;
  EXPECT_LT(render->LoadTexture(path, texture), 0);
  const std::wstring logged = GetFirstErrorSinceMark();
  EXPECT_NE(logged.find(L"qiv_long_tail.png"), std::wstring::npos) << ToUtf8(logged);
  EXPECT_NE(logged.find(L"runs on past its"), std::wstring::npos) << ToUtf8(logged);
}

TEST(PictureLoad, APictureBrokenPastASoundHeaderFailsItsLoadWithItsReasonLoggedOnce) {
  Bytes spoiltPng = MakePng(4, 2, false, 0);
  const size_t idat = std::string(spoiltPng.begin(), spoiltPng.end()).find("IDAT");
  for (size_t i = idat + 4; i < idat + 12; ++i) spoiltPng[i] = 0x5A;  // its packed data, not its header
  const struct {
    const char* file;
    Bytes bytes;
    const wchar_t* reason;
  } cases[] = {
      {"qiv_undefined_table.jpg", WithUndefinedTable(MakeJpeg(32, 16, false)), L"a broken JPEG (Quantization table 0x03"},
      {"qiv_undefined_table_progressive.jpg", WithUndefinedTable(MakeJpeg(32, 16, true)), L"a broken JPEG"},
      {"qiv_spoilt_data.png", spoiltPng, L"a broken PNG"},
  };
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  for (const auto& c : cases) {
    // The header alone reads, as before: the fault lies past it.
    EXPECT_NE(CTextureManager::ReadHeader(c.bytes, L"header"), nullptr) << c.file;
    const std::wstring path = WritePicture(c.file, c.bytes);
    const int errors = GetLogCount(ELogLevel::Error);
    MarkFirstError();
    CTexture texture;
    EXPECT_LT(render->LoadTexture(path, texture), 0) << c.file;
    EXPECT_FALSE(texture.IsLoaded()) << c.file;
    EXPECT_EQ(GetLogCount(ELogLevel::Error), errors + 1) << c.file;
    const std::wstring logged = GetFirstErrorSinceMark();
    EXPECT_NE(logged.find(FromUtf8(c.file)), std::wstring::npos) << ToUtf8(logged);
    EXPECT_NE(logged.find(c.reason), std::wstring::npos) << ToUtf8(logged);
    // Asked for again, it is refused again without being read or logged again.
    EXPECT_LT(render->LoadTexture(path, texture), 0) << c.file;
    EXPECT_EQ(GetLogCount(ELogLevel::Error), errors + 1) << c.file;
  }
  // The same pictures whole load, and their load keeps no texels: they are decoded again where they are drawn.
  for (const auto& [file, bytes] : {std::pair<const char*, Bytes>{"qiv_whole.jpg", MakeJpeg(32, 16, false)},
                                    {"qiv_whole_progressive.jpg", MakeJpeg(32, 16, true)},
                                    {"qiv_whole.png", MakePng(4, 2, false, 0)}}) {
    CTexture texture;
    ASSERT_EQ(render->LoadTexture(WritePicture(file, bytes), texture), 1) << file;
    EXPECT_TRUE(texture.GetData()->mPixels.empty()) << file;
    SLockedRect locked;
    ASSERT_EQ(texture.LockRect(0, locked, nullptr, D3DLOCK_READONLY), 1) << file;
    EXPECT_EQ(texture.GetData()->mPixels.size(), static_cast<size_t>(texture.GetWidth()) * texture.GetHeight() * 4);
    EXPECT_EQ(texture.UnlockRect(0), 1);
  }
}
