// The animation files of the 3D package: the binary twin's checks, the XML form's samples, controllers and key
// baking, and the choice between the two.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "MaxAnimTestData.h"
#include "Objects/MaxAnimFile.h"
#include "TempFolder.h"
#include "qivcore/Strings.h"
#include "qivfile/FileSystem.h"

namespace {

using animtest::Binary;
using animtest::Xml;

// The node is fixed to Box01, the one Xml() gives samples to. The check is an EXPECT because
// gtest's ASSERT macros need a void function, so after a failed read the caller still gets
// whatever data holds.
SMaxAnimData ReadXml(const std::string& text, const std::vector<qivmath::Vec3>* mesh = nullptr) {
  SMaxAnimData data;
  EXPECT_TRUE(CMaxAnimFile::ReadXmlText(text, L"Box01", mesh, data));
  return data;
}

}  // namespace

// The twin's name is built from the XML's path up to its first dot, then the node name, then
// ".anim", with the folders kept.
TEST(MaxAnimFile, TwinPathKeepsTheFirstPieceOfThePath) {
  EXPECT_EQ(CMaxAnimFile::TwinPath(L"Anim\\Wave.xml", L"Flag"), L"Anim\\Wave.Flag.anim");
  EXPECT_EQ(CMaxAnimFile::TwinPath(L"Data\\Animation\\Door.xml", L"Box01"), L"Data\\Animation\\Door.Box01.anim");
  // Leading dots give empty pieces and are skipped, so the first piece with text is "Anim"; "v2"
  // and "xml" are both dropped.
  EXPECT_EQ(CMaxAnimFile::TwinPath(L"..Anim.v2.xml", L"N"), L"Anim.N.anim");
}

TEST(MaxAnimFile, BinaryTwinReadsFieldByField) {
  SMaxAnimData data;
  // Four frames at rate 10 with 160 ticks, texture flag 1, a duration of 0.3 and two vertices per
  // frame. Binary() writes x = i, U = 0.1 i and every vertex coordinate equal to its frame number,
  // so a field read at the wrong offset shows up as a wrong value below.
  ASSERT_TRUE(CMaxAnimFile::ReadBinary(Binary(4, 10, 160, 1, 0.3f, 2), data));
  ASSERT_EQ(data.mSamples.size(), 4u);
  EXPECT_EQ(data.mFrameRate, 10);
  EXPECT_EQ(data.mTexAnim, 1);
  EXPECT_EQ(data.mVertexAnim, 1);
  EXPECT_FLOAT_EQ(data.mDuration, 0.3f);
  EXPECT_FLOAT_EQ(data.mSamples[3].mPosition.x, 3);
  EXPECT_FLOAT_EQ(data.mSamples[3].mU, 0.3f);
  ASSERT_EQ(data.mSamples[2].mVertices.size(), 2u);
  EXPECT_FLOAT_EQ(data.mSamples[2].mVertices[1].z, 2);
}

TEST(MaxAnimFile, BrokenOrTruncatedTwinsAreRefused) {
  struct SCase {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Each entry spoils one header argument, and the others stay at Binary()'s defaults. The
  // infinite duration is written as given, because Binary() derives a duration only when the
  // argument is negative.
  std::vector<SCase> cases = {
      {"no frames", Binary(0)},
      {"negative frames", Binary(-3)},
      {"frame rate 0", Binary(3, 0)},
      {"ticks 0", Binary(3, 10, 0)},
      {"texture flag 7", Binary(3, 10, 160, 7)},
      {"infinite duration", Binary(3, 10, 160, 0, INFINITY)},
      {"empty", {}},
  };
  // The frame count comes first, lowest byte first, so bytes 0 to 3 are the whole count. The
  // reader has to compare it with the file's size before it reserves or reads samples.
  std::vector<uint8_t> huge = Binary(2);
  huge[0] = huge[1] = huge[2] = 0xFF;
  huge[3] = 0x7F;  // 2^31 - 1 frames in a file of two
  cases.push_back({"count beyond the file", huge});
  // Two frames of a million vertices take 24,000,000 bytes of positions. Cutting off 100 leaves
  // the file just 25 floats short, so the vertex count must be checked against the exact size and
  // not merely for being plausible.
  std::vector<uint8_t> vertices = Binary(2, 10, 160, 0, -1, 1000000);
  vertices.resize(vertices.size() - 100);
  cases.push_back({"vertex count beyond the file", vertices});
  // The whole file is 528 bytes: 20 of header, 5 samples of 64, 8 for the vertex flag and count,
  // and 180 of positions. Cuts run from 0 to 525 in steps of 7, which is no multiple of 4, so they
  // fall inside fields as well as between them and never leave the file whole.
  const std::vector<uint8_t> whole = Binary(5, 10, 160, 0, -1, 3);
  for (size_t cut = 0; cut < whole.size(); cut += 7) cases.push_back({"cut", {whole.begin(), whole.begin() + cut}});
  for (const SCase& c : cases) {
    SMaxAnimData data;
    // The rate is the second field of the file, so a reader that filled the result as it went
    // would replace 77 with 10 before it met the cut.
    data.mFrameRate = 77;
    EXPECT_FALSE(CMaxAnimFile::ReadBinary(c.bytes, data)) << c.what << " " << c.bytes.size();
    EXPECT_EQ(data.mFrameRate, 77) << "a refused twin leaves the result alone: " << c.what;
  }
}

// Xml() gives the parent Root a scale controller of its own. The 5 5 5 keys passed here belong to
// Box01, and must lose to it.
TEST(MaxAnimFile, XmlSamplesSwapTheAxesAndParentControllersReplaceTheNodes) {
  const SMaxAnimData data = ReadXml(Xml(11, "<Controller name=\"Box01 Scale\"><Keys count=\"2\"><K t=\"0\" v=\"5 5 5\"/>"
                                            "<K t=\"160\" v=\"5 5 5\"/></Keys></Controller>"));
  ASSERT_EQ(data.mSamples.size(), 11u);
  // Eleven samples span ten intervals, and 10 / 10 frames per second is 1 second.
  EXPECT_FLOAT_EQ(data.mDuration, 1.0f);
  // Sample 3 is written as 30 0 5; y and z trade places, giving (30, 5, 0).
  EXPECT_EQ(data.mSamples[3].mPosition, (qivmath::Vec3{30, 5, 0}));
  EXPECT_EQ(data.mSamples[3].mDirection, (qivmath::Vec3{0, 0, 1}));
  EXPECT_EQ(data.mSamples[3].mUp, (qivmath::Vec3{0, 1, 0}));
  EXPECT_FLOAT_EQ(data.mSamples[3].mAlpha, 1);
  // The parent's scale keys (1,1,1) -> (2,4,3) over frames 0..10 win over the node's own.
  EXPECT_EQ(data.mSamples[0].mScale, (qivmath::Vec3{1, 1, 1}));
  EXPECT_EQ(data.mSamples[10].mScale, (qivmath::Vec3{2, 4, 3}));
  // Half-way between the keys: the parent's last key 2 3 4 becomes (2, 4, 3), so y is 1 + (4 - 1)
  // * 0.5 = 2.5.
  EXPECT_FLOAT_EQ(data.mSamples[5].mScale.y, 2.5f);
}

TEST(MaxAnimFile, ControllerNamesOutOfRangeModesAndKeyClamping) {
  // At 160 ticks per frame the Visibility keys at 320 and 640 fall on frames 2 and 4. The U key at
  // 99999 lies far beyond the 11 frames.
  const std::string keys = "<Controller name=\"Box01 Visibility\" outOfRangeBefore=\"constant\" outOfRangeAfter=\"cycle\">"
                           "<Keys count=\"2\"><Key t=\"320\" v=\"0\"/><Key t=\"640\" v=\"1\"/></Keys></Controller>"
                           "<Controller name=\"Box01 Z Scale\"><Keys count=\"2\"><K t=\"0\" v=\"9 9 9\"/>"
                           "<K t=\"160\" v=\"9 9 9\"/></Keys></Controller>"
                           "<Controller name=\"U Offset\"><Keys count=\"2\"><Key t=\"0\" v=\"0\"/>"
                           "<Key t=\"99999\" v=\"1\"/></Keys></Controller>"
                           "<Controller name=\"V Offset\" outOfRangeAfter=\"Constant\"><Keys count=\"1\">"
                           "<Key t=\"0\" v=\"0.5\"/></Keys></Controller>";
  const SMaxAnimData data = ReadXml(Xml(11, keys, "Scene Root"));
  ASSERT_EQ(data.mSamples.size(), 11u);
  // Alpha: 0 at frame 2 to 1 at frame 4; constant before; "cycle" loops frames 2..4 after.
  const float expected[11] = {0, 0, 0, 0.5f, 1, 0, 0.5f, 1, 0.5f, 1, 0.5f};
  for (int f = 0; f < 11; ++f) EXPECT_FLOAT_EQ(data.mSamples[f].mAlpha, expected[f]) << f;
  // The mode before the keys is kept on the first key and the mode after them on the last one;
  // "cycle" is read as OOR_LOOP.
  EXPECT_EQ(data.mAlphaKeys.front().mBefore, OOR_CONSTANT);
  EXPECT_EQ(data.mAlphaKeys.back().mAfter, OOR_LOOP);
  // "Z Scale" is ignored; "Scene Root" is no parent, so the scale stays 1.
  EXPECT_EQ(data.mSamples[5].mScale, (qivmath::Vec3{1, 1, 1}));
  // A key past the end is clamped to the last frame; the counted U keys set the texture flag.
  EXPECT_EQ(data.mUKeys.back().mFrame, 10);
  EXPECT_EQ(data.mTexAnim, 1);
  EXPECT_FLOAT_EQ(data.mSamples[10].mU, 1);
  // One V key bakes nothing and sets no mode.
  EXPECT_EQ(data.mVKeys.size(), 1u);
  // The lone key is still stored, but its "Constant" is not applied, and V stays 0 although the
  // key says 0.5.
  EXPECT_EQ(data.mVKeys.front().mAfter, OOR_NONE);
  EXPECT_FLOAT_EQ(data.mSamples[10].mV, 0);
}

TEST(MaxAnimFile, CountsAreCappedByTheElementsPresent) {
  std::string text = Xml(3, "<Controller name=\"Box01 Visibility\"><Keys count=\"2000000000\">"
                            "<Key t=\"0\" v=\"0\"/><Key t=\"160\" v=\"0\"/><Key t=\"160\" v=\"1\"/></Keys></Controller>");
  // The parent's Keys element comes first with count="2", so the search for count="3" lands on
  // Samples. Both counts now claim far more elements than exist, and sizing anything by them would
  // exhaust memory.
  text.replace(text.find("count=\"3\""), 9, "count=\"999999999\"");
  const SMaxAnimData data = ReadXml(text);
  EXPECT_EQ(data.mSamples.size(), 3u);
  // The duration follows from the three samples found, 2 / 10, and not from the claimed count.
  EXPECT_FLOAT_EQ(data.mDuration, 0.2f);
  EXPECT_EQ(data.mAlphaKeys.size(), 3u);
  EXPECT_FLOAT_EQ(data.mSamples[1].mAlpha, 1);  // two keys on one frame: the later one, no division by zero
}

// Well-formed XML without the wanted parts is still a successful read with no samples, since
// ReadXml expects true for each case. Only text that does not parse returns false, as the last
// check shows.
TEST(MaxAnimFile, BadTimingAndMissingPartsLoadSafely) {
  struct SCase {
    const char* what;
    std::string text;
    size_t samples;
  };
  const SCase cases[] = {
      {"no root", "<Other/>", 0},
      {"no node of that name (case matters)", "<MaxAnimation><Node name=\"box01\"/></MaxAnimation>", 0},
      {"controllers without samples", "<MaxAnimation><Node name=\"Box01\"><Controller name=\"Visibility\">"
                                      "<Keys count=\"2\"><Key t=\"0\" v=\"1\"/><Key t=\"9\" v=\"0\"/></Keys>"
                                      "</Controller></Node></MaxAnimation>", 0},
      {"ticks and rate 0", "<MaxAnimation><SceneInfo frameRate=\"0\" ticksPerFrame=\"0\"/><Node name=\"Box01\">"
                           "<Samples count=\"2\"><S v=\"1\"/><S/></Samples><Controller name=\"Visibility\">"
                           "<Keys count=\"2\"><Key t=\"0\" v=\"1\"/><Key t=\"400\" v=\"0\"/></Keys></Controller>"
                           "</Node></MaxAnimation>", 2},
  };
  for (const SCase& c : cases) {
    const SMaxAnimData data = ReadXml(c.text);
    EXPECT_EQ(data.mSamples.size(), c.samples) << c.what;
    // Rate and ticks serve as divisors, so zeros in SceneInfo must end up as positive values.
    // Short or empty S elements still count as samples.
    EXPECT_GT(data.mFrameRate, 0) << c.what;
    EXPECT_GT(data.mTicksPerFrame, 0) << c.what;
  }
  SMaxAnimData data;
  EXPECT_FALSE(CMaxAnimFile::ReadXmlText("<MaxAnimation><Node", L"Box01", nullptr, data));
}

// A controller finds its vertices by its first key's position, not by the number in its name:
// "Vertex 1" starts at the origin and moves vertices 0 and 2, while vertex 1, ten units away,
// stays.
TEST(MaxAnimFile, VertexControllersMoveEveryVertexOnTheirFirstKey) {
  const std::vector<qivmath::Vec3> mesh = {{0, 0, 0}, {10, 0, 0}, {0.5f, 0, 0}};
  const SMaxAnimData data = ReadXml(Xml(3, "<Controller name=\"Vertex 1\"><Keys count=\"2\"><K t=\"0\" v=\"0 0 0\"/>"
                                           "<K t=\"320\" v=\"0 4 2\"/></Keys></Controller>"),
                                    &mesh);
  EXPECT_EQ(data.mVertexAnim, 1);
  ASSERT_EQ(data.mSamples[2].mVertices.size(), 3u);
  // The key at tick 320 is frame 2, and its 0 4 2 becomes (0, 2, 4) by the axis swap.
  EXPECT_EQ(data.mSamples[2].mVertices[0], (qivmath::Vec3{0, 2, 4}));
  // The vertex takes the key's position itself, not an offset from its own, so its x goes from 0.5
  // to 0.
  EXPECT_EQ(data.mSamples[1].mVertices[2], (qivmath::Vec3{0, 1, 2}));  // within distance 1 of the key
  EXPECT_EQ(data.mSamples[2].mVertices[1], (qivmath::Vec3{10, 0, 0}));  // not on the key: the mesh's own
}

TEST(MaxAnimFile, TheTwinWinsAndABrokenTwinFallsBackToTheXml) {
  const testsupport::CTempFolder temp("maxanim_files");
  const std::filesystem::path& dir = temp.Path();
  auto write = [&](const char* name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // Load runs.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  // The twin has 4 samples and the XML 11, so the sample count tells which of the two was read.
  const std::vector<uint8_t> twin = Binary(4);
  write("Door.xml", Xml(11));
  write("Door.Box01.anim", std::string(twin.begin(), twin.end()));
  write("Gate.xml", Xml(11));
  // Forty bytes hold the 20-byte header and less than a third of the first sample.
  write("Gate.Box01.anim", std::string(twin.begin(), twin.begin() + 40));
  qivfile::CFileSystem files;
  files.InsertPath(qivcore::FromUtf8(dir.string()), 0, qivfile::FK_ALL);
  files.Install();
  SMaxAnimData door, gate, none;
  ASSERT_TRUE(CMaxAnimFile::Load(L"Door.xml", L"Box01", nullptr, door));
  EXPECT_EQ(door.mSamples.size(), 4u);
  ASSERT_TRUE(CMaxAnimFile::Load(L"Gate.xml", L"Box01", nullptr, gate));
  EXPECT_EQ(gate.mSamples.size(), 11u);
  EXPECT_FALSE(CMaxAnimFile::Load(L"Missing.xml", L"Box01", nullptr, none));
  // The file system is a local object, so the global file source is cleared before it is
  // destroyed.
  qivcore::SetFileSource(nullptr);
}
