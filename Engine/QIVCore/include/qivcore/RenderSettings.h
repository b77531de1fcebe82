// Named render settings (blending, alpha test, depth, culling, texture sampling) and named vertex
// declarations, read from a small XML file ("BaseSetings.xml"). Drawing code looks a name up once
// (GetRenderSetingID / GetDeclarationID, -1 when not defined) and binds the id each frame.
//
// File format (element and attribute names case-insensitive):
//   <RenderSetings>
//     <Seting Name="MT_PARTICLE" Blend="1" SrcBlend="SrcAlpha" DestBlend="One" AlphaTest="1" AlphaRef="8"
//             ZEnable="1" ZWrite="0" Cull="None" Lighting="0" Filter="Linear" Address="Clamp"
//             SecondTexture="Disable"/>
//     <Declaration Name="XYZTex1_Diffuse">
//       <Element Stream="0" Offset="0" Type="Float3" Usage="Position"/>
//       <Element Stream="0" Offset="12" Type="Float2" Usage="TexCoord"/>
//       <Element Stream="1" Offset="0" Type="Color" Usage="Color"/>
//     </Declaration>
//   </RenderSetings>
// Blend factors: Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha,
// DestColor, InvDestColor. Cull: None, CW, CCW. Filter: Point, Linear. Address: Wrap, Clamp.
// SecondTexture, what the texture bound to stage 1 does under this setting: Disable (nothing: a texture
// left bound there is not drawn), Modulate (its texels multiply colour and alpha), ModulateAlpha (its
// alpha multiplies the alpha only).
// Missing attributes take the defaults of SRenderSeting.
#pragma once
#include <string>
#include <vector>

namespace qivcore {

enum class EBlend { Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor,
                    InvDestColor };
enum class ECull { None, CW, CCW };
enum class EFilter { Point, Linear };
enum class EAddress { Wrap, Clamp };
enum class ESecondTexture { Disable, Modulate, ModulateAlpha };

// The states a setting sets, without its name: what a draw carries to the device (copied per draw, so it
// holds no text).
struct SRenderState {
  bool mBlend = false;
  EBlend mSrcBlend = EBlend::SrcAlpha;
  EBlend mDestBlend = EBlend::InvSrcAlpha;
  bool mAlphaTest = false;
  int mAlphaRef = 0;         // 0..255, pixels with alpha <= ref are dropped
  bool mZEnable = true;      // also needs the render system's SetZEnable
  bool mZWrite = true;
  ECull mCull = ECull::None;
  bool mLighting = true;     // meshes lit by the light and the ambient state
  EFilter mFilter = EFilter::Linear;
  EAddress mAddress = EAddress::Wrap;
  ESecondTexture mSecondTexture = ESecondTexture::Disable;
};

struct SRenderSeting : SRenderState {
  std::wstring mName;
};

enum class EDeclType { Float1, Float2, Float3, Float4, Color };
enum class EDeclUsage { Position, Normal, Color, TexCoord };

struct SDeclElement {
  int mStream = 0;
  int mOffset = 0;
  EDeclType mType = EDeclType::Float3;
  EDeclUsage mUsage = EDeclUsage::Position;
  int mUsageIndex = 0;
};

struct SVertexDeclaration {
  std::wstring mName;
  std::vector<SDeclElement> mElements;
};

class CRenderSetingsManager {
public:
  // Reads settings and declarations from a game file. With flag bit 1 everything held so far is dropped
  // first (ids then start again from 0); otherwise a name that exists already is replaced in place and keeps
  // its id. Returns the number of entries read (at least 1), or a negative result when the file is missing
  // or not well formed (logged; what was held before stays).
  [[nodiscard]] int LoadSetingsFromXml(const std::wstring& file, int flag);

  // Id of a named setting / declaration (names compare case-insensitively), -1 when not defined.
  int GetRenderSetingID(const std::wstring& name) const;
  int GetDeclarationID(const std::wstring& name) const;
  // The entry of an id, null for an unknown id.
  const SRenderSeting* GetSeting(int id) const;
  const SVertexDeclaration* GetDeclaration(int id) const;
  int GetSetingCount() const { return static_cast<int>(mSetings.size()); }

  // Adds or replaces one setting / declaration by name; returns its id.
  int AddSeting(const SRenderSeting& seting);
  int AddDeclaration(const SVertexDeclaration& declaration);
  void Clear();

private:
  std::vector<SRenderSeting> mSetings;
  std::vector<SVertexDeclaration> mDeclarations;
};

}  // namespace qivcore
