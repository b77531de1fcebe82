// libFuzzer target of the model-file loader. Seeds: corpus/mesh; known broken files: corpus/mesh-broken.
//   build/fuzz/bin/MeshFuzz Tests/Fuzz/corpus/mesh Tests/Fuzz/corpus/mesh-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckMesh({data, size}, reason);
  return 0;
}
