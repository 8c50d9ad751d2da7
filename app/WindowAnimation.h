#pragma once
// One throw as the window shows it: the result-code lines and the replay go
// into Memo1, Memo2 and Image1, and the pause after each frame keeps the
// window answering while the slider sets its length.
//
// Every frame's lines and drawing go in at once, but the panes and the
// picture are painted at most once a screen refresh (TForm1's
// FramePaintEveryMs): a fast replay makes frames far quicker than a screen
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

#include "SessionPorts.h"

class TListingPane;
class TForm1;

class TWindowAnimation final : public velmora::TThrowView {
 public:
  explicit TWindowAnimation(TForm1& form);
  ~TWindowAnimation() override;
  TWindowAnimation(const TWindowAnimation&) = delete;
  TWindowAnimation& operator=(const TWindowAnimation&) = delete;

  // The next AnimationDelay, or the one under way, returns false at once.
  void End() override;
  // The animation goes on to its end without showing anything or pausing:
  // the playback shows the throw from now on.
  void Silence();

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

  TForm1& Form;
  bool Running = true;
  bool Silent = false;
  QEventLoop* Pause = nullptr;  // while waiting out the slider's time
  bool Held = false;
  QElapsedTimer SincePainted;
};
