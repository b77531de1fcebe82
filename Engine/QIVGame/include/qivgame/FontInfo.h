// SInitInfoFont: how to create a font (resource name, render settings, scales, intervals, size), and the
// engine's default record, read once from the configuration, that fills what a font element leaves out.
#pragma once
#include <cstdint>
#include <string>

class TiXmlElement;

namespace qivgame {

struct SInitInfoFont {
  std::wstring Name;
  std::wstring RenderName = L"RS_FONTRENDER";
  std::wstring RenderNameShadow = L"RS_FONTRENDER";
  std::wstring RenderNameEffect = L"RS_FONTRENDER";
  float ScaleX = 1.0f;
  float ScaleY = 1.0f;
  int IntervalX = 1;
  int IntervalY = 1;
  int Width = 0;
  int Height = 0;
  int Bold = 1;
  uint32_t MaxChar = 100;
  int Dynamic = 0;
  int Resource = 0;
  int ScaleRaster = 1;
};

// Reads the default record from an element's attributes (names as the fields); absent attributes keep the
// built-in defaults. Returns 1, or 0 for a null element.
int LoadDefaultInitFont(const TiXmlElement* element);
const SInitInfoFont& GetDefInitFont();

}  // namespace qivgame
