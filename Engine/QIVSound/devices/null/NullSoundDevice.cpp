// The silent device of the headless back end: it accepts every sample and voice and plays nothing. The
// sound system's timing on the engine clock makes sounds begin and end as they would on a real device.
#include "qivsound/Sound.h"

namespace qivsound {

namespace {
class CNullSoundDevice final : public ISoundDevice {
public:
  const char* GetName() const override { return "null"; }
  bool Open(int) override { return true; }
  void Close() override {}
  int LoadSample(const std::vector<uint8_t>&) override { return ++mLastSample; }
  void FreeSample(int) override {}
  int Start(int sample, bool, float, float) override { return sample > 0 ? ++mLastVoice : 0; }
  void SetVolume(int, float) override {}
  void Pause(int) override {}
  void Resume(int) override {}
  void Stop(int, float) override {}

private:
  int mLastSample = 0;
  int mLastVoice = 0;
};
}  // namespace

std::unique_ptr<ISoundDevice> CreateNullSoundDevice() { return std::make_unique<CNullSoundDevice>(); }

}  // namespace qivsound
