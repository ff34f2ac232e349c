#include "gui/tray_icon.h"

#include <QWidget>

#include "gui/pictures.h"

namespace gui {

namespace {
constexpr int kBalloonMilliseconds = 10000;
}

TrayIcon::TrayIcon(QWidget& window) : QObject(&window), window_(window) {}

bool TrayIcon::available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::ensureIcon() {
  if (icon_) return;
  icon_ = new QSystemTrayIcon(buttonIcon(QStringLiteral("atualizador"), {16, 16}), this);
  icon_->setObjectName(QStringLiteral("bsTrayIcon1"));
  icon_->setToolTip(window_.windowTitle());
  connect(icon_, &QSystemTrayIcon::messageClicked, this, [this] {
    if (balloonClicked) balloonClicked();
  });
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick && doubleClicked) doubleClicked();
  });
}

void TrayIcon::minimizeToTray() {
  if (!available()) {
    window_.showMinimized();
    return;
  }
  ensureIcon();
  icon_->show();
  window_.hide();
}

void TrayIcon::showBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon) {
  if (!available()) return;
  ensureIcon();
  icon_->show();
  icon_->showMessage(title, text, icon, kBalloonMilliseconds);
}

void TrayIcon::restoreWindow() {
  window_.showNormal();
  window_.raise();
  window_.activateWindow();
}

}  // namespace gui
