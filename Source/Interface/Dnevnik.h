// CDnevnik: the diary as the panel and the episode drive it: its open/close fade, its close request and the
// flag that opens the map once it has closed. `gDnevnik` may be null, and every caller tests it.
#pragma once

class CBaseEpisod;

class CDnevnik {
 public:
  virtual ~CDnevnik() = default;
  // The open/close fade, 0 (shut) to 1 (open).
  float GetFade() const { return mFade; }
  void SetFade(float fade) { mFade = fade; }
  virtual void Open(CBaseEpisod* /*episod*/) {}
  virtual void Close() {}

  // Set by the panel's map button while the diary is open: the map opens once the diary has closed.
  int mOpenMap = 0;

 protected:
  float mFade = 0;
};

extern CDnevnik* gDnevnik;
