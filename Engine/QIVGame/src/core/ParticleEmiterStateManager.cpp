// The particle emitter table, kept as named entries, and the reading of an entry's behaviour.
#include "qivgame/ParticleEmiterStateManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Xml.h"
#include "qivcore/Log.h"
#include "qivxml/Xml.h"

namespace qivgame {

namespace {
std::map<std::wstring, std::wstring, qivcore::LessNoCase> Attributes(const TiXmlElement* e) {
  // Names are matched without letter case, so of two attributes that differ only in case the later
  // one's value stays.
  std::map<std::wstring, std::wstring, qivcore::LessNoCase> out;
  for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
    out[qivcore::FromUtf8(a->Name())] = qivcore::FromUtf8(a->Value());
  }
  return out;
}
// One attribute of an entry: read, checked against its range, and stored; a bad value keeps what `out` held.
class CParamReader {
public:
  // The reader keeps a reference to the map and a view of `where`, so both must outlive it.
  CParamReader(const std::map<std::wstring, std::wstring, qivcore::LessNoCase>& attributes, std::wstring_view where)
      : mAttributes(attributes), mWhere(where) {}

  // `out` comes in holding the default: a missing or unreadable attribute leaves it alone, while a
  // readable number outside lo..hi is clamped with a warning. FadeIn="1.5" with the range 0..1
  // stores 1.
  void Float(const wchar_t* name, float& out, float lo, float hi) {
    const std::wstring* text = Find(name);
    if (!text) return;
    float v = 0;
    // The finite check has to come before the range test: a NaN compares false with both bounds
    // and would be stored as it is.
    if (!qivxml::ParseFloat(qivcore::ToUtf8(*text).c_str(), v) || !std::isfinite(v)) return Bad(name, *text);
    if (v < lo || v > hi) {
      QIV_WARN(L"Emiter %s: %s = %s is out of range; clamped.", std::wstring(mWhere), name, *text);
      v = std::clamp(v, lo, hi);
    }
    out = v;
  }
  void Int(const wchar_t* name, int& out, int lo, int hi) {
    // Seeding `v` with the current value lets Float keep the default when the attribute is missing
    // or bad. The cast drops a fraction: Burst="2.9" gives 2.
    float v = static_cast<float>(out);
    Float(name, v, static_cast<float>(lo), static_cast<float>(hi));
    out = static_cast<int>(v);
  }
  void Color(const wchar_t* name, uint32_t& out) {
    const std::wstring* text = Find(name);
    if (!text) return;
    const std::string hex = qivcore::ToUtf8(*text);
    char* end = nullptr;
    const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    // Trailing characters that are not hex digits reject the whole value, and the limit of eight
    // characters keeps it within 32 bits where unsigned long is wider. "FF8000" is stored as
    // 0x00FF8000.
    if (hex.empty() || *end != '\0' || hex.size() > 8) return Bad(name, *text);
    out = static_cast<uint32_t>(v);
  }
  void Text(const wchar_t* name, std::wstring& out) {
    // An attribute that is present but empty does replace the default here.
    if (const std::wstring* text = Find(name)) out = *text;
  }

private:
  const std::wstring* Find(const wchar_t* name) const {
    auto it = mAttributes.find(name);
    return it == mAttributes.end() ? nullptr : &it->second;
  }
  void Bad(const wchar_t* name, const std::wstring& text) {
    QIV_WARN(L"Emiter %s: %s = \"%s\" is not a value; the default stays.", std::wstring(mWhere), name, text);
  }

  const std::map<std::wstring, std::wstring, qivcore::LessNoCase>& mAttributes;
  std::wstring_view mWhere;
};

}  // namespace

// `p` carries the defaults in and the result out, so a field whose attribute is absent keeps what
// the caller put there.
void ReadEmiterParams(const std::map<std::wstring, std::wstring, qivcore::LessNoCase>& attributes,
                      std::wstring_view where, SEmiterParams& p) {
  constexpr float kDegree = qivmath::kPi / 180.0f;
  CParamReader r(attributes, where);
  r.Float(L"Rate", p.mRate, 0, 10000);
  r.Int(L"Burst", p.mBurst, 0, 10000);
  r.Float(L"Duration", p.mDuration, 0, 3600);
  r.Float(L"Life", p.mLife, 0.01f, 600);
  r.Float(L"LifeSpread", p.mLifeSpread, 0, 600);
  r.Float(L"Size", p.mSize, 0, 10000);
  r.Float(L"SizeEnd", p.mSizeEnd, 0, 10000);
  r.Float(L"Speed", p.mSpeed, -100000, 100000);
  r.Float(L"SpeedSpread", p.mSpeedSpread, 0, 100000);
  // mSpread is held in radians but written in degrees in the table. The default is turned into
  // degrees first, so that it survives a missing attribute and the range 0..360 applies to
  // degrees; Spread="90" ends as about 1.571.
  float spread = p.mSpread / kDegree;
  r.Float(L"Spread", spread, 0, 360);
  p.mSpread = spread * kDegree;
  r.Float(L"GravityX", p.mGravity.x, -100000, 100000);
  r.Float(L"GravityY", p.mGravity.y, -100000, 100000);
  r.Float(L"GravityZ", p.mGravity.z, -100000, 100000);
  r.Float(L"Drag", p.mDrag, 0, 100);
  r.Color(L"Color", p.mColor);
  r.Color(L"ColorEnd", p.mColorEnd);
  r.Float(L"FadeIn", p.mFadeIn, 0, 1);
  r.Float(L"FadeOut", p.mFadeOut, 0, 1);
  r.Float(L"Spin", p.mSpin, -1000, 1000);
  r.Float(L"SpinSpread", p.mSpinSpread, 0, 1000);
  r.Int(L"Frames", p.mFrames, 1, 256);
  r.Int(L"MaxParticles", p.mMaxParticles, 1, 100000);
  r.Text(L"Texture", p.mTexture);
  r.Text(L"Material", p.mMaterial);
}

HRESULT CParticleEmiterStateManager::LoadFromXml(const std::wstring& file) {
  TiXmlDocument doc;
  std::wstring error;
  if (!xml::LoadDocument(file, doc, error)) {
    QIV_ERROR(L"Load emiter table %s: %s.", file, error);
    return qivcore::E_FAIL;
  }
  // Entries are gathered in a local map, so a file that fails to load leaves the present table as
  // it was.
  std::map<std::wstring, SEmiterState, qivcore::LessNoCase> states;
  for (TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
    SEmiterState state;
    state.mName = xml::GetString(e, "Name");
    if (state.mName.empty()) {
      QIV_WARN(L"Emiter table %s: an entry without Name is skipped.", file);
      continue;
    }
    state.mAttributes = Attributes(e);
    ReadEmiterParams(state.mAttributes, state.mName, state.mParams);
    for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
      auto attributes = Attributes(c);
      // The child's tag name is kept beside its attributes under the key "Element", replacing an
      // attribute of that name. Children stay as raw text here; their values are not checked.
      attributes[L"Element"] = qivcore::FromUtf8(c->Value());
      state.mChildren.push_back(std::move(attributes));
    }
    std::wstring name = state.mName;
    // A repeated name, compared without case, replaces the whole earlier entry; the two are not
    // merged.
    states[name] = std::move(state);
  }
  // The new table replaces the old one entirely, so pointers obtained from Find before a reload
  // must not be used after it.
  mStates = std::move(states);
  QIV_INFO(L"Load emiter table %s: %i entries.", file, static_cast<int>(mStates.size()));
  return 1;
}

// The result points into the table, which keeps ownership; an unknown name gives null.
const SEmiterState* CParticleEmiterStateManager::Find(std::wstring_view name) const {
  auto it = mStates.find(std::wstring(name));
  return it == mStates.end() ? nullptr : &it->second;
}

}  // namespace qivgame
