// Render settings from XML, textures from pictures, and vertex buffer locking.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "qivcore/Log.h"
#include "qivcore/MemoryReport.h"
#include "qivcore/Mesh.h"
#include "qivcore/Strings.h"

using namespace qivcore;

// Each lookup goes in two steps: a name gives an index, and the index gives the record. An unknown
// name gives -1.
TEST(RenderSettings, ReadsSettingsAndDeclarations) {
  CRenderSetingsManager settings;
  ASSERT_EQ(settings.LoadSetingsFromXml(rendertest::Data("BaseSetings.xml"), 1), 5);
  // Asked in lower case on purpose: the lookup ignores letter case, so this finds the same setting
  // as MT_TEST_ALPHA.
  const int alpha = settings.GetRenderSetingID(L"mt_test_alpha");
  ASSERT_GE(alpha, 0);
  // Dereferenced without a null check because the assertion above has ruled out -1, the index for
  // which GetSeting returns null.
  const SRenderSeting& s = *settings.GetSeting(alpha);
  EXPECT_TRUE(s.mBlend);
  EXPECT_EQ(s.mDestBlend, EBlend::InvSrcAlpha);
  EXPECT_TRUE(s.mAlphaTest);
  EXPECT_EQ(s.mAlphaRef, 8);
  EXPECT_FALSE(s.mZWrite);
  EXPECT_TRUE(s.mZEnable);  // default
  EXPECT_EQ(s.mCull, ECull::CCW);
  EXPECT_EQ(s.mFilter, EFilter::Point);
  // Lower-case element and attribute names read the same.
  const SRenderSeting* particle = settings.GetSeting(settings.GetRenderSetingID(L"MT_PARTICLE"));
  ASSERT_NE(particle, nullptr);
  EXPECT_EQ(particle->mDestBlend, EBlend::One);
  EXPECT_FALSE(particle->mLighting);
  // An unknown word keeps the default.
  EXPECT_EQ(settings.GetSeting(settings.GetRenderSetingID(L"MT_ODD"))->mCull, ECull::None);
  const SVertexDeclaration* decl = settings.GetDeclaration(settings.GetDeclarationID(L"XYZTex1_Diffuse"));
  ASSERT_NE(decl, nullptr);
  // The size has to be asserted, not merely expected, since the next lines index element 2 and
  // would read past a shorter list.
  ASSERT_EQ(decl->mElements.size(), 3u);
  // The colour sits in a stream of its own, so a draw with this declaration needs a second vertex
  // buffer bound to stream 1 beside the one holding positions and texture coordinates.
  EXPECT_EQ(decl->mElements[2].mStream, 1);
  EXPECT_EQ(decl->mElements[2].mUsage, EDeclUsage::Color);
  EXPECT_EQ(settings.GetRenderSetingID(L"MT_NONE"), -1);
  EXPECT_EQ(settings.GetDeclarationID(L"XYZDiffuseTex1"), -1);
  // Index -1 gives null, so a failed name lookup can be passed straight on to GetSeting and caught
  // by one null check.
  EXPECT_EQ(settings.GetSeting(-1), nullptr);
}

TEST(RenderSettings, BrokenOrMissingFileFailsAndKeepsWhatWasLoaded) {
  CRenderSetingsManager settings;
  ASSERT_GT(settings.LoadSetingsFromXml(rendertest::Data("BaseSetings.xml"), 1), 0);
  for (const char* file : {"BrokenSetings.xml", "NoSuchSetings.xml", "model.qivm"}) {
    // Counted afresh for each file, so that every failure has to log an error of its own.
    const int errors = GetLogCount(ELogLevel::Error);
    EXPECT_LT(settings.LoadSetingsFromXml(rendertest::Data(file), 1), 0) << file;
    EXPECT_GT(GetLogCount(ELogLevel::Error), errors) << file;
  }
  // Three failed loads into the same manager have gone before, so a load must not clear the table
  // until its new file has proved readable.
  EXPECT_GE(settings.GetRenderSetingID(L"MT_PARTICLE"), 0);
}

TEST(RenderTexture, LoadsSharesAndRejectsPictures) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  CTexture a, b;
  ASSERT_EQ(render->LoadTexture(rendertest::Data("tex_red.png"), a), 1);
  EXPECT_EQ(a.GetWidth(), 4);
  EXPECT_EQ(a.GetHeight(), 2);
  // Texels are 0xAARRGGBB words, whatever the file's byte order.
  SSurfaceDesc desc;
  ASSERT_EQ(a.GetLevelDesc(0, desc), 1);
  EXPECT_EQ(desc.mFormat, D3DFMT_A8R8G8B8);
  EXPECT_EQ(desc.mWidth, 4);
  // The picture has a single level, so level 1 is already out of range.
  EXPECT_LT(a.GetLevelDesc(1, desc), 0);
  // Loading reads the size alone: the texels wait until something needs them (a device's upload, a lock).
  EXPECT_TRUE(a.GetData()->mPixels.empty());
  SLockedRect locked;
  // This lock is what brings the texels in, so the check for an empty mPixels has to come before
  // it.
  ASSERT_EQ(a.LockRect(0, locked, nullptr, D3DLOCK_READONLY), 1);
  uint32_t texel = 0;
  std::memcpy(&texel, locked.mBits, 4);
  EXPECT_EQ(texel, 0xFFFF0000u);  // opaque red
  EXPECT_EQ(a.UnlockRect(0), 1);
  ASSERT_EQ(render->LoadTexture(rendertest::Data("TEX_RED.png").substr(0, 0) + rendertest::Data("tex_red.png"), b), 1);
  EXPECT_EQ(a.GetData(), b.GetData());  // one picture in memory
  // Only this handle lets go: a still holds the picture, and b keeps the name that Load() needs.
  b.UnLoad();
  EXPECT_FALSE(b.IsLoaded());
  EXPECT_EQ(b.GetWidth(), 0);
  ASSERT_EQ(b.Load(), 1);  // by its name again
  EXPECT_EQ(a.GetData(), b.GetData());

  CTexture broken;
  EXPECT_LT(render->LoadTexture(rendertest::Data("broken.png"), broken), 0);
  EXPECT_LT(render->LoadTexture(rendertest::Data("missing.tga"), broken), 0);
  EXPECT_FALSE(broken.IsLoaded());

  CTexture blank;
  ASSERT_EQ(render->CreateTexture(blank, 8, 4), 1);
  uint8_t* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(blank.LockRect(bits, pitch), 1);
  // 8 texels of 4 bytes each make a row of 32 bytes.
  EXPECT_EQ(pitch, 32);
  // Read while the lock is still held, because it is the unlock that changes the version.
  const uint32_t version = blank.GetData()->mVersion;
  blank.UnlockRect();
  EXPECT_NE(blank.GetData()->mVersion, version);  // the device uploads again
  EXPECT_LT(render->CreateTexture(blank, 0, 4), 0);
}

TEST(RenderTexture, APictureSpoiltAfterItsLoadFailsWhereItsTexelsAreNeededLoggedOnce) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  std::ifstream in(ToUtf8(rendertest::Data("tex_red.png")), std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The damage is done to a copy in the temporary folder, so the shared test picture stays whole
  // for the other tests.
  const std::string path = ::testing::TempDir() + "qiv_spoilt_red.png";
  // The unnamed stream closes at the end of this statement, so the whole file is on disk before
  // LoadTexture opens it.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  CTexture spoilt;
  ASSERT_EQ(render->LoadTexture(FromUtf8(path), spoilt), 1);
  // The packed data of its pixels spoilt on disk behind the loaded record: its header still reads.
  const std::string file(bytes.begin(), bytes.end());
  const size_t idat = file.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // Adding 4 skips the letters of the chunk's name; the eight bytes after it, the start of the
  // compressed data, are overwritten. The size stands in an earlier chunk and is not touched.
  for (size_t i = idat + 4; i < idat + 12 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x5A);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(spoilt.GetWidth(), 4);
  EXPECT_EQ(spoilt.GetHeight(), 2);
  const int errors = GetLogCount(ELogLevel::Error);
  SLockedRect locked;
  EXPECT_LT(spoilt.LockRect(0, locked, nullptr, 0), 0);
  // An exact count, not just a greater one, so a failure logged twice would show.
  EXPECT_EQ(GetLogCount(ELogLevel::Error), errors + 1);
  EXPECT_LT(spoilt.LockRect(0, locked, nullptr, 0), 0);  // not read again, not logged again
  EXPECT_EQ(GetLogCount(ELogLevel::Error), errors + 1);
  EXPECT_EQ(spoilt.GetWidth(), 4);
}

TEST(RenderTexture, PicturesWhoseSizeOrDataPassesTheirBoundsAreRefusedBeforeDecoding) {
  // The texture corpus's hostile pictures: each refused for what its bytes declare or hold, none decoded.
  const std::string corpus = std::string(QIV_SOURCE_DIR) + "/Tests/Fuzz/corpus/texture-broken/";
  // Each reason is only a part of the expected message, matched by a search. The sizes show why
  // refusal must come first: 30000 x 30000 texels at 4 bytes each would take 3.6 GB. The 4097 x 2
  // picture is tiny but one texel too wide, so each side is checked, not the area.
  const struct {
    const char* file;
    const wchar_t* reason;
  } cases[] = {
      {"rle-declares-23000-square.tga", L"23000x23000 texels, larger than the 4096 a side this device takes"},
      {"declares-16000-square.png", L"16000x16000 texels, larger than the 4096 a side"},
      {"wider-than-4096.png", L"4097x2 texels, larger than the 4096 a side"},
      {"declares-30000-square.jpg", L"30000x30000 texels, larger than the 4096 a side"},
      {"chunk-longer-than-the-file.png", L"a broken PNG: a chunk of"},
      {"huffman-code-past-its-table.jpg", L"a broken JPEG"},  // no assertion, no read past a table
      {"declares-4096-square-in-24-bytes.tga", L"a truncated TGA: 24 bytes, where its 4096x4096 pixels need"},
  };
  for (const auto& c : cases) {
    std::ifstream in(corpus + c.file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing corpus file would read as no bytes; stopping here keeps that from passing as a
    // refused picture.
    ASSERT_FALSE(bytes.empty()) << c.file;
    std::wstring why;
    EXPECT_EQ(CTextureManager::Decode(bytes, L"hostile", kLargestTextureSide, &why), nullptr) << c.file;
    EXPECT_NE(why.find(c.reason), std::wstring::npos) << c.file << ": " << ToUtf8(why);
  }
  // A device that takes less refuses what it does not take.
  std::ifstream in(ToUtf8(rendertest::Data("tex_red.png")), std::ios::binary);
  const std::vector<uint8_t> red{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(CTextureManager::Decode(red, L"red", kLargestTextureSide), nullptr);
  // The same 4 x 2 picture that was just accepted, so the limit of 1 alone causes the refusal.
  EXPECT_EQ(CTextureManager::Decode(red, L"red", 1), nullptr);
}

TEST(RenderVertexBuffer, LockChecksItsRange) {
  CVertexBuffer buffer;
  void* p = nullptr;
  // The same arguments succeed once the buffer exists; offset 0 with size 0 asks for the whole of
  // it.
  EXPECT_LT(buffer.Lock(0, 0, &p), 0);  // not created
  EXPECT_LT(buffer.Create(0, 24, 0x142), 0);
  ASSERT_EQ(buffer.Create(144, 24, 0x142), 1);
  EXPECT_EQ(buffer.GetVertexCount(), 6u);
  // 100 + 48 = 148, four bytes past the 144. The refused lock must leave the buffer unlocked, or
  // the next one would fail.
  EXPECT_LT(buffer.Lock(100, 48, &p), 0);  // past the end
  ASSERT_EQ(buffer.Lock(0, 0, &p), 1);
  EXPECT_LT(buffer.Lock(0, 0, &p), 0);  // already locked
  EXPECT_EQ(buffer.Unlock(), 1);
  EXPECT_LT(buffer.Unlock(), 0);
  buffer.Release();
  EXPECT_FALSE(buffer.IsCreated());
  // The stride is the sum of the parts the flags name: position 12, normal 12, diffuse colour 4,
  // one texture coordinate pair 8. So 0x142 is 12 + 4 + 8 = 24, and 0x12 is 12 + 12 = 24.
  EXPECT_EQ(FvfStride(0x142), 24);
  EXPECT_EQ(FvfStride(0x102), 20);
  EXPECT_EQ(FvfStride(0x12), 24);
  EXPECT_EQ(FvfStride(0x100), 8);
}

TEST(RenderVertexBuffer, PoolsCountTheBytesCreated) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  render->AddInfoBuffer(0, 0x142, 1048576, 1);
  CVertexBuffer a, b;
  ASSERT_EQ(render->CreateVertexBuffer(144, 24, 0, 0x142, 1, a), 1);
  ASSERT_EQ(render->CreateVertexBuffer(48, 24, 0, 0x142, 1, b), 1);
  const auto& pools = render->GetVertexBufferManager().GetPools();
  // Pools are keyed by vertex format; the key is checked first because at() throws when it is
  // absent.
  ASSERT_EQ(pools.count(0x142), 1u);
  EXPECT_EQ(pools.at(0x142).mBytes, 1048576u);
  EXPECT_EQ(pools.at(0x142).mPool, 1);
  // 144 + 48 = 192: both buffers count towards the one pool of their format, while mBytes stays at
  // the size announced for it.
  EXPECT_EQ(pools.at(0x142).mInUse, 192);
  render->AddLogInfoForBuffers();
}

TEST(RenderTexture, TheHeadlessDeviceDrawsAModelsPictureWithoutItsTexelsAndTheReportCountsItToTheModel) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  CMesh mesh;
  ASSERT_EQ(render->LoadMesh(rendertest::Data("model.qivm"), mesh, L"Quad"), 1);
  // A reference into the mesh, not a copy, so the mesh has to outlive it.
  const CTexture& picture = mesh.GetSubMesh(0)->GetTexture(0);
  ASSERT_TRUE(picture.IsLoaded());
  EXPECT_EQ(picture.GetWidth(), 4);
  ASSERT_GE(render->Clear(), 0);
  // The draw has to stand between Begin and End, since a mesh drawn outside a frame is refused.
  ASSERT_GE(render->Begin(), 0);
  ASSERT_GE(render->RenderMeshEx(mesh, 0, 1, 1), 0);
  ASSERT_GE(render->End(), 0);
  EXPECT_TRUE(picture.GetData()->mPixels.empty());  // nothing of it is kept: this device draws no pixels
  SMemoryReport report;
  ReportMemory(report);
  EXPECT_EQ(report.mPictureBytes, 0u);
  const auto owner = std::find_if(report.mPictures.begin(), report.mPictures.end(), [](const SMemoryReport::SOwner& o) {
    return o.mName.find(L"model.qivm") != std::wstring::npos;
  });
  // Asserted before the iterator is used, as dereferencing the end would be undefined.
  ASSERT_NE(owner, report.mPictures.end());
  // The model has two submeshes but only the quad has a texture, so one picture is counted, even
  // though its texels take no bytes.
  EXPECT_EQ(owner->mPictures, 1);
}
