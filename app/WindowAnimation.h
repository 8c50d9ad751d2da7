#pragma once
// One throw as the window shows it: the result-code lines and the replay go
// into Memo1, Memo2 and Image1, and the pause after each frame keeps the
// window answering while the slider sets its length. It tells the playback
// bar each step; the bar, which never calls it, says by its TookOver when
// it takes the throw over.
//
// Every frame's lines and drawing go in at once, but the panes and the
// picture are painted at most once a screen refresh (or as the window's
// FramePaintEveryMs says): a fast replay makes frames far quicker than a screen
// shows them, and painting each would cost most of its time. Between
// paintings they are held; the frame before a pause that outlasts the
// refresh, and the last, are always shown.
//
// Every command that changes the catapult, the samples or the page ends the
// running animations first (TSession::EndAnimation), so an animation never
// goes on over samples or a model that a command rebuilt under it.

#include <QElapsedTimer>
#include <QEventLoop>
#include <string>

#include "PlaybackBar.h"
#include "SessionPorts.h"

class QSlider;
class TCanvasImage;
class TListingPane;

class TWindowAnimation final : public velmora::TThrowView {
 public:
  // Into image and the two panes, pausing as speed says after each frame and
  // painting at most every paintEvery ms (-1: each screen refresh); playback
  // follows it.
  TWindowAnimation(TCanvasImage* image, TListingPane* firing, TListingPane* flight,
                   QSlider* speed, TPlaybackBar& playback, const int& paintEvery);
  ~TWindowAnimation() override;
  TWindowAnimation(const TWindowAnimation&) = delete;
  TWindowAnimation& operator=(const TWindowAnimation&) = delete;

  // The next AnimationDelay, or the one under way, returns false at once.
  void End() override;

  void ClearPane(velmora::TPane pane) override;
  void AppendLine(velmora::TPane pane, const std::string& line) override;
  void RepaintNow() override;
  void PaintDrawing(const velmora::TDrawing& drawing) override;
  bool AnimationDelay() override;
  void ReplayStarts(const velmora::TCatapult& thrown, const velmora::TPictureState& picture,
                    const velmora::TAnimationSettings& settings) override;

 private:
  TListingPane* Pane(velmora::TPane pane) const;
  // The panes and the picture no longer painted, or painted again at once.
  void HoldPaint();
  void ShowHeld();
  int PaintEveryMs() const;
  // The animation goes on to its end without showing anything or pausing:
  // the playback shows the throw from now on.
  void Silence();

  TCanvasImage* Image;
  TListingPane* FiringPane;
  TListingPane* FlightPane;
  QSlider* Speed;
  TPlaybackBar& Playback;
  const int& PaintEvery;
  QMetaObject::Connection TakenOver;  // to the bar's TookOver
  bool Running = true;
  bool Silent = false;
  QEventLoop* Pause = nullptr;  // while waiting out the slider's time
  bool Held = false;
  QElapsedTimer SincePainted;
};
