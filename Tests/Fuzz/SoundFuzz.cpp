// libFuzzer target of the sound-length reader (WAV in PCM, float and extensible forms; Ogg Vorbis and Opus).
// Seeds: corpus/sound, real headers of every form it reads; known broken files: corpus/sound-broken.
//   build/fuzz/bin/SoundFuzz Tests/Fuzz/corpus/sound Tests/Fuzz/corpus/sound-broken
#include "LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring reason;
  (void)loader_fuzz::CheckSound({data, size}, reason);
  return 0;
}
