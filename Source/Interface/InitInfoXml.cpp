/*
 * Fills font and text key records from XML attributes and creates fonts from such records.
 * LoadFontFromXml joins the two font steps: ReadInitInfoFont turns an element into a record,
 * filling most gaps from the default font, and CreateFontFromInfo has the render system make the
 * font and then sets its render settings, scales and spacing. Both readers reset the record first,
 * so a null element leaves no old values behind.
 */
#include "Interface/InitInfoXml.h"

#include "qivcore/Font.h"
#include "qivcore/RenderSystem.h"
#include "qivxml/Xml.h"

void ResetInitInfoFont(qivgame::SInitInfoFont& font) { font = qivgame::SInitInfoFont{}; }

void ReadInitInfoFont(qivgame::SInitInfoFont& font, const TiXmlElement* element) {
  ResetInitInfoFont(font);
  if (!element) return;
  const qivgame::SInitInfoFont& def = qivgame::GetDefInitFont();
  // A null fallback means the field keeps its reset value when the attribute is missing.
  auto text = [&](const wchar_t* name, std::wstring& field, const std::wstring* fallback) {
    if (!qivxml::GetAttribute(element, name, field) && fallback) field = *fallback;
  };
  auto number = [&](const wchar_t* name, auto& field, const auto* fallback) {
    if (!qivxml::GetAttribute(element, name, field) && fallback) field = *fallback;
  };
  // No default name is taken: CreateFontFromInfo refuses a record whose name is empty.
  text(L"Name", font.Name, nullptr);
  text(L"RenderName", font.RenderName, &def.RenderName);
  text(L"RenderNameShadow", font.RenderNameShadow, &def.RenderNameShadow);
  text(L"RenderNameEffect", font.RenderNameEffect, &def.RenderNameEffect);
  number(L"ScaleX", font.ScaleX, &def.ScaleX);
  number(L"ScaleY", font.ScaleY, &def.ScaleY);
  number(L"IntervalX", font.IntervalX, &def.IntervalX);
  number(L"IntervalY", font.IntervalY, &def.IntervalY);
  // The cast gives the null pointer a type, as a bare nullptr would not let the lambda deduce its
  // `const auto*` parameter.
  number(L"Width", font.Width, static_cast<const int*>(nullptr));
  number(L"Height", font.Height, static_cast<const int*>(nullptr));
  number(L"Bold", font.Bold, &def.Bold);
  // Read through an unsigned local, so GetAttribute need not bind to the field's own type.
  unsigned maxChar = font.MaxChar;
  if (qivxml::GetAttribute(element, L"MaxChar", maxChar)) font.MaxChar = maxChar;
  else font.MaxChar = def.MaxChar;
  number(L"Dynamic", font.Dynamic, &def.Dynamic);
  number(L"Resource", font.Resource, &def.Resource);
  number(L"ScaleRaster", font.ScaleRaster, &def.ScaleRaster);
}

int CreateFontFromInfo(qivcore::CFont& font, const qivgame::SInitInfoFont& info, qivcore::CRenderSystem* render,
                       uint32_t flags) {
  // Both failures return 0 before any setting is applied to the font; the render system signals
  // its own with a negative result.
  if (!render || info.Name.empty()) return 0;
  if (render->CreateFontW(font, info.Name, info.Height, info.Bold, info.Dynamic, info.Resource, info.MaxChar, flags) < 0)
    return 0;
  font.SetRenderSeting(render->GetRenderSetingID(info.RenderName));
  font.SetRenderSetingShadow(render->GetRenderSetingID(info.RenderNameShadow));
  font.SetRenderSetingEffect(render->GetRenderSetingID(info.RenderNameEffect));
  font.SetScaleX(info.ScaleX);
  font.SetScaleY(info.ScaleY);
  font.SetIntervalX(info.IntervalX);
  font.SetIntervalY(info.IntervalY);
  font.SetScaleRaster(info.ScaleRaster);
  return 1;
}

int LoadFontFromXml(qivcore::CFont& font, const TiXmlElement* element, qivcore::CRenderSystem* render, uint32_t flags) {
  if (!element) return 0;
  qivgame::SInitInfoFont info;
  ReadInitInfoFont(info, element);
  return CreateFontFromInfo(font, info, render, flags);
}

void LoadInitInfoKeyText(qivgame::SInitInfoKeyText& key, const TiXmlElement* element, const std::wstring& defaultKeyText) {
  key.KeyText.clear();
  key.NameText.clear();
  if (!element) return;
  (void)qivxml::GetAttribute(element, L"KeyText", key.KeyText);
  // A missing and an empty KeyText both take the default section: with the default "k_guide" and
  // only a NameText given, the key points into "k_guide".
  if (key.KeyText.empty()) key.KeyText = defaultKeyText;
  (void)qivxml::GetAttribute(element, L"NameText", key.NameText);
}

// One filled part is enough to make the key count as not empty, so a key that got only the default
// section is not empty here.
bool IsEmptyInitInfoKeyText(const qivgame::SInitInfoKeyText& key) { return key.KeyText.empty() && key.NameText.empty(); }
