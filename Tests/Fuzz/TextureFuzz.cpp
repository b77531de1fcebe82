// libFuzzer target of the pictures the texture manager decodes (TGA, PNG, JPG). Seeds: corpus/texture; known
// broken files: corpus/texture-broken.
//   build/fuzz/bin/TextureFuzz Tests/Fuzz/corpus/texture Tests/Fuzz/corpus/texture-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckTexture({data, size}, reason);
  return 0;
}
