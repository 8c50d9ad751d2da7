#pragma once
// Playback of the latest throw on the Fire! page: Replay from the first
// frame, a frame back, Pause/Resume, a frame on, and a scrub bar over every
// frame (the firing's, then the flight's), with the frame's sample and time
// beside it. Space, Left, Right, Home and End do the same when the picture or
// the scrub bar has the focus.
//
// While the throw's animation runs, the bar follows it. Any of its controls
// takes the throw over: the animation goes on to its end unseen (the
// catapult is left as a whole replay leaves it, and the throw's readout
// comes), and the bar shows the frames from then on, each exactly as the
// animation shows it: Image1's picture, the panes' lines up to it, the
// frame's own lines selected. Nothing is thrown again.
//
// A command that ends the throw (a change of the catapult, "Cock it",
// "Fire!", a load, a change of units) ends its playback; showing the Setup
// page does not.

#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <optional>

#include "LineStore.h"
#include "ThrowPlayback.h"

class TCanvasImage;
class TListingPane;
namespace velmora {
class TThrowView;
}

class TPlaybackBar final : public QWidget {
  Q_OBJECT

 public:
  // speed is the animation's slider, whose pause the playback keeps too.
  TPlaybackBar(TCanvasImage* image, TListingPane* firing, TListingPane* flight, QSlider* speed,
               QWidget* parent);

  QToolButton *ReplayBtn = nullptr, *BackBtn = nullptr, *PauseBtn = nullptr,
              *ForwardBtn = nullptr;
  QSlider* ScrubBar = nullptr;
  // The frame shown: its sample and its time.
  QLabel* FrameLbl = nullptr;

  // The animation of a throw tells the bar what it does, as the view the
  // session animates the throw in; the bar never calls it.
  // The throw whose animation view begins its replay.
  void ThrowStarts(const velmora::TThrowView* view, const velmora::TCatapult& thrown,
                   const velmora::TPictureState& picture,
                   const velmora::TAnimationSettings& settings);
  // The animation has shown its next frame and pauses on it.
  void LiveFrameShown(const velmora::TThrowView* view);
  // The animation clears the flight pane: its lines stay with the bar, for
  // the firing frames, which show them.
  void ClearFlightPane(const velmora::TThrowView* view);
  // A command ended the animation; and its view is gone.
  void ThrowEnded(const velmora::TThrowView* view);
  void ViewGone(const velmora::TThrowView* view);
  // The throw is no longer the catapult's.
  void ThrowCleared();

  // The commands, as the buttons and keys give them.
  void TogglePause();
  void Step(int frames);
  void Seek(int frame);
  void Replay();

  bool HasThrow() const { return Throw != nullptr; }
  bool Following() const { return Live != nullptr; }
  bool Playing() const { return Ticker.isActive() || PlayingOn; }
  // The frame Image1 and the panes show; 0 before the first.
  int ShownFrame() const { return Shown; }
  int FrameCount() const;
  velmora::TThrowPlayback* Playback() const { return Throw.get(); }

 signals:
  // After each frame shown, by the animation or by the bar; 0 when the
  // throw's playback ended.
  void FrameShown(int frame);
  // The bar takes the throw of view over: its animation is to go on to its
  // end without showing anything or pausing.
  void TookOver(const velmora::TThrowView* view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeOver();
  void ShowFrame(int frame);
  void SyncFiringPane(int frame);
  void SyncFlightPane(int frame);
  void PlayNext();
  void Stop();
  void Drop();
  void ShowPosition();
  void ShowControls();

  TCanvasImage* Image;
  TListingPane* FiringPane;
  TListingPane* FlightPane;
  QSlider* Speed;

  std::unique_ptr<velmora::TThrowPlayback> Throw;
  const velmora::TThrowView* Owner = nullptr;  // the view whose throw it is, while it lives
  const velmora::TThrowView* Live = nullptr;   // while that view's animation is seen
  int Shown = 0;
  int FiringLines = 0;               // of the throw's, in the firing pane
  std::optional<int> FlightLines;    // nothing while it holds what it held before
  velmora::TLineStore PriorFlight;   // those, once the pane has let them go
  bool PriorKept = false;
  QTimer Ticker;
  bool PlayingOn = false;
  static constexpr int kFollowEveryMs = 100;
  QElapsedTimer SinceShown;  // since the position last followed the animation
};
