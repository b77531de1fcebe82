// The music section of the extras gallery: the track list laid along a curve (one property viewer per track
// drawing the template controls again with its track's title, play or stop button and progress), and the
// player behind it: one track at a time, next and previous wrapping over the track numbers.
#include "Interface/ExtrasMenuExt.h"

#include "Services.h"
#include "qivcore/Log.h"
#include "qivcore/Trace.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GUIPropertyViewer.h"
#include "qivgame/PointObject3D.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/TextManager.h"
#include "qivxml/Xml.h"

namespace {
// PlayTrackIndex stops both of these when it starts a track and OnStopTrack starts them again;
// StopCurrentTrack leaves them alone.
constexpr const wchar_t* kAmbience = L"AS_Veter_silnyi_out_MM";
constexpr const wchar_t* kMenuMusic = L"MainMenu";
// The order must match the enum below: LoadMusic fills mTemplates[i] from name i, and
// AddTrackViews reads the slots by the enum's values.
constexpr const wchar_t* kTemplateNames[] = {L"ExtrMExt_BkgSubstrateMusic1", L"ExtrMExt_BkgSubstrateMusic2",
                                             L"ExtrMExt_LMusicName", L"ExtrMExt_BtPlay", L"ExtrMExt_BtStop"};
enum { kBack1, kBack2, kTitle, kPlay, kStop };

using CTrackView = qivgame::CGUIPropertyViewer<void*>;

// The user data is the address of a track inside mTracks, put there by RebuildTrackList, so it
// holds only while that track stays in the map. A sender that is not a track view gives null, and
// both commands then do nothing.
SMusicTrack* TrackOf(qivgame::CGUIBaseObject* sender) {
  auto* view = dynamic_cast<CTrackView*>(sender);
  return view ? static_cast<SMusicTrack*>(view->GetUserData()) : nullptr;
}
}  // namespace

// The result is false only when the bar named for the music section is there and fails to load; an
// absent component or bar, or a spline that does not load, still gives true.
bool CExtrasMenuExt::LoadMusic(TiXmlElement* component) {
  bool barLoaded = true;
  mTracks.clear();
  mCurrentTrack = mPreviousTrack = nullptr;
  if (component) {
    if (TiXmlElement* group = component->FirstChildElement("MusicTracks")) {
      for (TiXmlElement* e = qivxml::FirstChild(group, L"MusicTrack"); e; e = qivxml::NextSibling(e, L"MusicTrack")) {
        int number = 0, duration = 0;
        SMusicTrack track;
        if (!qivxml::GetAttribute(e, L"Number", number) || !qivxml::GetAttribute(e, L"MTrackLoadName", track.mLoadName) ||
            !qivxml::GetAttribute(e, L"MTrackTitleName", track.mTitleName) ||
            !qivxml::GetAttribute(e, L"MTrackDuration", duration))
          continue;
        track.mDuration = static_cast<float>(duration);
        // Number is the key, so a repeated number replaces the earlier track.
        mTracks[number] = track;
      }
    }
    TiXmlElement* bar = component->FirstChildElement("ProgressBar");
    if (bar && qivxml::AttributeText(bar, L"Name") == L"ExtrMExt_PrBMusic") {
      auto progress = std::make_unique<qivgame::CGUIProgressBar>(mGameCore, nullptr);
      if (progress->LoadProperty(bar, 0, 0, 0) >= 0) {
        progress->SetProgress(0);
        mProgressBar = std::move(progress);
      } else {
        barLoaded = false;
      }
    }
  }
  // PlayTrackIndex takes this count as the last track number too, so the numbers are expected to
  // run from 1 to the count without gaps.
  mTrackCount = static_cast<unsigned>(mTracks.size());
  auto spline = std::make_unique<qivgame::CPointObject3D>(mGameCore);
  if (spline->LoadModel(L"Extras_window.QIVP", L"Track_spline_10", 9, 0) <= 0) {
    QIV_ERROR(L"Load from %s model %s", L"Extras_window.QIVP", L"Track_spline_10");
  } else {
    mTrackSpline = std::move(spline);
  }
  for (size_t i = 0; i < mTemplates.size(); ++i) mTemplates[i] = GetChild(kTemplateNames[i]);
  return barLoaded;
}

void CExtrasMenuExt::ShowTemplates(bool visible) {
  for (qivgame::CGUIBaseObject* control : mTemplates)
    if (control) control->SetVisible(visible ? 1 : 0);
  if (mProgressBar) mProgressBar->SetVisible(visible ? 1 : 0);
}

void CExtrasMenuExt::ResetMusic() {
  mTrackRunning = false;
  mCurrentTrack = mPreviousTrack = nullptr;
  mTrackIndex = 0;
  for (auto& [number, track] : mTracks) {
    track.mElapsed = track.mProgress = 0;
    track.mPlaying = false;
  }
}

void CExtrasMenuExt::ClearTrackViews() { mTrackViews.clear(); }

// The templates are shared by all entries, so the play or stop state of this track has to be set
// on them before the AddView that records it. A template the form lacks is left out.
void CExtrasMenuExt::AddTrackViews(CTrackView& view, SMusicTrack& track) {
  auto add = [&](void* data, qivgame::View::ViewType type, qivgame::CGUIBaseObject* control, int input) {
    if (control) (void)view.AddView(data, type, control, 1, 0, input);
  };
  add(nullptr, qivgame::View::kControl, mTemplates[kBack1], 0);
  const std::wstring& title = gTextManager ? gTextManager->GetText(L"k_extras", track.mTitleName) : track.mTitleName;
  add(const_cast<wchar_t*>(title.c_str()), qivgame::View::kText, mTemplates[kTitle], 0);
  ShowChild(mTemplates[kStop], track.mPlaying);
  ShowChild(mTemplates[kPlay], !track.mPlaying);
  add(nullptr, qivgame::View::kControl, mTemplates[kStop], 1);
  add(nullptr, qivgame::View::kControl, mTemplates[kPlay], 1);
  ShowChild(mTemplates[kBack2], track.mPlaying);
  add(nullptr, qivgame::View::kControl, mTemplates[kBack2], 0);
  if (mProgressBar) (void)view.AddView(&track.mProgress, qivgame::View::kProgress, mProgressBar.get(), 1, 0, 1);
}

// Pairs the tracks with the spline's points in map order, and the shorter of the two ends the
// list: 12 tracks on 10 points show 10 entries. It destroys the old views, so the entries'
// commands only set mRebuildList and leave the call to UpdateMusic.
void CExtrasMenuExt::RebuildTrackList() {
  ClearTrackViews();
  if (!mTrackSpline) return;
  // A view keeps the visibility its control has when it is added: a rebuild from a command (while the form's
  // update hides the templates) shows them for the while.
  const bool hidden = mTemplates[kBack1] && !mTemplates[kBack1]->GetVisible();
  ShowTemplates(true);
  const int points = mTrackSpline->GetCountPoint();
  auto it = mTracks.begin();
  for (int i = 0; i < points && it != mTracks.end(); ++i, ++it) {
    auto view = std::make_unique<CTrackView>(mGameCore);
    view->SetUserData(&it->second);
    AddTrackViews(*view, it->second);
    view->SetVisible(1);
    view->SetPosition3D(mTrackSpline->GetPoint(i, true));
    mTrackViews.push_back(std::move(view));
  }
  ShowTemplates(!hidden);
}

void CExtrasMenuExt::StopCurrentTrack() {
  if (!mCurrentTrack || !mCurrentTrack->mPlaying) return;
  if (gSoundSys) gSoundSys->Stop(mCurrentTrack->mLoadName, 0.0f);
  mCurrentTrack->mPlaying = false;
  mCurrentTrack->mElapsed = mCurrentTrack->mProgress = 0;
  mTrackRunning = false;
  mRebuildList = true;
}

// Takes the number by reference and writes the wrapped value back: with 10 tracks, 0 becomes 10
// and 11 becomes 1. With no tracks it becomes 0 and nothing plays.
void CExtrasMenuExt::PlayTrackIndex(int& index) {
  if (mTrackCount == 0) {
    index = 0;
    return;
  }
  if (index <= 0) index = static_cast<int>(mTrackCount);
  if (index > static_cast<int>(mTrackCount)) index = 1;
  mPreviousTrack = mCurrentTrack;
  // The old track is cleared before the new one is marked, since both can be the same: in the
  // reverse order a replayed track would end up marked as stopped.
  if (mPreviousTrack) {
    if (gSoundSys) gSoundSys->Stop(mPreviousTrack->mLoadName, 0.0f);
    mPreviousTrack->mPlaying = false;
    mPreviousTrack->mElapsed = mPreviousTrack->mProgress = 0;
  }
  const auto it = mTracks.find(index);
  if (it != mTracks.end()) {
    SMusicTrack& track = it->second;
    mCurrentTrack = &track;
    track.mElapsed = track.mProgress = 0;
    track.mPlaying = true;
    // The entries keep the button visibility they were built with, so a change of the playing
    // track needs a rebuild to swap play and stop.
    mRebuildList = mTrackRunning = true;
    if (mLblPage) mLblPage->SetText(std::to_wstring(index) + L"/" + std::to_wstring(mTrackCount));
    if (gSoundSys) {
      gSoundSys->Stop(kAmbience, 1.0f);
      gSoundSys->Stop(kMenuMusic, 1.0f);
      (void)gSoundSys->Play(track.mLoadName, 0.0f, 1);
    }
    qivcore::TraceEvent("extras_track", track.mLoadName, std::to_wstring(index));
  }
  BuildItemPath();
}

void CExtrasMenuExt::UpdateMusic(float dt, qivgame::CMouseCursor* cursor) {
  if (mRebuildList) {
    RebuildTrackList();
    mRebuildList = false;
  }
  // A command of an entry may rebuild the list: the entries are walked by index and the walk stops then.
  for (size_t i = 0; i < mTrackViews.size() && !mRebuildList; ++i) (void)mTrackViews[i]->Update(dt, cursor);
  if (mTrackRunning && mCurrentTrack) {
    SMusicTrack& track = *mCurrentTrack;
    // Capping the time keeps the progress from passing 1: 50 seconds of a 200-second track give
    // 0.25. Reaching the end changes no flag here.
    track.mElapsed = std::min(track.mElapsed + dt, track.mDuration);
    // A track without a length counts as played through.
    track.mProgress = track.mDuration > 0 ? track.mElapsed / track.mDuration : 1.0f;
  }
}

void CExtrasMenuExt::RenderMusic() {
  for (const auto& view : mTrackViews) (void)view->Render();
}

void CExtrasMenuExt::OnPlayTrack(qivgame::CGUIBaseObject* sender) {
  SMusicTrack* track = TrackOf(sender);
  if (!gExtrasMenuExt || !track) return;
  CExtrasMenuExt& g = *gExtrasMenuExt;
  // PlayTrackIndex works by number while the entry knows only its track, so the number is looked
  // up by load name; if two tracks share one, the lower number wins.
  for (int n = 1; n <= static_cast<int>(g.mTrackCount); ++n) {
    const auto it = g.mTracks.find(n);
    if (it != g.mTracks.end() && it->second.mLoadName == track->mLoadName) {
      g.mTrackIndex = n;
      break;
    }
  }
  g.PlayTrackIndex(g.mTrackIndex);
}

// Does the same reset as StopCurrentTrack, then brings back the ambience and the menu music. The
// sender is one of the views a rebuild destroys, so the rebuild is only requested here.
void CExtrasMenuExt::OnStopTrack(qivgame::CGUIBaseObject* sender) {
  SMusicTrack* track = TrackOf(sender);
  if (!gExtrasMenuExt || !track) return;
  CExtrasMenuExt& g = *gExtrasMenuExt;
  g.mCurrentTrack = track;
  track->mPlaying = false;
  track->mElapsed = track->mProgress = 0;
  g.mTrackRunning = false;
  g.mRebuildList = true;
  if (gSoundSys) {
    (void)gSoundSys->Play(kAmbience, 1.0f, 0);
    (void)gSoundSys->Play(kMenuMusic, 0.0f, 0);
    gSoundSys->Stop(track->mLoadName, 0.0f);
  }
}
