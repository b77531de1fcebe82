// Textures: pictures loaded through stb_image (TGA, JPG, PNG) from game files, shared by name through the
// texture manager, so that two objects naming one picture hold one copy. A CTexture is a cheap handle:
// copying it shares the picture. The pixels stay in memory; the device uploads them when they are first
// drawn (and again after a device change), so Load / UnLoad only decide whether the picture is resident. A
// texture let go by UnLoad keeps its name and comes back by itself the next time it is drawn, as a managed
// texture does: whatever unloads an object's pictures while it is away finds them again when it shows.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qivcore {

// One picture in memory: rows from the top of 32-bit 0xAARRGGBB texels (bytes B, G, R, A), the layout the
// game reads and writes through LockRect. Owned by the textures that share it.
struct STextureData {
  std::wstring mName;          // the name it was loaded by (empty for created textures)
  int mWidth = 0;
  int mHeight = 0;
  int mFormat = 21;            // D3DFMT_A8R8G8B8, or D3DFMT_X8R8G8B8 (the alpha byte is not drawn)
  std::vector<uint8_t> mPixels;  // mWidth * mHeight * 4
  uint32_t mVersion = 1;       // bumped whenever the pixels change, so the device uploads again
  // Device side: handle and the device generation it belongs to (see CRenderSystem).
  uint32_t mDeviceHandle = 0;
  uint32_t mDeviceGeneration = 0;
  uint32_t mUploadedVersion = 0;
  ~STextureData();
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
  // Size of the texture and of the picture in texels; the same here (no power-of-two padding), 0 when not
  // loaded.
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
  // Texels are 32-bit 0xAARRGGBB. Negative when nothing is loaded, the level does not exist, the area lies
  // outside the texture or the texture is locked already. UnlockRect ends the lock; unless the lock was
  // D3DLOCK_READONLY the device uploads the change before the next draw.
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

// Keeps the loaded pictures by name (case-insensitive) while some texture holds them.
class CTextureManager {
public:
  // Finds the picture of a game file or loads it (stb_image). Null when it cannot be read or decoded, or
  // when it is larger than the device takes (logged with the file name, once for each picture refused).
  std::shared_ptr<STextureData> Acquire(const std::wstring& name);
  // Decodes a picture from memory (no sharing) into 0xAARRGGBB texels. Null when it is not a picture
  // stb_image knows or when its header gives a side larger than `maxSide` (the picture is then not decoded:
  // a small file may declare gigabytes); `why`, when given, says which.
  static std::shared_ptr<STextureData> Decode(const std::vector<uint8_t>& fileData, const std::wstring& name,
                                              int maxSide = kLargestTextureSide, std::wstring* why = nullptr);

  // The largest side a picture may have here (the render system sets what its device takes).
  void SetMaxSide(int side) { mMaxSide = side; }
  int GetMaxSide() const { return mMaxSide; }

  void SetSaveDirectory(const std::wstring& folder) { mSaveDirectory = folder; }
  const std::wstring& GetSaveDirectory() const { return mSaveDirectory; }
  // Pictures alive and their bytes, for the log.
  int GetCount() const;
  size_t GetBytes() const;

private:
  std::vector<std::pair<std::wstring, std::weak_ptr<STextureData>>> mEntries;
  std::vector<std::wstring> mRefused;  // pictures refused for their size, so that each is logged once
  std::wstring mSaveDirectory;
  int mMaxSide = kLargestTextureSide;
};

}  // namespace qivcore
