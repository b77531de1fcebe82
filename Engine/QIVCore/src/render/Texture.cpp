// Textures: pictures decoded by stb_image from game files and shared by name.
#include "qivcore/Texture.h"

#include <stb_image.h>

#include <algorithm>

#include "qivcore/FileSource.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Result.h"
#include "qivcore/Strings.h"
#include "render/RenderDevice.h"

namespace qivcore {

namespace {

// Textures loaded while no render system runs (tools, tests) share this manager.
CTextureManager& FallbackManager() {
  static CTextureManager manager;
  return manager;
}

CTextureManager& CurrentManager() {
  CRenderSystem* render = CRenderSystem::GetCurrent();
  return render ? render->GetTextureManager() : FallbackManager();
}

std::wstring Key(const std::wstring& name) {
  std::wstring key = ToLower(name);
  std::replace(key.begin(), key.end(), L'/', L'\\');
  return key;
}

}  // namespace

STextureData::~STextureData() {
  if (mDeviceHandle) ReleaseDeviceTexture(mDeviceGeneration, mDeviceHandle);
}

int CTexture::Load() {
  mReloadFailed = false;
  if (mData) return 1;
  if (mName.empty()) return E_FAIL;
  mData = CurrentManager().Acquire(mName);
  return mData ? 1 : E_FAIL;
}

void CTexture::UnLoad() {
  mData.reset();
  mReloadFailed = false;
  mLocked = false;
}

void CTexture::Release() {
  mData.reset();
  mName.clear();
  mReloadFailed = false;
  mLocked = false;
}

STextureData* CTexture::Resident() const {
  if (!mData && !mName.empty() && !mReloadFailed) {
    mData = CurrentManager().Acquire(mName);
    mReloadFailed = mData == nullptr;
  }
  return mData.get();
}

int CTexture::GetWidth() const { return mData ? mData->mWidth : 0; }
int CTexture::GetHeight() const { return mData ? mData->mHeight : 0; }

int CTexture::GetFormat() const { return mData ? mData->mFormat : D3DFMT_UNKNOWN; }

int CTexture::GetLevelDesc(int level, SSurfaceDesc& desc) const {
  if (!mData || level != 0) return E_INVALIDARG;
  desc.mFormat = mData->mFormat;
  desc.mWidth = mData->mWidth;
  desc.mHeight = mData->mHeight;
  desc.mPool = D3DPOOL_MANAGED;
  return 1;
}

int CTexture::LockRect(int level, SLockedRect& locked, const STexelRect* rect, uint32_t flags) {
  if (!mData || mData->mPixels.empty() || level != 0 || mLocked) return E_FAIL;
  const int w = mData->mWidth, h = mData->mHeight;
  STexelRect area{0, 0, w, h};
  if (rect) {
    area = *rect;
    if (area.left < 0 || area.top < 0 || area.right > w || area.bottom > h || area.left >= area.right ||
        area.top >= area.bottom) {
      return E_INVALIDARG;
    }
  }
  locked.mPitch = w * 4;
  locked.mBits = mData->mPixels.data() + (static_cast<size_t>(area.top) * w + area.left) * 4;
  mLocked = true;
  mLockReadOnly = (flags & D3DLOCK_READONLY) != 0;
  return 1;
}

int CTexture::UnlockRect(int level) {
  if (!mLocked || level != 0) return E_FAIL;
  mLocked = false;
  if (mData && !mLockReadOnly) ++mData->mVersion;
  return 1;
}

int CTexture::LockRect(uint8_t*& bits, int& pitch) {
  SLockedRect locked;
  if (LockRect(0, locked, nullptr, 0) < 0) return E_FAIL;
  bits = static_cast<uint8_t*>(locked.mBits);
  pitch = locked.mPitch;
  return 1;
}

void CTexture::UnlockRect() { (void)UnlockRect(0); }

void CTexture::SetData(std::wstring name, std::shared_ptr<STextureData> data) {
  mName = std::move(name);
  mData = std::move(data);
  mReloadFailed = false;
  mLocked = false;
}

std::shared_ptr<STextureData> CTextureManager::Decode(const std::vector<uint8_t>& fileData, const std::wstring& name) {
  if (fileData.empty() || fileData.size() > 0x7FFFFFFF) return nullptr;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(fileData.data(), static_cast<int>(fileData.size()), &w, &h, &channels, 4);
  if (!pixels) return nullptr;
  auto data = std::make_shared<STextureData>();
  data->mName = name;
  data->mWidth = w;
  data->mHeight = h;
  data->mFormat = D3DFMT_A8R8G8B8;
  data->mPixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  // R G B A bytes to the B G R A of 0xAARRGGBB texels.
  for (size_t i = 0; i + 3 < data->mPixels.size(); i += 4) std::swap(data->mPixels[i], data->mPixels[i + 2]);
  return data;
}

std::shared_ptr<STextureData> CTextureManager::Acquire(const std::wstring& name) {
  const std::wstring key = Key(name);
  for (auto it = mEntries.begin(); it != mEntries.end();) {
    if (it->second.expired()) {
      it = mEntries.erase(it);
      continue;
    }
    if (it->first == key) return it->second.lock();
    ++it;
  }
  std::vector<uint8_t> file;
  if (!ReadGameFile(name, file)) {
    QIV_ERROR(L"Load texture %s: file not found", name);
    return nullptr;
  }
  auto data = Decode(file, name);
  if (!data) {
    QIV_ERROR(L"Load texture %s: not a picture (%s)", name, FromUtf8(stbi_failure_reason() ? stbi_failure_reason() : ""));
    return nullptr;
  }
  mEntries.emplace_back(key, data);
  return data;
}

int CTextureManager::GetCount() const {
  return static_cast<int>(std::count_if(mEntries.begin(), mEntries.end(), [](const auto& e) { return !e.second.expired(); }));
}

size_t CTextureManager::GetBytes() const {
  size_t bytes = 0;
  for (const auto& e : mEntries) {
    if (auto d = e.second.lock()) bytes += d->mPixels.size();
  }
  return bytes;
}

}  // namespace qivcore
