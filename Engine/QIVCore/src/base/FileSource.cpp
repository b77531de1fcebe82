// The plain file source used until the file system installs itself, and the streams files are read through.
#include "qivcore/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace qivcore {

// Replacing byte by byte is enough, because no byte of a multi-byte UTF-8 sequence equals a
// backslash. Letter case stays as given.
std::string ToNativeSeparators(const std::wstring& path) {
  std::string out = ToUtf8(path);
  for (auto& c : out)
    if (c == '\\') c = '/';
  return out;
}

namespace {

// A window of mSize bytes starting at mOffset in an open file; callers' offsets count from the
// window's start. It owns the descriptor and closes it. Reads use pread, which leaves the
// descriptor's file position alone, so one read does not disturb another.
class CDiskStream final : public IFileStream {
public:
  CDiskStream(int fd, int64_t offset, int64_t size) : mFd(fd), mOffset(offset), mSize(size) {}
  ~CDiskStream() override { ::close(mFd); }
  CDiskStream(const CDiskStream&) = delete;
  CDiskStream& operator=(const CDiskStream&) = delete;

  int64_t GetSize() const override { return mSize; }
  int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t size) override {
    if (offset < 0) return -1;
    if (offset >= mSize || size == 0) return 0;
    // Keeps a read inside the window: with mSize 100, 64 bytes asked for at offset 90 become 10.
    // The result may still be shorter than this, so callers loop.
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), mSize - offset));
    for (;;) {
      const ssize_t n = ::pread(mFd, buffer, wanted, static_cast<off_t>(mOffset + offset));
      if (n >= 0) return n;
      // A signal that interrupts the read before any data arrived is no failure; the read is tried
      // again.
      if (errno != EINTR) return -1;
    }
  }

private:
  int mFd;
  int64_t mOffset, mSize;
};

// Serves bytes it owns under the same contract as the disk stream: -1 for a negative offset, 0 at
// or past the end, else the count copied.
class CMemoryStream final : public IFileStream {
public:
  explicit CMemoryStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
  int64_t GetSize() const override { return static_cast<int64_t>(mBytes.size()); }
  int64_t ReadAt(int64_t offset, uint8_t* buffer, size_t size) override {
    if (offset < 0) return -1;
    if (offset >= GetSize()) return 0;
    const size_t n = std::min(size, mBytes.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, mBytes.data() + offset, n);
    return static_cast<int64_t>(n);
  }

private:
  std::vector<uint8_t> mBytes;
};

// Says once for each file that it is too large to be read whole.
void RefuseLargeFile(const std::string& native, uint64_t size) {
  static std::mutex mutex;
  static std::set<std::string> refused;
  {
    std::lock_guard lock(mutex);
    // insert reports false for a name already in the set, which ends the repeat here. The lock
    // covers only the set and is released before the message is logged.
    if (!refused.insert(native).second) return;
  }
  QIV_ERROR(L"Read file %s: %llu bytes, more than the %llu a file read whole may have; it is not read.",
            FromUtf8(native), static_cast<unsigned long long>(size),
            static_cast<unsigned long long>(kMaxWholeFileBytes));
}

class CPlainFileSource final : public IFileSource {
public:
  bool ReadFile(const std::wstring& path, std::vector<uint8_t>& data) override {
    data.clear();
    const std::unique_ptr<IFileStream> stream = OpenFileStream(ToNativeSeparators(path));
    if (!stream) return false;
    const int64_t size = stream->GetSize();
    // Tested before the resize, so an oversized file costs no allocation.
    if (static_cast<uint64_t>(size) > kMaxWholeFileBytes) {
      RefuseLargeFile(ToNativeSeparators(path), static_cast<uint64_t>(size));
      return false;
    }
    data.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < data.size()) {
      const int64_t n = stream->ReadAt(static_cast<int64_t>(done), data.data() + done, data.size() - done);
      if (n <= 0) break;  // an error, or the file shrank while it was read
      done += static_cast<size_t>(n);
    }
    // Cuts off the part that was never filled: if 600 of 1000 expected bytes arrived, the caller
    // gets 600 and no run of zeros after them.
    data.resize(done);
    return true;
  }
  bool FileExists(const std::wstring& path) override {
    struct stat st {};
    return ::stat(ToNativeSeparators(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  // An empty result means no regular file has that name; OpenStream takes it as the sign to go
  // through ReadFile.
  std::string NativePath(const std::wstring& path) override {
    return FileExists(path) ? ToNativeSeparators(path) : std::string();
  }
};

CPlainFileSource gPlainSource;
// Holds a source at all times, since SetFileSource puts the plain one back for null; GetFileSource
// can therefore dereference it unchecked. The pointer is not owned, so an installed source must
// outlive its use.
std::atomic<IFileSource*> gSource{&gPlainSource};
}  // namespace

// Opens the part of a regular file from offset on; a negative size means up to the end. For a
// 1000-byte file and offset 200, sizes of -1 and 900 both give 800 bytes, and offset 1000 gives an
// empty stream. Null means it could not be opened or the offset lies outside the file.
std::unique_ptr<IFileStream> OpenFileStream(const std::string& nativePath, int64_t offset, int64_t size) {
  // Not waiting on a pipe: a name that turned into one since it was found opens at once and is refused.
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Asks the open descriptor, not the name, so the file checked is the very one that will be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || offset < 0 || offset > st.st_size) {
    ::close(fd);
    return nullptr;
  }
  const int64_t rest = st.st_size - offset;
  return std::make_unique<CDiskStream>(fd, offset, size < 0 ? rest : std::min(size, rest));
}

std::unique_ptr<IFileStream> MakeMemoryStream(std::vector<uint8_t> bytes) {
  return std::make_unique<CMemoryStream>(std::move(bytes));
}

// A file with a native path is streamed from disk piece by piece; any other is read whole into
// memory first. When a native path exists but cannot be opened, the result is null with no second
// try through ReadFile.
std::unique_ptr<IFileStream> IFileSource::OpenStream(const std::wstring& path) {
  if (const std::string native = NativePath(path); !native.empty()) return OpenFileStream(native);
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) return nullptr;
  return MakeMemoryStream(std::move(bytes));
}

std::atomic<uint64_t> gGeneration{0};

void SetFileSource(IFileSource* source) {
  // The source is stored before the generation rises, so whoever sees the new number also gets the
  // new source.
  gSource.store(source ? source : &gPlainSource);
  GameFilesMoved();
}
uint64_t GameFilesGeneration() { return gGeneration.load(); }
void GameFilesMoved() { ++gGeneration; }
IFileSource& GetFileSource() { return *gSource.load(); }

bool ReadGameFile(const std::wstring& path, std::vector<uint8_t>& data) { return GetFileSource().ReadFile(path, data); }
bool GameFileExists(const std::wstring& path) { return GetFileSource().FileExists(path); }

// Works out the reason by asking the source again, as nothing is kept from the failed read. The
// order matters: a missing file is ruled out first, then one over the size limit, and what remains
// gets the general answer.
std::wstring GameFileReadFailure(const std::wstring& path) {
  if (!GameFileExists(path)) return L"file not found";
  if (const std::unique_ptr<IFileStream> stream = OpenGameFileStream(path)) {
    // A negative size becomes 0 here, as the cast would turn it into a huge number and report the
    // file as too large.
    const uint64_t size = static_cast<uint64_t>(std::max<int64_t>(stream->GetSize(), 0));
    if (size > kMaxWholeFileBytes) {
      return L"the file has " + std::to_wstring(size) + L" bytes, more than the " +
             std::to_wstring(kMaxWholeFileBytes) + L" a file read whole may have";
    }
  }
  return L"the file cannot be read";
}
std::string GameFileNativePath(const std::wstring& path) { return GetFileSource().NativePath(path); }
std::string LocateGameFile(const std::wstring& path) { return GetFileSource().Locate(path); }
std::unique_ptr<IFileStream> OpenGameFileStream(const std::wstring& path) { return GetFileSource().OpenStream(path); }

}  // namespace qivcore
