// Vertex buffers: a block of vertices of one flexible vertex format (RenderTypes.h) kept in memory. Lock
// gives the bytes to write, Unlock marks the buffer changed; drawing reads it through the render system.
// The vertex-buffer manager counts the bytes in use per vertex format against the pools the program sets
// up (AddInfoBuffer), for the log. Buffers live in ordinary memory, so a pool is a budget, not a limit.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qivcore {

class CVertexBuffer {
public:
  CVertexBuffer() = default;
  CVertexBuffer(const CVertexBuffer&) = delete;
  CVertexBuffer& operator=(const CVertexBuffer&) = delete;
  ~CVertexBuffer() { Release(); }

  // Allocates `length` bytes (zeroed) of vertices of `stride` bytes and format `fvf`. Returns 1, or
  // E_INVALIDARG for a zero length or stride.
  [[nodiscard]] int Create(uint32_t length, uint32_t stride, uint32_t fvf);
  // Gives a pointer to `size` bytes from `offset` (size 0: to the end). Negative when the buffer is not
  // created, is locked already or the range lies outside it.
  [[nodiscard]] int Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags = 0);
  // Ends a lock. Negative when the buffer was not locked.
  int Unlock();
  // Frees the vertices; the buffer can be created again.
  void Release();

  bool IsCreated() const { return !mData.empty(); }
  bool IsLocked() const { return mLocked; }
  uint32_t GetLength() const { return static_cast<uint32_t>(mData.size()); }
  uint32_t GetStride() const { return mStride; }
  uint32_t GetFVF() const { return mFvf; }
  uint32_t GetVertexCount() const { return mStride ? GetLength() / mStride : 0; }
  const uint8_t* GetBytes() const { return mData.data(); }
  uint32_t GetVersion() const { return mVersion; }

private:
  std::vector<uint8_t> mData;
  uint32_t mStride = 0;
  uint32_t mFvf = 0;
  uint32_t mVersion = 0;
  bool mLocked = false;
};

class CVertexBufferManager {
public:
  // Declares a pool of `bytes` for vertex format `fvf` in memory pool `pool` (type is reserved, 0).
  void AddInfoBuffer(int type, uint32_t fvf, uint32_t bytes, int pool);
  // Books bytes of a format (CRenderSystem::CreateVertexBuffer books every buffer it creates; negative bytes
  // give them back). Going past the pool's size is allowed and shows in the log.
  void Use(uint32_t fvf, int64_t bytes);
  // Logs each pool: format, size, bytes in use and the most ever in use.
  void AddLogInfo() const;

  void SetSaveDirectory(const std::wstring& folder) { mSaveDirectory = folder; }
  const std::wstring& GetSaveDirectory() const { return mSaveDirectory; }

  struct SPoolInfo {
    int mPool = 1;
    uint32_t mBytes = 0;
    int64_t mInUse = 0;
    int64_t mPeak = 0;
  };
  const std::map<uint32_t, SPoolInfo>& GetPools() const { return mPools; }

private:
  std::map<uint32_t, SPoolInfo> mPools;
  std::wstring mSaveDirectory;
};

}  // namespace qivcore
