// The engine's default font record.
#include "qivgame/FontInfo.h"

#include "core/Xml.h"

namespace qivgame {

namespace {
// Holds one default font record in a function-local static, built on first use.
// LoadDefaultInitFont fills a fresh record from XML attributes, so an absent attribute takes the
// built-in value and not that of an earlier load, then assigns it whole. GetDefInitFont returns a
// reference to the same record, so a later load shows through it.
SInitInfoFont& DefaultFont() {
  static SInitInfoFont font;
  return font;
}
}  // namespace

int LoadDefaultInitFont(const TiXmlElement* element) {
  if (!element) return 0;
  SInitInfoFont f;
  f.Name = xml::GetString(element, "Name", f.Name);
  f.RenderName = xml::GetString(element, "RenderName", f.RenderName);
  f.RenderNameShadow = xml::GetString(element, "RenderNameShadow", f.RenderNameShadow);
  f.RenderNameEffect = xml::GetString(element, "RenderNameEffect", f.RenderNameEffect);
  f.ScaleX = xml::GetFloat(element, "ScaleX", f.ScaleX);
  f.ScaleY = xml::GetFloat(element, "ScaleY", f.ScaleY);
  f.IntervalX = xml::GetInt(element, "IntervalX", f.IntervalX);
  f.IntervalY = xml::GetInt(element, "IntervalY", f.IntervalY);
  f.Width = xml::GetInt(element, "Width", f.Width);
  f.Height = xml::GetInt(element, "Height", f.Height);
  f.Bold = xml::GetInt(element, "Bold", f.Bold);
  // Read as signed first, so that a negative value keeps the default instead of wrapping to a huge
  // unsigned one.
  const int maxChar = xml::GetInt(element, "MaxChar", static_cast<int>(f.MaxChar));
  f.MaxChar = maxChar > 0 ? static_cast<uint32_t>(maxChar) : f.MaxChar;
  f.Dynamic = xml::GetInt(element, "Dynamic", f.Dynamic);
  f.Resource = xml::GetInt(element, "Resource", f.Resource);
  f.ScaleRaster = xml::GetInt(element, "ScaleRaster", f.ScaleRaster);
  DefaultFont() = f;
  return 1;
}

const SInitInfoFont& GetDefInitFont() { return DefaultFont(); }

}  // namespace qivgame
