// The render system's front end on the headless device: projection and the 2D space, picking rays, the
// frame bracket and device loss, display modes and the record of what was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "RenderTestSupport.h"
#include "qivcore/Hooks.h"
#include "qivcore/Log.h"

#include <cstring>

using namespace qivcore;
using qivmath::Mat4;
using qivmath::Vec3;

TEST(RenderSystem, SceneCentreMapsToTheBackBufferCentre) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  float x = 0, y = 0;
  ASSERT_TRUE(render->ProjectToScreen({0, 0, 0}, x, y));
  EXPECT_NEAR(x, 640, 0.01);
  EXPECT_NEAR(y, 480, 0.01);
  // The default camera sees the plane Y = 0 as the 2D space: its top-right corner is the pixel (1280, 0).
  ASSERT_TRUE(render->ProjectToScreen({512, 0, 384}, x, y));
  EXPECT_NEAR(x, 1280, 0.05);
  EXPECT_NEAR(y, 0, 0.05);
  // The hook other services use agrees.
  ASSERT_TRUE(SceneToScreen({0, 0, 0}, x, y));
  EXPECT_NEAR(x, 640, 0.01);
}

TEST(RenderSystem, WideFactorsKeepPixelsSquare) {
  struct Case {
    int width, height;
    float w2D, h2D, koefX, koefY;
  };
  const Case cases[] = {
      {1280, 960, 1024, 768, 1, 1},            // same shape
      {1920, 1080, 1280, 768, 1.06667f, 1},    // wide screen, interface capped at the design width
      {1280, 1024, 1280, 1024, 1, 1},          // 5:4
      {1024, 768, 1280, 720, 1, 1.33333f},     // a wide space on a 4:3 screen shows more height
  };
  for (const Case& c : cases) {
    auto render = rendertest::MakeRender(c.width, c.height, c.w2D, c.h2D);
    ASSERT_TRUE(render);
    EXPECT_NEAR(render->GetWideKoefX(), c.koefX, 1e-4) << c.width << "x" << c.height;
    EXPECT_NEAR(render->GetWideKoefY(), c.koefY, 1e-4) << c.width << "x" << c.height;
    // The 2D space's visible edge lands on the back buffer's edge.
    float px = 0, py = 0;
    ASSERT_TRUE(render->Project2DToScreen(c.w2D * render->GetWideKoefX() / 2, c.h2D * render->GetWideKoefY() / 2, px, py));
    EXPECT_NEAR(px, c.width, 0.01);
    EXPECT_NEAR(py, 0, 0.01);
    const qivmath::Vec2 back = render->ScreenTo2D(px, py);
    EXPECT_NEAR(back.x, c.w2D * render->GetWideKoefX() / 2, 0.01);
  }
}

// A scripted point (x, z) goes where the picture shows that point of the 2D space, whatever projection the
// last draw left set: read back through the mapping the game's clicks use, it is (x, z) again. Here the view
// and projection are a camera's made for another display's space, as a draw may leave them.
TEST(RenderSystem, AScriptedPointIsTheScenePointTheGameReadsBackAtEverySize) {
  struct Case {
    int width, height;
    float w2D, h2D;
  };
  const Case cases[] = {{1280, 800, 1280, 800}, {1600, 900, 1600, 900}, {1920, 1080, 1365, 768}, {1024, 768, 1024, 768}};
  for (const Case& c : cases) {
    auto render = rendertest::MakeRender(c.width, c.height, c.w2D, c.h2D);
    ASSERT_TRUE(render);
    const float fovY = 2 * std::atan(768.0f * 0.5f / CRenderSystem::kCameraHeight);
    render->SetTransform(D3DTS_VIEW, Mat4::LookAtLH({0, CRenderSystem::kCameraHeight, 0}, {0, 0, 0}, {0, 0, 1}));
    render->SetTransform(D3DTS_PROJECTION, Mat4::PerspectiveFovLH(fovY, 1229.0f / 768.0f, 0.1f, 1110.0f));
    for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, std::pair{300.0f, 200.0f}, std::pair{-512.0f, -384.0f}}) {
      float px = 0, py = 0;
      ASSERT_TRUE(SceneToScreen({x, 0, z}, px, py));
      const qivmath::Vec2 back = render->ScreenTo2D(px, py);
      EXPECT_NEAR(back.x, x, 0.01) << c.width << "x" << c.height << " at " << x << "," << z;
      EXPECT_NEAR(back.y, z, 0.01) << c.width << "x" << c.height << " at " << x << "," << z;
    }
  }
}

TEST(RenderSystem, PickRayThroughTheCentreLooksStraightDown) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  qivmath::Ray ray;
  ASSERT_TRUE(render->GetPickRay(640, 480, ray));
  EXPECT_NEAR(ray.origin.x, 0, 1e-3);
  EXPECT_NEAR(ray.origin.y, 1010, 1e-3);  // from the eye
  EXPECT_NEAR(ray.origin.z, 0, 1e-3);
  EXPECT_NEAR(ray.direction.y, -1, 1e-5);
  // A pixel off centre points at the scene point it shows.
  ASSERT_TRUE(render->GetPickRay(1280, 0, ray));
  const float t = -ray.origin.y / ray.direction.y;
  EXPECT_NEAR(ray.origin.x + ray.direction.x * t, 512, 0.01);
  EXPECT_NEAR(ray.origin.z + ray.direction.z * t, 384, 0.01);
}

TEST(RenderSystem, FrameBracketAndDeviceLoss) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  EXPECT_EQ(render->TestCooperativeLevel(), S_OK);
  EXPECT_LT(render->End(), 0);  // no frame begun
  ASSERT_GE(render->Clear(), 0);
  ASSERT_GE(render->Begin(), 0);
  EXPECT_LT(render->Begin(), 0);  // twice
  EXPECT_GE(render->End(), 0);

  render->SetDeviceLost(true);
  EXPECT_TRUE(render->IsDeviceLost());
  EXPECT_EQ(render->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_LT(render->Clear(), 0);
  EXPECT_LT(render->Begin(), 0);
  render->SetDeviceLost(false);  // restored: resets itself
  EXPECT_EQ(render->TestCooperativeLevel(), S_OK);
  EXPECT_FALSE(render->IsDeviceLost());

  render->SetDeviceNeedsReset();
  EXPECT_EQ(render->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(render->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  SDevInitParams params;
  params.mWidth = 1024;
  params.mHeight = 768;
  params.mFullScreen = 1;
  ASSERT_GE(render->ReInit(nullptr, params, 1), 0);
  EXPECT_EQ(render->TestCooperativeLevel(), S_OK);
  EXPECT_TRUE(render->IsFullScreen());
  EXPECT_EQ(render->GetBackBufferWidth(), 1024);
  params.mWidth = 0;
  EXPECT_LT(render->ReInit(nullptr, params, 1), 0);
  EXPECT_EQ(render->GetBackBufferWidth(), 1024);  // the old parameters stay
}

TEST(RenderSystem, FindsDisplayModesOfTheDesktop) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  SFindModeParams params;
  params.PushFormat(D3DFMT_X8R8G8B8);
  SModeList* modes = render->FindMode(params);
  ASSERT_NE(modes, nullptr);
  ASSERT_FALSE(modes->empty());
  EXPECT_EQ(modes->front().mWidth, 800);
  bool desktop = false;
  for (const SModeInfo& m : *modes) {
    EXPECT_GE(m.mWidth, 800);
    EXPECT_GE(m.mHeight, 600);
    ASSERT_FALSE(m.mRefreshRates.empty());
    desktop |= m.mWidth == render->GetDesktopWidth() && m.mHeight == render->GetDesktopHeight();
  }
  EXPECT_TRUE(desktop);
  render->GetAddapterInfo().ReleaseMode(modes);
  EXPECT_EQ(modes, nullptr);
  params.mMinWidth = 100000;
  EXPECT_EQ(render->FindMode(params), nullptr);
}

TEST(RenderSystem, RecordsDrawsWithTheirScreenRectangles) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  CMesh mesh;
  ASSERT_EQ(render->LoadMesh(rendertest::Data("model.qivm"), mesh, L"Quad"), 1);

  // Outside a frame nothing is drawn.
  EXPECT_LT(render->RenderMesh(mesh), 0);
  ASSERT_GE(render->Begin(), 0);
  // The quad (100 x 50 units) in the 2D space: 1.25 pixels per unit on 1280 x 960 over 1024 x 768.
  render->SetTransform3DWorld2D(Mat4::Identity());
  EXPECT_GE(render->RenderMesh(mesh), 0);

  // Six pixel-free vertices with half alpha through caller memory.
  struct SVertex {
    float x, y, z;
    D3DCOLOR color;
  };
  const SVertex tri[3] = {{0, 0, 0, 0x80FFFFFF}, {100, 0, 0, 0x80FFFFFF}, {0, 0, 100, 0x80FFFFFF}};
  render->SetTransformIdentity();  // back to scene space
  render->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  EXPECT_GE(render->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(SVertex)), 0);
  // A draw past the end of a buffer is refused.
  CVertexBuffer buffer;
  ASSERT_EQ(render->CreateVertexBuffer(3 * sizeof(SVertex), sizeof(SVertex), 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, 1, buffer), 1);
  render->SetVertexBuffer(0, buffer);
  EXPECT_GE(render->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), 0);
  EXPECT_LT(render->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), 0);
  ASSERT_EQ(render->GetFrameDraws().size(), 3u);
  ASSERT_GE(render->End(), 0);

  const auto& draws = render->GetLastFrameDraws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].mKind, "mesh");
  EXPECT_EQ(draws[0].mName, L"Quad");
  EXPECT_EQ(draws[0].mFile, rendertest::Data("model.qivm"));
  EXPECT_NEAR(draws[0].mRect.left, 640 - 62.5, 0.01);
  EXPECT_NEAR(draws[0].mRect.right, 640 + 62.5, 0.01);
  EXPECT_NEAR(draws[0].mRect.top, 480 - 31.25, 0.01);
  EXPECT_NEAR(draws[0].mRect.bottom, 480 + 31.25, 0.01);
  EXPECT_NEAR(draws[0].mAlpha, 1.0, 1e-3);
  EXPECT_EQ(draws[0].mPrimitiveCount, 4);  // two triangles of the quad, two of the strip
  EXPECT_EQ(draws[1].mKind, "primitive");
  EXPECT_NEAR(draws[1].mAlpha, 128 / 255.0, 1e-3);
  EXPECT_FALSE(draws[1].m2D);
  // The same triangle from the (zeroed) buffer sits at the scene centre.
  EXPECT_NEAR(draws[2].mRect.left, 640, 0.01);
  EXPECT_EQ(draws[2].mAlpha, 0);
}

TEST(RenderSystem, TextMetricsAndTextDraws) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  CFont font;
  ASSERT_EQ(render->CreateFontW(font, L"NoSuchFont", 20), 1);  // falls back to the default font
  EXPECT_GT(font.GetMaxHChar(), 18);
  EXPECT_LT(font.GetMaxHChar(), 30);
  const float a = font.GetTextWidth(L"a"), b = font.GetTextWidth(L"b");
  EXPECT_NEAR(font.GetTextWidth(L"ab"), a + b, 1e-3);
  font.SetIntervalX(3);
  EXPECT_NEAR(font.GetTextWidth(L"ab"), a + b + 3, 1e-3);
  font.SetIntervalX(0);
  font.SetScaleX(2);
  EXPECT_NEAR(font.GetTextWidth(L"ab"), 2 * (a + b), 1e-3);
  font.SetScaleX(1);
  EXPECT_NEAR(font.GetTextWidth(L"ab\ncdef"), a + b, 1e-3);  // one line is measured

  const float w = font.GetTextWidth(L"one two");
  EXPECT_EQ(font.BreakLines(L"one two three", w), (std::vector<std::wstring>{L"one two", L"three"}));
  EXPECT_EQ(font.BreakLines(L"one\ntwo", 0), (std::vector<std::wstring>{L"one", L"two"}));
  // A word wider than the box is never cut: it stands whole on a line of its own.
  EXPECT_EQ(font.BreakLines(L"mmmmmm", font.GetTextWidth(L"mm")), (std::vector<std::wstring>{L"mmmmmm"}));
  EXPECT_EQ(font.BreakLines(L"mm", 1), (std::vector<std::wstring>{L"mm"}));
  EXPECT_EQ(font.BreakLines(L"aa mmmmmm bb", font.GetTextWidth(L"aa")),
            (std::vector<std::wstring>{L"aa", L"mmmmmm", L"bb"}));

  ASSERT_GE(render->Begin(), 0);
  EXPECT_GE(render->DrawText(font, L"Hello", -100, 50, 0xFFFFFFFF, TEXT_ALIGN_LEFT), 0);
  ASSERT_GE(render->End(), 0);
  const auto& draws = render->GetLastFrameDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].mKind, "text");
  EXPECT_EQ(draws[0].mName, L"Hello");
  EXPECT_TRUE(draws[0].m2D);
  // Starts at x = -100 units (640 - 125 pixels) and lies below z = 50 (480 - 62.5 pixels).
  EXPECT_GE(draws[0].mRect.left, 640 - 125 - 0.01);
  EXPECT_LT(draws[0].mRect.left, 640 - 125 + 5);
  EXPECT_GE(draws[0].mRect.top, 480 - 62.5 - 0.01);
  EXPECT_NEAR(draws[0].mRect.right - draws[0].mRect.left, font.GetTextWidth(L"Hello") * 1.25, 4);
}

// Texts laid into boxes, as the forms' labels, buttons and message boxes draw them: lines break at spaces
// only, and a text that does not fit its box (a word wider than it, lines taller than it) is drawn smaller
// until it does, so it never leaves the box nor runs into the next box's lines. A text drawn at a scale (a
// form growing in) keeps the lines it has at full size.
TEST(RenderSystem, TextBoxesKeepWordsWholeAndTheirTextsInside) {
  auto render = rendertest::MakeRender();  // 1280 x 960 pixels over 1024 x 768 units: 1.25 pixels a unit
  ASSERT_TRUE(render);
  CFont font;
  ASSERT_EQ(render->CreateFontW(font, L"NoSuchFont", 20), 1);
  const float lineHeight = font.GetLineHeight();
  struct SCase {
    const wchar_t* text;
    float width, height;
    bool shrunk;
  };
  const SCase cases[] = {
      {L"Do not show tips", 40, 400, true},           // a check box's caption in a narrow box: each word whole
      {L"Close", 30, 40, true},                       // one word wider than its button
      {L"The ferryman waits on the jetty.", 250, lineHeight, true},  // two lines' worth in one line's box
      {L"The ferryman waits on the jetty.", 250, 2 * lineHeight + 2, false},
      {L"1920 X 1080", 90, lineHeight, true},         // a one-line box keeps its text on one line
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(qivcore::ToUtf8(c.text) + " in " + std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_GE(render->Begin(), 0);
    ASSERT_GE(render->DrawTextBox(font, c.text, -100, 100, c.width, c.height, 0xFFFFFFFF), 0);
    const SDrawRecord r = render->GetFrameDraws().back();
    ASSERT_GE(render->End(), 0);
    // The lines put together again give the text: every break fell on a space.
    std::wstring joined = r.mName;
    std::replace(joined.begin(), joined.end(), L'\n', L' ');
    EXPECT_EQ(joined, c.text);
    const float left = 640 + (-100) * 1.25f, top = 480 - 100 * 1.25f;
    EXPECT_GE(r.mRect.left, left - 2);
    EXPECT_LE(r.mRect.right, left + c.width * 1.25f + 2);
    EXPECT_GE(r.mRect.top, top - 1);
    EXPECT_LE(r.mRect.bottom, top + c.height * 1.25f + 1);
    std::vector<std::wstring_view> lines;
    EXPECT_EQ(render->FitTextBox(font, c.text, c.width, c.height, true, lines) < 1, c.shrunk);
    if (c.height <= lineHeight) {
      EXPECT_EQ(lines.size(), 1u);
    }
  }
  // Half the box at half the size: the same lines, half as large.
  std::wstring full, half;
  float fullWidth = 0, halfWidth = 0;
  for (float scale : {1.0f, 0.5f}) {
    ASSERT_GE(render->Begin(), 0);
    ASSERT_GE(render->DrawTextBox(font, L"one two three four", 0, 0, font.GetTextWidth(L"three four") * scale + 1,
                                  200 * scale, 0xFFFFFFFF, TEXT_WORDBREAK, scale), 0);
    const SDrawRecord& r = render->GetFrameDraws().back();
    (scale == 1 ? full : half) = r.mName;
    (scale == 1 ? fullWidth : halfWidth) = r.mRect.right - r.mRect.left;
    ASSERT_GE(render->End(), 0);
  }
  EXPECT_EQ(full, L"one two\nthree four");
  EXPECT_EQ(half, full);
  EXPECT_NEAR(halfWidth, fullWidth / 2, 2);
}

// A text box's lines are laid out once and kept while its text, font and box stay; each of them changing
// gives the lines of the change, and the lines are always views into the text being drawn now (a buffer
// rewritten in place, a copy elsewhere, the old one gone).
TEST(RenderSystem, ATextBoxsLinesFollowItsTextFontAndBox) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  CFont font;
  ASSERT_EQ(render->CreateFontW(font, L"NoSuchFont", 20), 1);
  const float width = font.GetTextWidth(L"three four") + 1;
  auto lines = [&](std::wstring_view text, float boxWidth) {
    std::vector<std::wstring_view> out;
    (void)render->FitTextBox(font, text, boxWidth, 400, true, out);
    std::wstring joined;
    for (const std::wstring_view line : out) {
      EXPECT_TRUE(line.data() >= text.data() && line.data() + line.size() <= text.data() + text.size())
          << "a line outside the text drawn";
      joined += (joined.empty() ? L"" : L"|") + std::wstring(line);
    }
    return joined;
  };
  std::wstring text = L"one two three four";
  EXPECT_EQ(lines(text, width), L"one two|three four");
  EXPECT_EQ(lines(text, width), L"one two|three four");
  text = L"three four one two";  // the same buffer, rewritten
  EXPECT_EQ(lines(text, width), L"three four|one two");
  {
    auto copy = std::make_unique<std::wstring>(L"three four one two");
    EXPECT_EQ(lines(*copy, width), L"three four|one two");
  }
  const std::wstring elsewhere = text;
  text.assign(text.size(), L'x');
  EXPECT_EQ(lines(elsewhere, width), L"three four|one two");
  EXPECT_EQ(lines(elsewhere, 4 * width), L"three four one two") << "a wider box";
  font.SetIntervalX(20);
  EXPECT_NE(lines(elsewhere, 4 * width), L"three four one two") << "wider letter spacing";
  font.SetIntervalX(0);
  EXPECT_EQ(lines(elsewhere, 4 * width), L"three four one two");
}

TEST(RenderSystem, DrawsTwoStreamsThroughADeclaration) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  ASSERT_GT(render->GetRenderSetingsManager().LoadSetingsFromXml(rendertest::Data("BaseSetings.xml"), 1), 0);
  const int declaration = render->GetDeclarationID(L"XYZTex1_Diffuse");
  const int particle = render->GetRenderSetingID(L"MT_PARTICLE");
  ASSERT_GE(declaration, 0);
  ASSERT_GE(particle, 0);
  // Positions and texture coordinates in stream 0 (20 bytes a vertex), colours in stream 1 (4 bytes).
  CVertexBuffer positions, colours;
  ASSERT_EQ(render->CreateVertexBuffer(6 * 20, 20, 0, D3DFVF_XYZ | D3DFVF_TEX1, 1, positions), 1);
  ASSERT_EQ(render->CreateVertexBuffer(6 * 4, 4, 0, D3DFVF_DIFFUSE, 1, colours), 1);
  float* p = nullptr;
  ASSERT_EQ(positions.Lock(0, 0, reinterpret_cast<void**>(&p)), 1);
  const float quad[6][5] = {{40, 0, 20, 0, 0}, {40, 0, -20, 0, 1}, {-40, 0, -20, 1, 1},
                            {-40, 0, -20, 1, 1}, {-40, 0, 20, 1, 0}, {40, 0, 20, 0, 0}};
  std::memcpy(p, quad, sizeof(quad));
  positions.Unlock();
  D3DCOLOR* c = nullptr;
  ASSERT_EQ(colours.Lock(0, 0, reinterpret_cast<void**>(&c)), 1);
  for (int i = 0; i < 6; ++i) c[i] = 0x40FFFFFF;
  colours.Unlock();

  ASSERT_GE(render->Begin(), 0);
  render->SetTransform3DWorld2D(Mat4::Translation(100, 0, 0));
  ASSERT_GE(render->BindDeclaration(declaration), 0);
  ASSERT_GE(render->BindRenderSeting(particle, 1, 0, 1), 0);
  render->SetVertexBuffer(0, positions);
  render->SetVertexBuffer(1, colours);
  EXPECT_GE(render->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), 0);
  EXPECT_LT(render->BindRenderSeting(999), 0);
  ASSERT_GE(render->End(), 0);
  const auto& draws = render->GetLastFrameDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].mRenderSeting, particle);
  EXPECT_NEAR(draws[0].mAlpha, 0x40 / 255.0, 1e-3);
  // 80 x 40 units around x = 100: 1.25 pixels a unit.
  EXPECT_NEAR(draws[0].mRect.left, 640 + 60 * 1.25, 0.01);
  EXPECT_NEAR(draws[0].mRect.right, 640 + 140 * 1.25, 0.01);
  EXPECT_NEAR(draws[0].mRect.top, 480 - 25, 0.01);
  EXPECT_NEAR(draws[0].mRect.bottom, 480 + 25, 0.01);
}

TEST(RenderSystem, MeshAlphaFollowsTheMaterialAndLighting) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  CMesh mesh;
  ASSERT_EQ(render->LoadMesh(rendertest::Data("model.qivm"), mesh, L"Quad"), 1);
  SLight light;
  light.mDirection = {0, -1, 0};
  render->SetLight(0, light);
  render->LightEnable(0, true);
  render->SetRenderState(D3DRS_AMBIENT, 0xFEFEFEFE);
  ASSERT_GE(render->Begin(), 0);
  render->SetTransform(D3DTS_WORLD, mesh.GetTransform());
  mesh.SetAlphaAll(0.3f);
  EXPECT_GE(render->RenderMesh(mesh), 0);
  ASSERT_GE(render->End(), 0);
  ASSERT_EQ(render->GetLastFrameDraws().size(), 1u);
  EXPECT_NEAR(render->GetLastFrameDraws()[0].mAlpha, 0.3, 0.01);
  // Drawn through the scene camera at the mesh's own place: the rectangle surrounds its projected centre.
  const auto& rect = render->GetLastFrameDraws()[0].mRect;
  float cx = 0, cy = 0;
  ASSERT_TRUE(render->ProjectToScreen(mesh.GetTransform().GetTranslation(), cx, cy));
  EXPECT_LT(rect.left, cx);
  EXPECT_GT(rect.right, cx);
}

TEST(RenderSystem, FontResourcesAreFoundByNameOrFileName) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  const std::wstring file = L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_EQ(render->AddResourceFont(L"", file, L"", L"en"), 1);           // named after the file
  ASSERT_EQ(render->AddResourceFont(L"Title", file, L"title.xml", L"en"), 1);
  EXPECT_LT(render->AddResourceFont(L"Gone", L"Data\\Fonts\\missing.ttf", L"", L"en"), 0);
  const int warnings = GetLogCount(ELogLevel::Warning);
  CFont a, b;
  ASSERT_EQ(render->CreateFontW(a, L"dejavusans", 16), 1);
  ASSERT_EQ(render->CreateFontW(b, L"Title", 16), 1);
  EXPECT_EQ(GetLogCount(ELogLevel::Warning), warnings);  // no fall-back was needed
  EXPECT_FLOAT_EQ(a.GetTextWidth(L"Text"), b.GetTextWidth(L"Text"));
  EXPECT_EQ(a.GetHeight(), 16);
  a.Release();
  EXPECT_FALSE(a.IsCreated());
  EXPECT_EQ(a.GetTextWidth(L"Text"), 0);
}

TEST(RenderSystem, SubFontsOfOneNameAreAFamilyWhoseBoldOrRegularFaceIsChosen) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  const std::wstring regular = L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::wstring bold = L"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Registered in either order, and the bold one again with an effect picture: the family keeps both faces.
  for (const auto& order : {std::pair{regular, bold}, std::pair{bold, regular}}) {
    ASSERT_EQ(render->AddResourceFont(L"Main", order.first, L"a.xml", L"en"), 1);
    ASSERT_EQ(render->AddResourceFont(L"Main", order.second, L"b.xml", L"en"), 1);
  }
  ASSERT_EQ(render->AddResourceFontEffect(L"Main", bold, L"Data\\Fonts\\Glow.png", L"b.xml", L"en"), 1);
  const std::wstring png = QIV_TEST_DATA_DIR L"/render/tex_red.png";
  EXPECT_LT(render->AddResourceFont(L"Main", png, L"", L"en"), 0);  // not a font: refused, the family stays
  CFont plain, strong;
  ASSERT_EQ(render->CreateFontW(plain, L"Main", 20, 0), 1);
  ASSERT_EQ(render->CreateFontW(strong, L"main", 20, 1), 1);
  EXPECT_EQ(plain.GetAtlas().GetName(), L"font:" + regular);
  EXPECT_EQ(strong.GetAtlas().GetName(), L"font:" + bold);
  EXPECT_EQ(plain.GetEffectFile(), L"");
  EXPECT_EQ(strong.GetEffectFile(), L"Data\\Fonts\\Glow.png");
  EXPECT_LT(plain.GetTextWidth(L"Text"), strong.GetTextWidth(L"Text"));
  // A family of one face gives it whatever is asked.
  ASSERT_EQ(render->AddResourceFont(L"Heavy", bold, L"", L"en"), 1);
  CFont heavy;
  ASSERT_EQ(render->CreateFontW(heavy, L"Heavy", 20, 0), 1);
  EXPECT_EQ(heavy.GetAtlas().GetName(), L"font:" + bold);
}

TEST(RenderSystem, AFontAtlasHoldsAlphaBytesAndGrowsWithTheGlyphsWithoutMovingThemOffTheirTexels) {
  auto render = rendertest::MakeRender();
  ASSERT_TRUE(render);
  const std::wstring file = L"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ASSERT_EQ(render->AddResourceFont(L"Grow", file, L"", L"en"), 1);
  CFont font, other;
  ASSERT_EQ(render->CreateFontW(font, L"Grow", 32, 0), 1);
  ASSERT_EQ(render->CreateFontW(other, L"Grow", 30, 0), 1);
  const STextureData& atlas = *font.GetAtlas().GetData();
  EXPECT_EQ(atlas.mFormat, D3DFMT_A8);
  const size_t small = atlas.mPixels.size();
  EXPECT_LE(small, 256u * 256u);  // small until glyphs fill it
  // Where a glyph's quad finds its texels: the most alpha in the middle row of its rectangle.
  auto ink = [&](wchar_t ch) {
    const std::vector<SGlyphQuad> quads = font.LayoutLine(std::wstring(1, ch));
    if (quads.size() != 1) return -1;
    const SGlyphQuad& q = quads[0];
    const int y = static_cast<int>((q.mV0 + q.mV1) / 2 * atlas.mHeight);
    int most = 0;
    for (int x = static_cast<int>(q.mU0 * atlas.mWidth); x < static_cast<int>(q.mU1 * atlas.mWidth); ++x)
      most = std::max<int>(most, atlas.mPixels[static_cast<size_t>(y) * atlas.mWidth + x]);
    return most;
  };
  EXPECT_GT(ink(L'H'), 200);
  std::wstring many;
  for (wchar_t ch = 0x21; ch < 0x17F; ++ch) many += ch;  // Latin, then Greek capitals
  for (wchar_t ch = 0x391; ch <= 0x3A9; ++ch) many += ch;
  (void)font.LayoutLine(many);
  EXPECT_GT(atlas.mPixels.size(), small);
  EXPECT_EQ(atlas.mPixels.size(), static_cast<size_t>(atlas.mWidth) * atlas.mHeight);
  EXPECT_GT(ink(L'H'), 200);  // the first glyph where the grown atlas keeps it
  EXPECT_GT(ink(0x3A9), 200);
  // Faces of one font file share its bytes: two heights hold the file once.
  EXPECT_LT(render->GetFontBytes(), atlas.mPixels.size() + other.GetAtlas().GetData()->mPixels.size() + 2 * 700000);
}
