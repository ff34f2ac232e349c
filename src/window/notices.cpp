#include "window/notices.h"

#include <exception>

#include "window/notice_texts.h"

namespace window {

namespace t = notice_texts;

void Notices::enterBackgroundMode() {
  Controls& c = state_.controls;
  state_.timers.TmMinimizar.enabled = false;
  c.BtnFechar.visible = false;
  c.BtnAtualizar.enabled = false;
  state_.fields.OrigemAviso = t::kAvisoDownload;
  state_.processMessages();
  state_.view.minimizeToTray();
  state_.processMessages();
  showBalloon(t::kDownloadTitle, t::kDownloadText, MessageIcon::Information);
}

void Notices::announceNewVersion() {
  state_.fields.OrigemAviso = t::kTerminoDownload;
  showBalloon(t::kNewVersionTitle, t::kNewVersionText, MessageIcon::Warning);
  state_.timers.TimerBalao.enabled = true;
  startBlinking();
}

void Notices::TimerBalaoTimer() {
  showBalloon(t::kNewVersionTitle, t::kNewVersionText, MessageIcon::Warning);
  state_.timers.TimerBalao.enabled = false;
  state_.fields.OrigemAviso = t::kTerminoDownload;
  state_.view.restoreWindow();
  try {
    state_.view.bringToFront();
  } catch (const std::exception&) {
    // Bringing the window forward is a courtesy; the notice comes again all the same.
  }
  state_.timers.TimerBalao.enabled = true;
  startBlinking();
  state_.processMessages();
}

void Notices::TimerPanelAvisoTimer() {
  Controls& c = state_.controls;
  c.img01.visible = !c.img01.visible;
  c.BtnAtualizar.fontColor = c.BtnAtualizar.fontColor == FontColor::Blue ? FontColor::White : FontColor::Blue;
  state_.processMessages();
}

Notices::BalloonAction Notices::bsTrayIcon1BalloonHintClick() {
  const std::string& origin = state_.fields.OrigemAviso;
  if (origin == t::kTerminoDownload) {
    state_.timers.TimerBalao.enabled = false;
    showWindow();
    return BalloonAction::StartUpdate;
  }
  if (origin == t::kAvisoDownload) {
    showWindow();
    return BalloonAction::ShowWindow;
  }
  return BalloonAction::Nothing;
}

void Notices::bsTrayIcon1DblClick() { showWindow(); }

Notices::BalloonAction Notices::LbGeralClick() {
  if (!statusLineHoldsNotice(state_)) return BalloonAction::Nothing;
  return bsTrayIcon1BalloonHintClick();
}

void Notices::showBalloon(const std::string& title, const std::string& text, MessageIcon icon) {
  if (state_.view.hasNotificationArea()) {
    state_.view.showBalloon(title, text, icon);
  } else {
    state_.setStatus(text);
  }
}

void Notices::showWindow() {
  state_.view.restoreWindow();
  state_.processMessages();
}

void Notices::startBlinking() {
  Controls& c = state_.controls;
  c.PnAvisoClique.visible = true;
  c.img01.visible = false;
  state_.timers.TimerPanelAviso.enabled = true;
}

bool statusLineHoldsNotice(const WindowState& state) {
  const std::string& origin = state.fields.OrigemAviso;
  const std::string& status = state.controls.LbGeral.caption;
  // `OrigemAviso` outlives its text: once a run writes its own status, the line is no notice any more.
  const bool noticeText = (origin == t::kTerminoDownload && status == t::kNewVersionText) ||
                          (origin == t::kAvisoDownload && status == t::kDownloadText);
  // Asked last: the skins ask on every message pass, and the desktop's answer may cost a round trip.
  return noticeText && !state.view.hasNotificationArea();
}

}  // namespace window
