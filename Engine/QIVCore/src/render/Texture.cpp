// Textures: pictures decoded from game files (TGA and PNG by stb_image, JPEG by libjpeg-turbo) and shared by name.
#include "qivcore/Texture.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <jpeglib.h>
#include <stb_image.h>
#include <zlib.h>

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

// The bytes a PNG's pixel data unpacks to, as its header gives the picture: rows of each pass with their filter
// byte. 0 when the header is not one of PNG's kinds.
uint64_t PngDataBytes(uint32_t w, uint32_t h, int depth, int colourType, bool interlaced) {
  const int channels = colourType == 0 || colourType == 3 ? 1 : colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 0;
  if (channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)) return 0;
  auto rows = [&](uint64_t pw, uint64_t ph) { return pw == 0 ? 0 : ph * (1 + (pw * channels * depth + 7) / 8); };
  if (!interlaced) return rows(w, h);
  static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t bytes = 0;
  for (const auto& [x0, y0, dx, dy] : kPasses)
    bytes += rows(w > static_cast<uint32_t>(x0) ? (w - x0 + dx - 1) / dx : 0,
                  h > static_cast<uint32_t>(y0) ? (h - y0 + dy - 1) / dy : 0);
  return bytes;
}

// The decoder takes a PNG's chunk lengths and its packed data at their word: a chunk may declare gigabytes that
// the file does not hold, and a few megabytes of packed data may unpack to gigabytes. Before it sees the file,
// every chunk must lie within the file and the data must unpack to no more than the picture's size (counted
// through a small window, nothing kept). Empty when the file keeps to that, else why not.
std::wstring PngOverrun(const std::vector<uint8_t>& file) {
  size_t at = 8;
  z_stream zs{};
  bool started = false, ended = false, raw = false;
  uint64_t limit = 0, unpacked = 0;
  std::wstring why;
  uint8_t window[32 * 1024];
  while (why.empty()) {
    if (file.size() - at < 12) {
      why = L"its chunks run past the end of the file";
      break;
    }
    const uint32_t length = Be32(&file[at]);
    const uint8_t* type = &file[at + 4];
    if (length > file.size() - at - 12) {
      why = fmt::sprintf(L"a chunk of %u bytes runs past the end of the file", length);
      break;
    }
    const uint8_t* data = type + 4;
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      limit = PngDataBytes(Be32(data), Be32(data + 4), data[8], data[9], data[12] != 0);
    } else if (std::memcmp(type, "CgBI", 4) == 0) {
      raw = true;  // Apple's variant: its data is deflated without zlib's header
    } else if (std::memcmp(type, "IDAT", 4) == 0 && limit > 0 && !ended) {
      if (!started) {
        if (inflateInit2(&zs, raw ? -MAX_WBITS : MAX_WBITS) != Z_OK) break;
        started = true;
      }
      zs.next_in = const_cast<uint8_t*>(data);
      zs.avail_in = length;
      int result = Z_OK;
      while (zs.avail_in > 0 && result == Z_OK && unpacked <= limit + sizeof window) {
        zs.next_out = window;
        zs.avail_out = sizeof window;
        result = inflate(&zs, Z_NO_FLUSH);
        unpacked += sizeof window - zs.avail_out;
      }
      // A window's worth more than the picture needs is let through: the decoder reads what it needs.
      if (unpacked > limit + sizeof window) why = L"its data unpacks to more than its size";
      ended = result != Z_OK;  // the end of the data, or data the decoder will refuse itself
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + static_cast<size_t>(length);
  }
  if (started) inflateEnd(&zs);
  return why;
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

// Decodes a JPEG into `out`'s texels (B, G, R, A bytes); its size from its header is held against `maxSide`
// before anything is decoded. False with `why` set when it is refused. Every object with a destructor lives
// outside the jump's reach: they are the caller's.
bool ReadJpeg(const std::vector<uint8_t>& file, int maxSide, STextureData& out, std::wstring& why) {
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
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  out.mWidth = static_cast<int>(info.output_width);
  out.mHeight = static_cast<int>(info.output_height);
  out.mPixels.assign(static_cast<size_t>(out.mWidth) * out.mHeight * 4, 0xFF);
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

std::shared_ptr<STextureData> CTextureManager::Decode(const std::vector<uint8_t>& fileData, const std::wstring& name,
                                                     int maxSide, std::wstring* why) {
  auto refuse = [why](std::wstring reason) -> std::shared_ptr<STextureData> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (fileData.empty() || fileData.size() > 0x7FFFFFFF) return refuse(L"not a picture");
  if (IsJpeg(fileData)) {
    auto data = std::make_shared<STextureData>();
    std::wstring reason;
    if (!ReadJpeg(fileData, maxSide, *data, reason)) return refuse(std::move(reason));
    data->mName = name;
    data->mFormat = D3DFMT_A8R8G8B8;
    return data;
  }
  int w = 0, h = 0, channels = 0;
  // The size from the header alone, before anything is decoded.
  if (!stbi_info_from_memory(fileData.data(), static_cast<int>(fileData.size()), &w, &h, &channels))
    return refuse(L"not a picture (" + FromUtf8(stbi_failure_reason() ? stbi_failure_reason() : "") + L")");
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide)
    return refuse(fmt::sprintf(L"%ix%i texels, larger than the %i a side this device takes", w, h, maxSide));
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (fileData.size() >= 8 && std::memcmp(fileData.data(), kPngSignature, 8) == 0) {
    if (std::wstring overrun = PngOverrun(fileData); !overrun.empty()) return refuse(L"a broken PNG: " + overrun);
  }
  if (std::wstring shortfall = TgaShortfall(fileData, w, h); !shortfall.empty()) return refuse(std::move(shortfall));
  stbi_uc* pixels = stbi_load_from_memory(fileData.data(), static_cast<int>(fileData.size()), &w, &h, &channels, 4);
  if (!pixels) return refuse(L"not a picture (" + FromUtf8(stbi_failure_reason() ? stbi_failure_reason() : "") + L")");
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
  if (std::find(mRefused.begin(), mRefused.end(), key) != mRefused.end()) return nullptr;  // logged already
  std::vector<uint8_t> file;
  if (!ReadGameFile(name, file)) {
    QIV_ERROR(L"Load texture %s: file not found", name);
    return nullptr;
  }
  std::wstring why;
  auto data = Decode(file, name, mMaxSide, &why);
  if (!data) {
    QIV_ERROR(L"Load texture %s: %s", name, why);
    mRefused.push_back(key);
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
