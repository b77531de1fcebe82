// One call per loader of outside data, shared by its fuzz target and the corpus tests: each hands the bytes of
// one file to the loader as the game would, walks what it read, and says whether the file loaded. Loaders that
// read game paths get the bytes through a file source that serves them under one name and finds every other
// file (textures, models, click zones the file names) in a real folder of fixtures.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "AppConfig.h"
#include "Objects/MaxAnimFile.h"
#include "flickerix/Emitters.h"
#include "flickerix/ParticleDevice.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/FileSource.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSettings.h"
#include "qivcore/Settings.h"
#include "qivcore/Strings.h"
#include "qivcore/Texture.h"
#include "qivfile/Pack.h"
#include "qivgame/DialogManager.h"
#include "qivgame/GUIForm.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/ParticleEmiterStateManager.h"
#include "qivgame/ParticleSystem.h"
#include "qivgame/TextManager.h"
#include "qivsound/Sound.h"
#include "qivvideo/ClipDecoder.h"
#include "qivxml/Xml.h"

namespace loader_fuzz {

using Bytes = std::span<const uint8_t>;

// Serves `bytes` as the game file `name` while it lives; other game paths are read below `sideFolder`.
class CServedFile final : public qivcore::IFileSource {
public:
  CServedFile(std::wstring name, Bytes bytes, std::filesystem::path sideFolder)
      : mName(Key(name)), mBytes(bytes.begin(), bytes.end()), mSide(std::move(sideFolder)),
        mPrevious(&qivcore::GetFileSource()) {
    qivcore::SetFileSource(this);
  }
  ~CServedFile() override { qivcore::SetFileSource(mPrevious); }
  CServedFile(const CServedFile&) = delete;
  CServedFile& operator=(const CServedFile&) = delete;

  bool ReadFile(const std::wstring& path, std::vector<uint8_t>& data) override {
    if (Key(path) == mName) {
      data = mBytes;
      return true;
    }
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  }
  bool FileExists(const std::wstring& path) override { return Key(path) == mName || !NativePath(path).empty(); }
  std::string NativePath(const std::wstring& path) override {
    if (Key(path) == mName || path.empty()) return {};
    const std::filesystem::path p = mSide / qivcore::ToNativeSeparators(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
  }

private:
  static std::wstring Key(const std::wstring& path) {
    std::wstring key = qivcore::ToLower(path);
    std::replace(key.begin(), key.end(), L'\\', L'/');
    return key;
  }
  std::wstring mName;
  std::vector<uint8_t> mBytes;
  std::filesystem::path mSide;
  qivcore::IFileSource* mPrevious;
};

inline const std::filesystem::path kSource = QIV_SOURCE_DIR;
inline const std::filesystem::path kGameData = kSource / "Tests/Engine/data/game";

inline std::string Text(Bytes data) { return std::string(data.begin(), data.end()); }

// Reads every attribute of every element, typed every way, and every element's text, without recursion.
inline void WalkElements(const TiXmlNode* node) {
  std::vector<const TiXmlElement*> open;
  for (const TiXmlElement* e = qivxml::FirstChild(node); e; e = qivxml::NextSibling(e)) open.push_back(e);
  while (!open.empty()) {
    const TiXmlElement* e = open.back();
    open.pop_back();
    (void)qivxml::ElementText(e);
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
      const std::wstring name = qivcore::FromUtf8(a->Name());
      std::wstring text;
      int i = 0;
      unsigned u = 0;
      float f = 0;
      bool b = false;
      (void)qivxml::GetAttribute(e, name, text);
      (void)qivxml::GetAttribute(e, name, i);
      (void)qivxml::GetAttribute(e, name, u);
      (void)qivxml::GetAttribute(e, name, f);
      (void)qivxml::GetAttribute(e, name, b);
      (void)qivxml::FirstChild(e, name);
    }
    for (const TiXmlElement* c = qivxml::FirstChild(e); c; c = qivxml::NextSibling(c)) open.push_back(c);
  }
}

// The deepest nesting of elements in a parsed tree (a root element is 1 deep), counted without recursion.
inline int TreeDepth(const TiXmlNode* node) {
  int deepest = 0;
  std::vector<std::pair<const TiXmlElement*, int>> open;
  for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) open.push_back({e, 1});
  while (!open.empty()) {
    const auto [e, depth] = open.back();
    open.pop_back();
    deepest = std::max(deepest, depth);
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) open.push_back({c, depth + 1});
  }
  return deepest;
}

// A promise a loader broke (not a file it refused): the fuzzer stops at it, and a corpus test fails.
[[noreturn]] inline void Broken(const std::string& what) {
  std::fprintf(stderr, "broken promise: %s\n", what.c_str());
  std::abort();
}

// Each check: true when the file loaded. `reason` is filled by loaders that leave logging to their caller.
// The XML helpers' promise is checked after every parse: the tree the parser built, whole or cut short by an
// error, is exactly as deep as the depth guard measured it, and never deeper than the limit.
inline bool CheckXml(Bytes data, std::wstring& reason) {
  const std::string text = Text(data);
  const int measured = qivxml::NestingDepth(text);
  TiXmlDocument doc;
  const bool parsed = qivxml::ParseDocument(doc, text);
  const int depth = TreeDepth(&doc);
  if (depth > qivxml::kMaxDepth) Broken("a tree " + std::to_string(depth) + " elements deep was parsed");
  if (measured <= qivxml::kMaxDepth && depth != measured)
    Broken("the parser built a tree " + std::to_string(depth) + " deep where the guard measured " +
           std::to_string(measured));
  if (!parsed) {
    reason = qivxml::LastError();
    return false;
  }
  WalkElements(&doc);
  return true;
}

// A picture as the texture manager decodes it: its size from its header is held against the largest texture
// before anything is decoded, then its texels are walked.
inline bool CheckTexture(Bytes data, std::wstring& reason) {
  const auto picture = qivcore::CTextureManager::Decode(std::vector<uint8_t>(data.begin(), data.end()), L"fuzz",
                                                        qivcore::kLargestTextureSide, &reason);
  if (!picture) return false;
  if (picture->mWidth > qivcore::kLargestTextureSide || picture->mHeight > qivcore::kLargestTextureSide ||
      picture->mPixels.size() != static_cast<size_t>(picture->mWidth) * picture->mHeight * 4)
    Broken("a picture larger than the largest texture, or of texels that do not fit its size, was decoded");
  uint32_t sum = 0;
  for (const uint8_t b : picture->mPixels) sum += b;
  (void)sum;
  return true;
}

inline bool CheckConfig(Bytes data, std::wstring& reason) {
  CServedFile served(L"DataLoc\\config.xml", data, kSource / "Game");
  CAppConfig config;
  if (config.Load(L"DataLoc\\config.xml")) return true;
  reason = qivxml::LastError();  // empty when the file was well formed but had no Config element
  return false;
}

inline bool CheckText(Bytes data, std::wstring&) {
  qivgame::CTextManager texts;
  return texts.LoadFromText(Text(data), L"fuzz.xml");
}

inline bool CheckPack(Bytes data, std::wstring& reason) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("qiv_fuzz_" + std::to_string(getpid()) + ".pak");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data.data()),
                                                                 static_cast<std::streamsize>(data.size()));
  qivfile::CPack pack;
  bool ok = pack.Open(file.string(), reason);
  for (size_t i = 0; ok && i < pack.GetEntries().size(); ++i) {
    std::vector<uint8_t> bytes;
    ok = pack.ReadEntry(i, bytes, reason) && bytes.size() == pack.GetEntries()[i].mSize;
  }
  std::filesystem::remove(file);
  return ok;
}

// Every model of the file is loaded as a mesh and as points; the file loads when one of them does.
inline bool CheckMesh(Bytes data, std::wstring&) {
  CServedFile served(L"fuzz.qivm", data, kGameData);
  qivcore::ClearModelCache();
  const int count = qivcore::GetModelCount(L"fuzz.qivm");
  bool any = false;
  for (int i = 0; i < std::min(count, 64); ++i) {
    qivcore::CMesh mesh;
    qivcore::CMeshPoint points;
    const bool asMesh = mesh.LoadByIndex(L"fuzz.qivm", i) > 0;
    any = (points.LoadByIndex(L"fuzz.qivm", i) > 0) || asMesh || any;
  }
  qivcore::ClearModelCache();
  return any;
}

// The 3D package's animation: the bytes as a binary twin, else as the XML form (node "Box01", with a small
// mesh for vertex controllers); every frame and vertex array is walked.
inline bool CheckAnim(Bytes data, std::wstring&) {
  SMaxAnimData anim;
  const std::vector<qivmath::Vec3> mesh = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const bool loaded = CMaxAnimFile::ReadBinary(data, anim) ||
                      CMaxAnimFile::ReadXmlText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                                L"Box01", &mesh, anim);
  float sum = 0;
  for (const SMaxAnimSample& s : anim.mSamples) {
    sum += s.mAlpha + s.mU + s.mV;
    for (const qivmath::Vec3& v : s.mVertices) sum += v.x;
  }
  (void)sum;
  return loaded;
}

inline bool CheckRenderSettings(Bytes data, std::wstring&) {
  CServedFile served(L"Settings.xml", data, kGameData);
  qivcore::CRenderSetingsManager settings;
  return settings.LoadSetingsFromXml(L"Settings.xml", 1) > 0;
}

inline bool CheckCursor(Bytes data, std::wstring&) {
  CServedFile served(L"Cursors.xml", data, kGameData);
  qivgame::CMouseCursor cursor(nullptr);
  return cursor.Load(L"Cursors.xml") > 0;
}

// One core on the headless device for every form.
inline qivgame::CGameCore& HeadlessCore() {
  static qivgame::CGameCore* core = [] {
    qivcore::SEngineSettings settings = qivcore::GetEngineSettings();
    settings.mBackend = qivcore::EBackend::Headless;
    qivcore::OverrideEngineSettings(settings);
    return new qivgame::CGameCore();
  }();
  return *core;
}

inline bool CheckForm(Bytes data, std::wstring&) {
  qivgame::CGameCore& core = HeadlessCore();  // first: a new core installs its own file source
  CServedFile served(L"form.xml", data, kGameData);
  qivcore::ClearModelCache();
  qivgame::CGUIForm form(&core, nullptr);
  const bool ok = form.Load(L"form.xml", 9, 0) > 0;
  (void)form.Release(0);
  qivcore::ClearModelCache();
  return ok;
}

// The dialogs file: loaded, then every dialog started, run through its fades and drawn.
inline bool CheckDialogs(Bytes data, std::wstring&) {
  qivgame::CGameCore& core = HeadlessCore();
  CServedFile served(L"Data\\Interface\\GPDialogs.xml", data, kGameData);
  qivcore::ClearModelCache();
  qivgame::CDialogManager dialogs(&core);
  const bool ok = dialogs.Load(L"Data\\Interface\\GPDialogs.xml", 3) > 0;
  if (ok) {
    const qivgame::SInitInfoKeyText key{L"k_game_text", L"t_fuzz"};
    for (qivgame::CGUIBaseObject* d = dialogs.IterateChild(nullptr); d; d = dialogs.IterateChild(d)) {
      dialogs.StartDialog(d->GetName().c_str(), nullptr, nullptr);
      dialogs.StartDialog(d->GetName().c_str(), L"fuzz", &key);
    }
    for (int i = 0; i < 8; ++i) {
      dialogs.Update(0.5f, nullptr);
      dialogs.Render();
    }
    dialogs.ReLoadTexts();
    dialogs.ReInit();
  }
  (void)dialogs.Release(0);
  qivcore::ClearModelCache();
  return ok;
}

inline bool CheckSound(Bytes data, std::wstring& reason) {
  double seconds = 0;
  if (!qivsound::GetSoundLength(std::vector<uint8_t>(data.begin(), data.end()), seconds, &reason)) return false;
  if (!(seconds >= 0)) Broken("a sound of a negative or undefined length was read");
  return true;
}

// Every vertex the particle library's draws since its last ClearRecords took: finite, whatever the file said.
inline void CheckParticleDraws() {
  const Flickerix::CRecordingParticleDevice& device = Flickerix::GetRecordingParticleDevice();
  for (const Flickerix::SParticleDraw& d : device.Draws()) {
    for (int i = 0; i < 16; ++i)
      if (!std::isfinite(d.world.m[i / 4][i % 4])) Broken("a particle draw took a world matrix that is not finite");
    const Flickerix::BufferBytes* bytes = device.BufferData(d.stream0);
    if (!bytes || device.BufferStride(d.stream0) != sizeof(Flickerix::SParticleVertex)) continue;
    const size_t first = static_cast<size_t>(d.startVertex), count = static_cast<size_t>(d.primitiveCount) * 3;
    for (size_t v = first; v < first + count && (v + 1) * sizeof(Flickerix::SParticleVertex) <= bytes->size(); ++v) {
      Flickerix::SParticleVertex vertex;
      std::memcpy(&vertex, bytes->data() + v * sizeof vertex, sizeof vertex);
      for (const float f : {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v})
        if (!std::isfinite(f)) Broken("a particle vertex that is not finite was drawn");
    }
  }
}

// The effect file of a folder; its textures are the demo game's. Its particles run for a few seconds (long
// enough for large speeds to overflow) and every vertex drawn must be finite.
inline bool CheckEffect(Bytes data, std::wstring&) {
  CServedFile served(L"Data\\Particles\\Fuzz\\SettingsParticleEffect.xml", data, kSource / "Game");
  Flickerix::CParticleEffect fx(nullptr);
  if (fx.LoadEffect(L"Data\\Particles\\Fuzz", 0, nullptr, Flickerix::kResourceAll) <= 0) return false;
  fx.Load(Flickerix::kResourceAll);
  Flickerix::GetRecordingParticleDevice().ClearRecords();
  for (int i = 0; i < 16; ++i) {
    fx.Update(0.25f, nullptr);
    if (i % 4 == 3) fx.Render();
  }
  CheckParticleDraws();
  return true;
}

// The engine's emitter table; the same document's root also goes to a particle system as the properties of a
// "PARTICLE" object (its "Emiter" children are the emitters), which then runs and draws a few frames.
inline bool CheckEmiters(Bytes data, std::wstring&) {
  qivgame::CGameCore& core = HeadlessCore();
  CServedFile served(L"Emiters.xml", data, kGameData);
  qivgame::CParticleEmiterStateManager table;
  if (table.LoadFromXml(L"Emiters.xml") <= 0) return false;
  TiXmlDocument doc;
  if (qivxml::LoadDocument(doc, L"Emiters.xml")) {
    qivgame::CParticleSystem system(&core);
    if (system.Load(doc.RootElement(), L"zones.qivt", 0, 0) > 0) {
      for (int i = 0; i < 4; ++i) system.Update(0.25f, nullptr);
      system.Render();
    }
  }
  return true;
}

// A clip's container header and pictures as CreateClip and playback read them: every picture is decoded in
// order and converted at the clip's own size into rows of exactly its texels, as the clip's texture holds
// them (the bytes behind the last row must stay as they were), and scaled to a small texture.
inline bool CheckClip(Bytes data, std::wstring& reason) {
  qivvideo::CClipDecoder decoder;
  if (!decoder.Open(std::vector<uint8_t>(data.begin(), data.end()), reason)) return false;
  const int w = decoder.GetInfo().mWidth, h = decoder.GetInfo().mHeight;
  constexpr size_t kGuard = 512;
  constexpr uint8_t kUntouched = 0xA5;
  const size_t texelBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  std::vector<uint8_t> texture(texelBytes + kGuard, kUntouched);
  uint8_t small[16 * 16 * 4];
  for (double t = 0.0; !decoder.IsLastFrame(); t += 0.5) {
    decoder.AdvanceTo(t);
    if (!decoder.CopyPicture(texture.data(), w * 4, w, h) || !decoder.CopyPicture(small, 16 * 4, 16, 16)) {
      reason = L"a decoded picture does not convert";
      return false;
    }
    if (std::any_of(texture.begin() + static_cast<long>(texelBytes), texture.end(),
                    [](uint8_t b) { return b != kUntouched; }))
      Broken("the conversion of a " + std::to_string(w) + "x" + std::to_string(h) + " picture wrote past its rows");
  }
  return decoder.GetLength() > 0.0;
}

}  // namespace loader_fuzz
