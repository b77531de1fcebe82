// The headless render device: no pixels. It keeps the draws of the frame in progress and of the last
// presented frame, so tests and scenario runs can see what a player would have seen. Records of frames
// gone by are kept aside and written over, so that a steady frame allocates nothing.
#include <utility>
#include <vector>

#include "qivcore/Settings.h"
#include "render/RenderDevice.h"

namespace qivcore {

namespace {

class CHeadlessRenderDevice final : public IRenderDevice {
public:
  const char* GetName() const override { return "headless"; }
  HRESULT Init(void*, int width, int height) override {
    mWidth = width;
    mHeight = height;
    return 1;
  }
  HRESULT Resize(int width, int height) override { return Init(nullptr, width, height); }
  // Keeps no pixels: it takes what the engine takes.
  int GetMaxTextureSize() const override { return kLargestTextureSide; }
  void Release() override {
    mCurrent.clear();
    mLast.clear();
    mSpare.clear();
  }
  void GetBackBufferSize(int& width, int& height) const override {
    width = mWidth;
    height = mHeight;
  }
  void GetDesktopSize(int& width, int& height) const override {
    width = GetEngineSettings().mDesktopWidth;
    height = GetEngineSettings().mDesktopHeight;
  }
  void GetDisplayModes(SModeList& modes) const override {
    int w = 0, h = 0;
    GetDesktopSize(w, h);
    AddStandardModes(w, h, modes);
  }
  HRESULT Clear(uint32_t, D3DCOLOR, float) override { return S_OK; }
  HRESULT BeginFrame() override {
    SetAside(mCurrent);
    return S_OK;
  }
  HRESULT Present() override {
    SetAside(mLast);
    mLast.swap(mCurrent);
    return S_OK;
  }
  void Draw(const SDrawCall&) override {}
  void Record(const SDrawRecord& record) override {
    if (mSpare.empty()) {
      // A new record gets room for the usual names, so that taking over another draw's texts later on
      // (when a frame draws a little more or less) does not allocate.
      SDrawRecord& fresh = mCurrent.emplace_back();
      fresh.mName.reserve(kNameRoom);
      fresh.mFile.reserve(kNameRoom);
      fresh.mTexture.reserve(kNameRoom);
      fresh = record;
      return;
    }
    mCurrent.push_back(std::move(mSpare.back()));
    mSpare.pop_back();
    mCurrent.back() = record;  // into the room the texts already have
  }
  bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
  const std::vector<SDrawRecord>* GetLastFrame() const override { return &mLast; }
  const std::vector<SDrawRecord>* GetCurrentFrame() const override { return &mCurrent; }

private:
  // Set aside last first, so that the next frame's first draw takes the record of this frame's first draw:
  // a steady frame draws the same things in the same order, and each record finds room for its texts.
  void SetAside(std::vector<SDrawRecord>& records) {
    for (auto r = records.rbegin(); r != records.rend(); ++r) mSpare.push_back(std::move(*r));
    records.clear();
  }

  static constexpr size_t kNameRoom = 64;
  int mWidth = 0, mHeight = 0;
  std::vector<SDrawRecord> mCurrent, mLast, mSpare;
};

}  // namespace

std::unique_ptr<IRenderDevice> CreateHeadlessRenderDevice() { return std::make_unique<CHeadlessRenderDevice>(); }

}  // namespace qivcore
