// Textures: pictures of game files (TGA by stb_image, PNG by libpng, JPEG by libjpeg-turbo) shared by name; a
// picture's record holds its size from the file's header, its texels only while a device needs them.
#include "qivcore/Texture.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <jpeglib.h>
#include <png.h>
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

// How far a reader goes into a picture's file: its header alone (its size), the whole file read through as for
// its texels with nothing kept (so that a picture broken past its header is refused where it is loaded), or its
// texels.
enum class ERead { Header, Check, Texels };

// A PNG's chunk lengths are taken at their word by a decoder: a chunk may declare gigabytes that the file does not
// hold. Before a decoder sees the file, every chunk must lie within it (the walk reads the lengths alone, nothing
// is unpacked). Empty when the file keeps to that, else why not; `idat` gets the spans of the packed pixel data.
std::wstring PngOverrun(const std::vector<uint8_t>& file, std::vector<std::pair<size_t, size_t>>& idat) {
  size_t at = 8;
  while (true) {
    if (file.size() - at < 12) return L"its chunks run past the end of the file";
    const uint32_t length = Be32(&file[at]);
    if (length > file.size() - at - 12)
      return fmt::sprintf(L"a chunk of %u bytes runs past the end of the file", length);
    if (std::memcmp(&file[at + 4], "IEND", 4) == 0) return {};
    if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) idat.emplace_back(at + 8, length);
    at += 12 + static_cast<size_t>(length);
  }
}

// The bytes a PNG's packed data unpacks to when it holds its rows and no more: every row (of each of the seven
// passes of an interlaced picture) is a filter byte and its pixels. 0 when the header is not one to reckon with
// (the decoder then refuses it itself).
uint64_t PngRowBytes(const std::vector<uint8_t>& file) {
  if (file.size() < 33 || std::memcmp(&file[12], "IHDR", 4) != 0) return 0;
  const uint64_t w = Be32(&file[16]), h = Be32(&file[20]);
  const int depth = file[24], colour = file[25], interlace = file[28];
  static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  if (colour > 6 || kChannels[colour] == 0 || depth == 0 || interlace > 1) return 0;
  const uint64_t bits = static_cast<uint64_t>(kChannels[colour]) * depth;
  auto rows = [bits](uint64_t width, uint64_t height) {
    return width == 0 || height == 0 ? 0 : height * (1 + (width * bits + 7) / 8);
  };
  if (interlace == 0) return rows(w, h);
  static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};  // x, y, step x, step y
  uint64_t total = 0;
  for (const auto& p : kPass) {
    const uint64_t pw = w > static_cast<uint64_t>(p[0]) ? (w - p[0] + p[2] - 1) / p[2] : 0;
    const uint64_t ph = h > static_cast<uint64_t>(p[1]) ? (h - p[1] + p[3] - 1) / p[3] : 0;
    total += rows(pw, ph);
  }
  return total;
}

// The decoder unpacks a PNG's data to its end even past the picture's last row, and a few megabytes of data may
// unpack to gigabytes of nothing. The data is unpacked here first, into a small buffer, only so far as to know
// whether it holds more than its rows (a few bytes more are let by, as the decoder lets them by). Empty when it
// does not, else why; a fault of the data itself is left to the decoder, which says what it is.
std::wstring PngExcess(const std::vector<uint8_t>& file, const std::vector<std::pair<size_t, size_t>>& idat) {
  static constexpr uint64_t kSlack = 1024;
  const uint64_t rows = PngRowBytes(file);
  if (rows == 0) return {};
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return {};
  uint8_t scratch[16384];
  uint64_t unpacked = 0;
  int status = Z_OK;
  for (const auto& [at, length] : idat) {
    zs.next_in = const_cast<Bytef*>(&file[at]);
    zs.avail_in = static_cast<uInt>(length);
    while (status == Z_OK && zs.avail_in > 0 && unpacked <= rows + kSlack) {
      zs.next_out = scratch;
      zs.avail_out = sizeof scratch;
      status = inflate(&zs, Z_NO_FLUSH);
      unpacked += sizeof scratch - zs.avail_out;
      if (status == Z_BUF_ERROR) status = Z_OK;  // no progress this round: more input follows
    }
    if (status != Z_OK || unpacked > rows + kSlack) break;
  }
  inflateEnd(&zs);
  if (unpacked <= rows + kSlack) return {};
  return fmt::sprintf(L"a broken PNG: its packed data runs on past its %u bytes of rows",
                      static_cast<unsigned long long>(rows));
}

bool IsPng(const std::vector<uint8_t>& file) {
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return file.size() >= 8 && std::memcmp(file.data(), kPngSignature, 8) == 0;
}

// Reads a PNG as far as `mode` says, the texels (B, G, R, A bytes) straight into `out`; the size from the header
// is held against `maxSide` first. A check decodes as for the texels into a buffer it lets go. False with `why`
// set when it is refused.
bool ReadPng(const std::vector<uint8_t>& file, int maxSide, ERead mode, STextureData& out, std::wstring& why) {
  std::vector<std::pair<size_t, size_t>> idat;
  if (std::wstring overrun = PngOverrun(file, idat); !overrun.empty()) {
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
  if (mode == ERead::Header) {
    png_image_free(&image);
    return true;
  }
  if (std::wstring excess = PngExcess(file, idat); !excess.empty()) {
    why = std::move(excess);
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  CTexels texels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, texels.data(), 0, nullptr)) {
    why = L"a broken PNG: " + FromUtf8(image.message);
    return false;  // finish_read frees the image on failure
  }
  if (mode == ERead::Texels) out.mPixels = std::move(texels);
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

bool IsJpeg(const std::vector<uint8_t>& file) {
  return file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF;
}

// A progressive JPEG refines its picture scan by scan, and every scan is a pass over the whole picture: a file of
// a few hundred kilobytes may hold tens of thousands of them and keep the decoder busy for minutes. Ordinary files
// have at most a few dozen.
constexpr int kMostJpegScans = 100;

// The scans of a JPEG, counted by walking its markers (segments by their lengths, a scan's coded data to the next
// marker; a 0xFF in coded data is always followed by 0 or a restart marker). Stops counting past `most`.
int JpegScans(const std::vector<uint8_t>& file, int most) {
  int scans = 0;
  size_t at = 2;
  while (at + 4 <= file.size() && scans <= most) {
    if (file[at] != 0xFF) {
      ++at;  // stray bytes between segments, skipped as the decoder skips them
      continue;
    }
    const uint8_t marker = file[at + 1];
    if (marker == 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      ++at;
      continue;
    }
    if (marker == 0xD9) break;  // the end of the picture
    const size_t length = static_cast<size_t>(file[at + 2]) << 8 | file[at + 3];
    at += 2 + length;
    if (marker != 0xDA) continue;
    ++scans;
    while (at + 1 < file.size() &&
           !(file[at] == 0xFF && file[at + 1] != 0x00 && !(file[at + 1] >= 0xD0 && file[at + 1] <= 0xD7))) {
      const void* next = std::memchr(&file[at + 1], 0xFF, file.size() - at - 1);
      at = next ? static_cast<size_t>(static_cast<const uint8_t*>(next) - file.data()) : file.size();
    }
  }
  return scans;
}

// JPEG pictures are decoded by libjpeg-turbo, made for files from anywhere (the picture library's own JPEG
// decoder fails an assertion, and reads past its tables, on some damaged files). Its errors jump back to the
// step that met them (JpegStep); the reader holds nothing that needs destroying, so the jump skips no destructor.
struct SJpegReader {
  jpeg_decompress_struct mInfo;
  jpeg_error_mgr mManager;
  std::jmp_buf mJump;
  char mMessage[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  auto* reader = static_cast<SJpegReader*>(info->client_data);
  info->err->format_message(info, reader->mMessage);
  std::longjmp(reader->mJump, 1);
}
void OnJpegWarning(j_common_ptr) {}  // a damaged file decodes as far as it goes, unannounced

// Runs one call of libjpeg's on the reader: false when libjpeg gave up on the file (mMessage says why). Only the
// reader and the step are seen on both sides of the jump, and neither changes, so no value is lost by it.
template <typename Step>
[[gnu::noinline]] bool JpegStep(SJpegReader& reader, const Step& step) {
  if (setjmp(reader.mJump)) return false;
  step();
  return true;
}

// Reads a JPEG as far as `mode` says, the texels (B, G, R, A bytes) into `out`; its size from its header is held
// against `maxSide`, and its scans counted, before anything is decoded. A check decodes every scan as for the
// texels but at an eighth of the size (the same coded data read, the same faults met, a sixty-fourth of the
// texels made and let go). False with `why` set when it is refused.
bool ReadJpeg(const std::vector<uint8_t>& file, int maxSide, ERead mode, STextureData& out, std::wstring& why) {
  SJpegReader r{};
  jpeg_decompress_struct& info = r.mInfo;
  info.err = jpeg_std_error(&r.mManager);
  info.client_data = &r;
  r.mManager.error_exit = OnJpegError;
  r.mManager.output_message = OnJpegWarning;
  // Destroying is safe from any state, even a creation that failed half-way (its memory manager is null then).
  struct SDestroy {
    jpeg_decompress_struct& mInfo;
    ~SDestroy() { jpeg_destroy_decompress(&mInfo); }
  } destroy{info};
  auto fail = [&](std::wstring reason) {
    why = std::move(reason);
    return false;
  };
  int header = JPEG_SUSPENDED;
  if (!JpegStep(r, [&info, &file, &header] {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        header = jpeg_read_header(&info, TRUE);
      }))
    return fail(L"not a picture (" + FromUtf8(r.mMessage) + L")");
  if (header != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0)
    return fail(L"not a picture (no image in the file)");
  if (info.image_width > static_cast<JDIMENSION>(maxSide) || info.image_height > static_cast<JDIMENSION>(maxSide)) {
    return fail(fmt::sprintf(L"%ux%u texels, larger than the %i a side this device takes", info.image_width,
                             info.image_height, maxSide));
  }
  out.mWidth = static_cast<int>(info.image_width);
  out.mHeight = static_cast<int>(info.image_height);
  if (mode == ERead::Header) return true;
  if (JpegScans(file, kMostJpegScans) > kMostJpegScans)
    return fail(fmt::sprintf(L"a JPEG of more than %i scans (each a pass over the whole picture)", kMostJpegScans));
  info.out_color_space = JCS_EXT_BGRA;  // the decoder writes every byte, the alpha ones 0xFF
  if (mode == ERead::Check) {
    info.scale_num = 1;
    info.scale_denom = 8;
  }
  if (!JpegStep(r, [&info] { jpeg_start_decompress(&info); }))
    return fail(L"a broken JPEG (" + FromUtf8(r.mMessage) + L")");
  const size_t pitch = static_cast<size_t>(info.output_width) * 4;
  CTexels texels(pitch * (mode == ERead::Texels ? info.output_height : 1));
  uint8_t* const base = texels.data();
  const bool whole = mode == ERead::Texels;
  // Once the rows are whole the rest of the file is not read: nothing after them changes the picture.
  if (!JpegStep(r, [&info, base, pitch, whole] {
        while (info.output_scanline < info.output_height) {
          JSAMPROW row = base + (whole ? static_cast<size_t>(info.output_scanline) * pitch : 0);
          jpeg_read_scanlines(&info, &row, 1);
        }
      })) {
    return fail(L"a broken JPEG (" + FromUtf8(r.mMessage) + L")");
  }
  if (whole) out.mPixels = std::move(texels);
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
  std::wstring why;
  std::shared_ptr<STextureData> decoded;
  if (ReadGameFile(mName, file)) decoded = CTextureManager::Decode(file, mName, CurrentManager().GetMaxSide(), &why);
  else why = GameFileReadFailure(mName);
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

// The record of a picture from its file, read as far as `mode` says; null with `why` set when it is refused.
std::shared_ptr<STextureData> ReadPicture(const std::vector<uint8_t>& fileData, const std::wstring& name, int maxSide,
                                          ERead mode, std::wstring* why) {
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
    const bool read = IsJpeg(fileData) ? ReadJpeg(fileData, maxSide, mode, *data, reason)
                                       : ReadPng(fileData, maxSide, mode, *data, reason);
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
  if (mode == ERead::Header) return data;
  stbi_uc* pixels = stbi_load_from_memory(fileData.data(), static_cast<int>(fileData.size()), &w, &h, &channels, 4);
  if (!pixels) return refuse(L"not a picture (" + FromUtf8(stbi_failure_reason() ? stbi_failure_reason() : "") + L")");
  if (mode == ERead::Texels) {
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
  }
  stbi_image_free(pixels);
  return data;
}

}  // namespace

std::shared_ptr<STextureData> CTextureManager::Decode(const std::vector<uint8_t>& fileData, const std::wstring& name,
                                                     int maxSide, std::wstring* why) {
  return ReadPicture(fileData, name, maxSide, ERead::Texels, why);
}

std::shared_ptr<STextureData> CTextureManager::ReadHeader(const std::vector<uint8_t>& fileData,
                                                         const std::wstring& name, int maxSide, std::wstring* why) {
  return ReadPicture(fileData, name, maxSide, ERead::Header, why);
}

std::shared_ptr<STextureData> CTextureManager::ReadChecked(const std::vector<uint8_t>& fileData,
                                                          const std::wstring& name, int maxSide, std::wstring* why) {
  return ReadPicture(fileData, name, maxSide, ERead::Check, why);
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
    QIV_ERROR(L"Load texture %s: %s", name, GameFileReadFailure(name));
    return nullptr;
  }
  // A picture is read through once, at its first load, so that one broken past its header fails the load (where
  // its caller has a fall-back) and not its first draw; a record made again later reads the header alone. A model
  // file's pictures read their headers alone: a model draws a picture that fails untextured whether it fails at
  // its load or at its first draw, and the models hold nearly all of the game's pictures, whose reading through
  // would double the start.
  const bool readThrough = mOwner.empty() && mChecked.count(key) == 0;
  std::wstring why;
  auto data = readThrough ? ReadChecked(file, name, mMaxSide, &why) : ReadHeader(file, name, mMaxSide, &why);
  if (data && readThrough) mChecked.insert(key);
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
