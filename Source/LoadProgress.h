// The loading screen shown while content loads before the first frame. For now it keeps the loading steps
// going and honours a close request; its drawing and the load-time reference come with the loading-screen work.
#pragma once

class CLoadProgress {
public:
  [[nodiscard]] int Init();
  // One loading step; pumps the window messages so the window stays responsive. 0 once a close was requested.
  [[nodiscard]] int Update(int inFrame);
  void Finish();

  int mCloseRequested = 0;
};
