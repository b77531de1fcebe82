// Vertex buffers in memory and the bookkeeping of the vertex-buffer pools.
#include "qivcore/VertexBuffer.h"

#include "qivcore/Log.h"
#include "qivcore/Result.h"

namespace qivcore {

// Arguments are checked before Release, so a rejected call leaves the old contents and any lock
// intact. mVersion carries on across re-creation because Release does not reset it.
int CVertexBuffer::Create(uint32_t length, uint32_t stride, uint32_t fvf) {
  if (length == 0 || stride == 0) return E_INVALIDARG;
  Release();
  mData.assign(length, 0);
  mStride = stride;
  mFvf = fvf;
  ++mVersion;
  return 1;
}

int CVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
  if (!data || mData.empty() || mLocked) return E_FAIL;
  // Size 0 means the rest of the buffer: with 100 bytes and offset 40 it becomes 60. An offset at
  // or past the end is refused below.
  if (size == 0) size = offset < mData.size() ? static_cast<uint32_t>(mData.size()) - offset : 0;
  if (offset >= mData.size() || size > mData.size() - offset) return E_INVALIDARG;
  *data = mData.data() + offset;
  mLocked = true;
  return 1;
}

int CVertexBuffer::Unlock() {
  if (!mLocked) return E_FAIL;
  mLocked = false;
  // The version moves here, not in Lock, because the caller's writes come between the two.
  ++mVersion;
  return 1;
}

void CVertexBuffer::Release() {
  mData.clear();
  mData.shrink_to_fit();
  mLocked = false;
  mStride = 0;
  mFvf = 0;
}

void CVertexBufferManager::AddInfoBuffer(int, uint32_t fvf, uint32_t bytes, int pool) {
  SPoolInfo& info = mPools[fvf];
  info.mPool = pool;
  info.mBytes = bytes;
}

void CVertexBufferManager::Use(uint32_t fvf, int64_t bytes) {
  SPoolInfo& info = mPools[fvf];
  info.mInUse += bytes;
  // A negative count lowers mInUse but not the peak: +100, -40, +20 leaves 80 in use, peak 100.
  if (info.mInUse > info.mPeak) info.mPeak = info.mInUse;
}

void CVertexBufferManager::AddLogInfo() const {
  for (const auto& [fvf, info] : mPools) {
    QIV_INFO(L"Vertex buffer pool fvf = 0x%x pool = %i size = %i bytes, in use %i, peak %i", fvf, info.mPool,
             static_cast<int>(info.mBytes), static_cast<int>(info.mInUse), static_cast<int>(info.mPeak));
  }
}

}  // namespace qivcore
