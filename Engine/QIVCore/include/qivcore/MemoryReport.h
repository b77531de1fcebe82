// Where the engine's memory goes, for the game benchmark and the log: the pictures' texels in memory (grouped by
// the model file that asked for them first, "" for the interface's own), what the device holds of them, the font
// faces and the model files kept parsed.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace qivcore {

struct SMemoryReport {
  struct SOwner {
    std::wstring mName;     // a model file, or empty for pictures loaded outside a model
    size_t mBytes = 0;      // texels in memory
    size_t mDeviceBytes = 0;  // texels a device holds its own copy of
    int mPictures = 0;      // pictures alive, with their texels in memory or not
  };
  std::vector<SOwner> mPictures;  // most bytes (in memory and on the device) first, then most pictures
  size_t mPictureBytes = 0;
  size_t mDeviceBytes = 0;
  size_t mFontBytes = 0;   // atlases and font files
  size_t mModelBytes = 0;  // the model files kept parsed (their buffers and their text)
};

// Fills the report from the running render system (pictures and fonts: none when no render system runs) and
// the model files kept.
void ReportMemory(SMemoryReport& report);
// The bytes of the model files kept parsed.
size_t GetModelCacheBytes();

}  // namespace qivcore
