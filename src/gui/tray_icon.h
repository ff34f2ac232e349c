// The notification-area icon `bsTrayIcon1`: minimise-to-tray, balloon notices
// and the two events the window reacts to. Where the desktop has no
// notification area the window is minimised instead and no balloon shows.
#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class QWidget;

namespace gui {

class TrayIcon final : public QObject {
  Q_OBJECT

 public:
  explicit TrayIcon(QWidget& window);

  void minimizeToTray();
  void showBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon);
  void restoreWindow();

  // The desktop has a notification area to put the icon in.
  bool available() const;

  std::function<void()> balloonClicked;
  std::function<void()> doubleClicked;

 private:
  void ensureIcon();

  QWidget& window_;
  QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace gui
