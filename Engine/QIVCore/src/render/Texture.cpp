// Textures: pictures of game files (TGA by stb_image, PNG by libpng, JPEG by libjpeg-turbo) shared by name; a
// picture's record holds its size from the file's header, its texels only while a device needs them.
#include "qivcore/Texture.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <jpeglib.h>
#include <png.h>
#include <stb_image.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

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

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A PNG's chunk lengths are taken at their word by a decoder: a chunk may declare gigabytes that the file does not
// hold. Before a decoder sees the file, every chunk must lie within it (the walk reads the lengths alone, nothing
// is unpacked: the decoder stops unpacking at the picture's size by itself). Empty when the file keeps to that,
// else why not.
std::wstring PngOverrun(const std::vector<uint8_t>& file) {
  size_t at = 8;
  while (true) {
    if (file.size() - at < 12) return L"its chunks run past the end of the file";
    const uint32_t length = Be32(&file[at]);
    if (length > file.size() - at - 12)
      return fmt::sprintf(L"a chunk of %u bytes runs past the end of the file", length);
    if (std::memcmp(&file[at + 4], "IEND", 4) == 0) return {};
    at += 12 + static_cast<size_t>(length);
  }
}

bool IsPng(const std::vector<uint8_t>& file) {
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return file.size() >= 8 && std::memcmp(file.data(), kPngSignature, 8) == 0;
}

// Reads a PNG's header, and its texels (B, G, R, A bytes, straight into `out`) when `texels`; the size from the
// header is held against `maxSide` first. False with `why` set when it is refused.
bool ReadPng(const std::vector<uint8_t>& file, int maxSide, bool texels, STextureData& out, std::wstring& why) {
  if (std::wstring overrun = PngOverrun(file); !overrun.empty()) {
    why = L"a broken PNG: " + overrun;
    return false;
  }
  // The size from the first chunk's own bytes, before the decoder looks at the file (and its checksums).
  if (file.size() >= 24 && std::memcmp(&file[12], "IHDR", 4) == 0) {
    const uint32_t w = Be32(&file[16]), h = Be32(&file[20]);
    if (w > static_cast<uint32_t>(maxSide) || h > static_cast<uint32_t>(maxSide)) {
      why = fmt::sprintf(L"%ux%u texels, larger than the %i a side this device takes", w, h, maxSide);
      return false;
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    why = L"a broken PNG: " + FromUtf8(image.message);
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
      image.height > static_cast<png_uint_32>(maxSide)) {
    why = fmt::sprintf(L"%ux%u texels, larger than the %i a side this device takes", image.width, image.height, maxSide);
    png_image_free(&image);
    return false;
  }
  out.mWidth = static_cast<int>(image.width);
  out.mHeight = static_cast<int>(image.height);
  if (!texels) {
    png_image_free(&image);
    return true;
  }
  image.format = PNG_FORMAT_BGRA;
  out.mPixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.mPixels.data(), 0, nullptr)) {
    why = L"a broken PNG: " + FromUtf8(image.message);
    out.mPixels = {};
    return false;  // finish_read frees the image on failure
  }
  return true;
}

// A TGA has no signature: its header is told by its colour map flag and image type. The decoder pads a file
// shorter than its picture with black, so 24 bytes could declare 64 MB of texels: the file must hold at least
// its pixels (a run-length packet stands for at most 128 of them). Empty when it does, else why not.
std::wstring TgaShortfall(const std::vector<uint8_t>& file, int w, int h) {
  if (file.size() < 18 || file[1] > 1) return {};
  const int type = file[2];
  const bool rle = type >= 9 && type <= 11;
  if (!rle && (type < 1 || type > 3)) return {};
  const uint64_t map = file[1] ? static_cast<uint64_t>(file[5] | file[6] << 8) * ((file[7] + 7) / 8) : 0;
  const uint64_t bytesPerPixel = std::max(1, (file[16] + 7) / 8);
  const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  const uint64_t least = 18 + file[0] + map + (rle ? (pixels + 127) / 128 * (1 + bytesPerPixel) : pixels * bytesPerPixel);
  if (file.size() >= least) return {};
  return fmt::sprintf(L"a truncated TGA: %u bytes, where its %ix%i pixels need at least %u",
                      static_cast<unsigned long long>(file.size()), w, h, static_cast<unsigned long long>(least));
}

// JPEG pictures are decoded by libjpeg-turbo, made for files from anywhere (the picture library's own JPEG
// decoder fails an assertion, and reads past its tables, on some damaged files). Its errors come back here.
struct SJpegError {
  jpeg_error_mgr mManager;
  std::jmp_buf mJump;
  char mMessage[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<SJpegError*>(info->err);
  info->err->format_message(info, error->mMessage);
  std::longjmp(error->mJump, 1);
}
void OnJpegWarning(j_common_ptr) {}  // a damaged file decodes as far as it goes, unannounced

bool IsJpeg(const std::vector<uint8_t>& file) {
  return file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF;
}

// Reads a JPEG's header, and its texels (B, G, R, A bytes) into `out` when `texels`; its size from its header is
// held against `maxSide` before anything is decoded. False with `why` set when it is refused. Every object with
// a destructor lives outside the jump's reach: they are the caller's.
bool ReadJpeg(const std::vector<uint8_t>& file, int maxSide, bool texels, STextureData& out, std::wstring& why) {
  jpeg_decompress_struct info{};
  SJpegError error{};
  info.err = jpeg_std_error(&error.mManager);
  error.mManager.error_exit = OnJpegError;
  error.mManager.output_message = OnJpegWarning;
  if (setjmp(error.mJump)) {
    jpeg_destroy_decompress(&info);
    why = L"not a picture (" + FromUtf8(error.mMessage) + L")";
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0) {
    why = L"not a picture (no image in the file)";
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (info.image_width > static_cast<JDIMENSION>(maxSide) || info.image_height > static_cast<JDIMENSION>(maxSide)) {
    why = fmt::sprintf(L"%ux%u texels, larger than the %i a side this device takes", info.image_width,
                       info.image_height, maxSide);
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (!texels) {
    out.mWidth = static_cast<int>(info.image_width);
    out.mHeight = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
  }
  info.out_color_space = JCS_EXT_BGRA;  // the decoder writes every byte, the alpha ones 0xFF
  jpeg_start_decompress(&info);
  out.mWidth = static_cast<int>(info.output_width);
  out.mHeight = static_cast<int>(info.output_height);
  out.mPixels.resize(static_cast<size_t>(out.mWidth) * out.mHeight * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.mPixels.data() + static_cast<size_t>(info.output_scanline) * out.mWidth * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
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

bool STextureData::ReadPixels() {
  if (!mPixels.empty()) return true;
  if (mName.empty() || mReadFailed) return false;
  std::vector<uint8_t> file;
  std::wstring why = L"file not found";
  std::shared_ptr<STextureData> decoded;
  if (ReadGameFile(mName, file)) decoded = CTextureManager::Decode(file, mName, CurrentManager().GetMaxSide(), &why);
  if (decoded && (decoded->mWidth != mWidth || decoded->mHeight != mHeight)) {
    why = fmt::sprintf(L"its size changed from %ix%i to %ix%i", mWidth, mHeight, decoded->mWidth, decoded->mHeight);
    decoded.reset();
  }
  if (!decoded) {
    QIV_ERROR(L"Load texture %s: %s", mName, why);
    mReadFailed = true;
    return false;
  }
  mPixels = std::move(decoded->mPixels);
  return true;
}

void STextureData::DropPixels() {
  if (!mKeepPixels && !mName.empty()) CTexels().swap(mPixels);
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
  if (!mData || level != 0 || mLocked || !mData->ReadPixels()) return E_FAIL;
  const int w = mData->mWidth, h = mData->mHeight;
  STexelRect area{0, 0, w, h};
  if (rect) {
    area = *rect;
    if (area.left < 0 || area.top < 0 || area.right > w || area.bottom > h || area.left >= area.right ||
        area.top >= area.bottom) {
      return E_INVALIDARG;
    }
  }
  const int bytes = mData->GetTexelBytes();
  locked.mPitch = w * bytes;
  locked.mBits = mData->mPixels.data() + (static_cast<size_t>(area.top) * w + area.left) * bytes;
  // From the first lock on the texels stay: the lock's reader holds them, and a writer makes them the only copy.
  mData->mKeepPixels = true;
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

namespace {

// The record of a picture from its file, with its texels when `texels`; null with `why` set when it is refused.
std::shared_ptr<STextureData> ReadPicture(const std::vector<uint8_t>& fileData, const std::wstring& name, int maxSide,
                                          bool texels, std::wstring* why) {
  auto refuse = [why](std::wstring reason) -> std::shared_ptr<STextureData> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (fileData.empty() || fileData.size() > 0x7FFFFFFF) return refuse(L"not a picture");
  auto data = std::make_shared<STextureData>();
  data->mName = name;
  data->mFormat = D3DFMT_A8R8G8B8;
  if (IsJpeg(fileData) || IsPng(fileData)) {
    std::wstring reason;
    const bool read = IsJpeg(fileData) ? ReadJpeg(fileData, maxSide, texels, *data, reason)
                                       : ReadPng(fileData, maxSide, texels, *data, reason);
    return read ? data : refuse(std::move(reason));
  }
  int w = 0, h = 0, channels = 0;
  // The size from the header alone, before anything is decoded.
  if (!stbi_info_from_memory(fileData.data(), static_cast<int>(fileData.size()), &w, &h, &channels))
    return refuse(L"not a picture (" + FromUtf8(stbi_failure_reason() ? stbi_failure_reason() : "") + L")");
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return refuse(fmt::sprintf(L"%ix%i texels, larger than the %i a side this device takes", w, h, maxSide));
  if (std::wstring shortfall = TgaShortfall(fileData, w, h); !shortfall.empty()) return refuse(std::move(shortfall));
  data->mWidth = w;
  data->mHeight = h;
  if (!texels) return data;
  stbi_uc* pixels = stbi_load_from_memory(fileData.data(), static_cast<int>(fileData.size()), &w, &h, &channels, 4);
  if (!pixels) return refuse(L"not a picture (" + FromUtf8(stbi_failure_reason() ? stbi_failure_reason() : "") + L")");
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  data->mPixels.resize(bytes);
  // R G B A bytes to the B G R A of 0xAARRGGBB texels.
  uint8_t* out = data->mPixels.data();
  for (size_t i = 0; i < bytes; i += 4) {
    out[i] = pixels[i + 2];
    out[i + 1] = pixels[i + 1];
    out[i + 2] = pixels[i];
    out[i + 3] = pixels[i + 3];
  }
  stbi_image_free(pixels);
  return data;
}

}  // namespace

std::shared_ptr<STextureData> CTextureManager::Decode(const std::vector<uint8_t>& fileData, const std::wstring& name,
                                                     int maxSide, std::wstring* why) {
  return ReadPicture(fileData, name, maxSide, true, why);
}

std::shared_ptr<STextureData> CTextureManager::ReadHeader(const std::vector<uint8_t>& fileData,
                                                         const std::wstring& name, int maxSide, std::wstring* why) {
  return ReadPicture(fileData, name, maxSide, false, why);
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
  if (std::find(mRefused.begin(), mRefused.end(), key) != mRefused.end()) return nullptr;  // logged already
  std::vector<uint8_t> file;
  if (!ReadGameFile(name, file)) {
    QIV_ERROR(L"Load texture %s: file not found", name);
    return nullptr;
  }
  std::wstring why;
  auto data = ReadHeader(file, name, mMaxSide, &why);
  if (!data) {
    QIV_ERROR(L"Load texture %s: %s", name, why);
    mRefused.push_back(key);
    return nullptr;
  }
  data->mOwner = mOwner;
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
