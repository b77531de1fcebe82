// The loading screen's steps.
#include "LoadProgress.h"

#include "Services.h"
#include "qivcore/WindowSystem.h"

int CLoadProgress::Init() { return 1; }

int CLoadProgress::Update(int inFrame) {
  (void)inFrame;
  if (gWindowSys) gWindowSys->PeekMessageWindow();
  return mCloseRequested ? 0 : 1;
}

void CLoadProgress::Finish() {}
