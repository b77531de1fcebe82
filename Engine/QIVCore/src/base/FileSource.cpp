// The plain file source used until the file system installs itself.
#include "qivcore/FileSource.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "qivcore/Strings.h"

namespace qivcore {

std::string ToNativeSeparators(const std::wstring& path) {
  std::string out = ToUtf8(path);
  for (auto& c : out)
    if (c == '\\') c = '/';
  return out;
}

namespace {
class CPlainFileSource final : public IFileSource {
public:
  bool ReadFile(const std::wstring& path, std::vector<uint8_t>& data) override {
    std::ifstream in(ToNativeSeparators(path), std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  }
  bool FileExists(const std::wstring& path) override {
    struct stat st {};
    return ::stat(ToNativeSeparators(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  std::string NativePath(const std::wstring& path) override {
    return FileExists(path) ? ToNativeSeparators(path) : std::string();
  }
};

CPlainFileSource gPlainSource;
std::atomic<IFileSource*> gSource{&gPlainSource};
}  // namespace

void SetFileSource(IFileSource* source) { gSource.store(source ? source : &gPlainSource); }
IFileSource& GetFileSource() { return *gSource.load(); }

bool ReadGameFile(const std::wstring& path, std::vector<uint8_t>& data) { return GetFileSource().ReadFile(path, data); }
bool GameFileExists(const std::wstring& path) { return GetFileSource().FileExists(path); }
std::string GameFileNativePath(const std::wstring& path) { return GetFileSource().NativePath(path); }

}  // namespace qivcore
