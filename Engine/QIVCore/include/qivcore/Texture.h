// Textures: pictures of game files (TGA, JPG, PNG), shared by name through the texture manager, so that two
// objects naming one picture hold one record. A CTexture is a cheap handle: copying it shares the picture.
// The first load of a picture reads its file through, as its texels would be read, and keeps only its size: a
// picture that cannot be drawn fails its load (a model file's pictures read their headers alone). Its texels
// are decoded when a device first needs them (a draw on a device that keeps pixels, a lock) and let go again
// once the device holds its own copy: a device change or a later lock reads the file again. Created textures,
// textures written through a lock and font atlases keep their texels, which are then the only copy. Load /
// UnLoad decide whether the record is resident; a texture let go by UnLoad keeps its name and comes back by
// itself the next time it is drawn, as a managed texture does: whatever unloads an object's pictures while it
// is away finds them again when it shows.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qivcore {

// An allocator that leaves new elements uninitialised, for buffers a decoder fills whole: texels are written
// once, by the decoder, not first cleared.
template <typename T>
struct SUninitialised : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = SUninitialised<U>;
  };
  SUninitialised() = default;
  template <typename U>
  SUninitialised(const SUninitialised<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using CTexels = std::vector<uint8_t, SUninitialised<uint8_t>>;

// One picture: rows from the top of 32-bit 0xAARRGGBB texels (bytes B, G, R, A), the layout the game reads and
// writes through LockRect, or of one alpha byte a texel (D3DFMT_A8, the font atlases). Owned by the textures
// that share it.
struct STextureData {
  std::wstring mName;          // the file its texels are read from (empty: they exist only in memory)
  std::wstring mOwner;         // the model file that first asked for it (empty for others), for the memory report
  int mWidth = 0;
  int mHeight = 0;
  int mFormat = 21;            // D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8 (the alpha byte is not drawn) or D3DFMT_A8
  // mWidth * mHeight * GetTexelBytes(), or empty while the texels are not in memory (see ReadPixels).
  CTexels mPixels;
  uint32_t mVersion = 1;       // bumped whenever the pixels change, so the device uploads again
  // The texels are the only copy (created, written through a lock, a font atlas): never let go.
  bool mKeepPixels = false;
  // Device side: handle, the device generation it belongs to (see CRenderSystem) and the size it was made at.
  uint32_t mDeviceHandle = 0;
  uint32_t mDeviceGeneration = 0;
  uint32_t mUploadedVersion = 0;
  int mDeviceWidth = 0;
  int mDeviceHeight = 0;
  ~STextureData();

  int GetTexelBytes() const { return mFormat == 28 ? 1 : 4; }  // D3DFMT_A8: one byte
  // Makes the texels present, decoding the file again when they are not in memory. False when there are none
  // to be had (the file is gone or broken: logged once, and not tried again).
  [[nodiscard]] bool ReadPixels();
  // Lets go of the texels once a device holds its own copy, unless they are the only copy.
  void DropPixels();

private:
  bool mReadFailed = false;
};

// What GetLevelDesc tells of a texture level.
struct SSurfaceDesc {
  int mFormat = 0;  // D3DFMT_A8R8G8B8 or D3DFMT_X8R8G8B8
  int mWidth = 0;
  int mHeight = 0;
  int mPool = 1;
};

// A locked texture level: the first texel of the locked area and the bytes from one row to the next.
struct SLockedRect {
  int mPitch = 0;
  void* mBits = nullptr;
};

// An area of texels: left and top included, right and bottom excluded.
struct STexelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class CTexture {
public:
  // Makes the texture resident again after UnLoad (reads the picture again when no other texture shares
  // it). Returns 1, or a negative result when the picture cannot be loaded (logged).
  [[nodiscard]] int Load();
  // Leaves the texture's name but drops the picture (shared copies elsewhere stay).
  void UnLoad();
  // Forgets picture and name.
  void Release();

  bool IsLoaded() const { return mData != nullptr; }
  const std::wstring& GetName() const { return mName; }
  // Size of the texture and of the picture in texels (read from the file's header: the texels need not be in
  // memory); the same here (no power-of-two padding), 0 when not loaded.
  int GetWidth() const;
  int GetHeight() const;
  int GetRealWidth() const { return GetWidth(); }
  int GetRealHeight() const { return GetHeight(); }
  // Largest texture coordinates that show the picture (1.0 here).
  float GetMaxU() const { return 1.0f; }
  float GetMaxV() const { return 1.0f; }

  // Format and size of a level (only level 0 exists). 1, or a negative result when nothing is loaded or
  // the level does not exist.
  [[nodiscard]] int GetLevelDesc(int level, SSurfaceDesc& desc) const;
  int GetFormat() const;

  // Reading and writing texels: gives the locked area's first texel (the whole level when `rect` is null)
  // and the pitch in bytes between rows (4 x width here; copy row by row with the pitch all the same).
  // Texels are 32-bit 0xAARRGGBB. Negative when nothing is loaded, the picture's texels cannot be read, the
  // level does not exist, the area lies outside the texture or the texture is locked already. UnlockRect ends
  // the lock; unless the lock was D3DLOCK_READONLY the device uploads the change before the next draw, and
  // the texels are kept from then on (they no longer match the file).
  [[nodiscard]] int LockRect(int level, SLockedRect& locked, const STexelRect* rect, uint32_t flags);
  int UnlockRect(int level);
  bool IsLocked() const { return mLocked; }
  // The whole level 0 (kept for engine code).
  [[nodiscard]] int LockRect(uint8_t*& bits, int& pitch);
  void UnlockRect();

  // Engine side.
  const std::shared_ptr<STextureData>& GetData() const { return mData; }
  // The picture to draw: that of a texture let go by UnLoad is read again (shared when another texture holds
  // it). Null when there is none; a picture that cannot be read again is tried once (logged) until the next
  // Load, UnLoad or SetData.
  STextureData* Resident() const;
  void SetData(std::wstring name, std::shared_ptr<STextureData> data);

private:
  std::wstring mName;
  // Filled again by a draw (Resident), which leaves what the texture is as it was.
  mutable std::shared_ptr<STextureData> mData;
  mutable bool mReloadFailed = false;
  bool mLocked = false;
  bool mLockReadOnly = false;
};

// The largest picture the engine takes, on a side, whatever a device offers beyond it: one such picture already
// holds 64 MB, and the game's pictures, made for devices that took 2048 or 4096, stay well within it.
inline constexpr int kLargestTextureSide = 4096;

// Keeps the pictures by name (case-insensitive) while some texture holds them.
class CTextureManager {
public:
  // Finds the picture of a game file or makes its record: its size, no texels yet. The first time a picture is
  // asked for outside a model file (no owner set), its file is read through (ReadChecked); a model file's
  // pictures, and a record made again later, read the header alone. Null when it cannot be read, is not a
  // picture, is larger than the device takes or, where it is read through, is broken anywhere in its file
  // (logged with the file name and why, once for each picture refused).
  std::shared_ptr<STextureData> Acquire(const std::wstring& name);
  // Decodes a picture from memory (no sharing) into 0xAARRGGBB texels. Null when it is not a picture it knows
  // or when its header gives a side larger than `maxSide` (the picture is then not decoded: a small file may
  // declare gigabytes), when it is broken, or when it would keep the decoder busy past all reason (a JPEG of more
  // scans than any picture needs, a PNG whose packed data runs on past its rows); `why`, when given, says which.
  static std::shared_ptr<STextureData> Decode(const std::vector<uint8_t>& fileData, const std::wstring& name,
                                              int maxSide = kLargestTextureSide, std::wstring* why = nullptr);
  // The same from the header alone: the size and format, no texels. What it checks without decoding (the
  // size, chunks within the file, a TGA long enough for its pixels) refuses the file as Decode would.
  static std::shared_ptr<STextureData> ReadHeader(const std::vector<uint8_t>& fileData, const std::wstring& name,
                                                  int maxSide = kLargestTextureSide, std::wstring* why = nullptr);
  // The size and format with the whole file read through as Decode reads it, every fault met that Decode would
  // meet (a JPEG at an eighth of its size, a PNG into texels let go at once), and no texels kept. Null, with
  // `why`, for the files Decode refuses.
  static std::shared_ptr<STextureData> ReadChecked(const std::vector<uint8_t>& fileData, const std::wstring& name,
                                                   int maxSide = kLargestTextureSide, std::wstring* why = nullptr);

  // The largest side a picture may have here (the render system sets what its device takes).
  void SetMaxSide(int side) { mMaxSide = side; }
  int GetMaxSide() const { return mMaxSide; }
  // The model file whose pictures are being acquired (empty when none), named in their records; its pictures
  // are read from their headers alone (see Acquire).
  void SetOwner(std::wstring owner) { mOwner = std::move(owner); }

  void SetSaveDirectory(const std::wstring& folder) { mSaveDirectory = folder; }
  const std::wstring& GetSaveDirectory() const { return mSaveDirectory; }
  // Pictures alive and the bytes of the texels they hold in memory, for the log.
  int GetCount() const;
  size_t GetBytes() const;
  // Calls fn(const STextureData&) for every picture alive.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (const auto& e : mEntries)
      if (auto d = e.second.lock()) fn(*d);
  }

private:
  std::vector<std::pair<std::wstring, std::weak_ptr<STextureData>>> mEntries;
  std::vector<std::wstring> mRefused;  // pictures refused, so that each is logged once
  std::unordered_set<std::wstring> mChecked;  // pictures read through once and found whole
  std::wstring mSaveDirectory;
  std::wstring mOwner;
  int mMaxSide = kLargestTextureSide;
};

}  // namespace qivcore
