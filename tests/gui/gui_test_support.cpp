#include "gui_test_support.h"

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryFile>
#include <QTimer>

#include "gui/application_setup.h"
#include "window/application_title.h"

// fontconfig keeps a cache for the life of the process; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace guitest {

QApplication& testApplication() {
  static QApplication* application = [] {
    // Tests never draw on a real display, so they behave the same everywhere:
    // one offscreen screen of 1366 x 768 at 96 dpi, windows without frames.
    // The file's name is unique on the machine: test runs in other PID
    // namespaces have process ids of their own, the same numbers as ours.
    static QTemporaryFile file(QDir::temp().filePath(QStringLiteral("updater-gui-screen-XXXXXX.json")));
    if (file.open()) {
      file.write(R"({"windowFrameMargins": false, "screens": [{"name": "tela", "x": 0, "y": 0,
                 "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      file.flush();
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file.fileName()).toLocal8Bit());
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    auto* created = new QApplication(argc, argv);
    EXPECT_TRUE(gui::prepareApplication(*created, QString::fromUtf8(window::kApplicationTitle)))
        << "Qt's pt_BR translations did not load";
    return created;
  }();
  return *application;
}

void onNextModal(std::function<void(QWidget&)> action) {
  constexpr int kPollMilliseconds = 10;
  constexpr int kGiveUpAfterPolls = 1000;
  auto* poll = new QTimer(qApp);
  auto polls = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, qApp, [poll, polls, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      if (++*polls > kGiveUpAfterPolls) {
        ADD_FAILURE() << "no modal window showed";
        poll->stop();
        poll->deleteLater();
      }
      return;
    }
    poll->stop();
    poll->deleteLater();
    QPointer<QWidget> shown(modal);
    action(*modal);
    // Still open long after the action: the test is broken; end it instead of hanging.
    QTimer::singleShot(10000, qApp, [shown] {
      if (!shown || !shown->isVisible()) return;
      ADD_FAILURE() << "modal window still open: " << shown->windowTitle().toStdString();
      if (auto* dialog = qobject_cast<QDialog*>(shown.data())) dialog->done(QDialog::Rejected);
    });
  });
  poll->start(kPollMilliseconds);
}

std::string saveScreenshot(QWidget& window, const std::string& name) {
  QDir folder(QStringLiteral(UPDATER_SCREENSHOT_FOLDER));
  folder.mkpath(QStringLiteral("."));
  const QPixmap client = window.grab();
  constexpr int kTitleHeight = 30;
  QImage image(client.width() + 2, client.height() + kTitleHeight + 1, QImage::Format_RGB32);
  image.fill(QColor(90, 110, 140));
  QPainter painter(&image);
  painter.fillRect(QRect(1, 1, image.width() - 2, kTitleHeight - 1), QColor(232, 238, 246));
  painter.drawPixmap(1, kTitleHeight, client);
  QFont font = window.font();
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(QColor(20, 30, 45));
  const QPixmap icon = window.windowIcon().pixmap(18, 18);
  painter.drawPixmap(8, (kTitleHeight - 18) / 2, icon);
  painter.drawText(QRect(32, 0, image.width() - 40, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   window.windowTitle());
  painter.end();
  const QString file = folder.filePath(QString::fromStdString(name) + QStringLiteral(".png"));
  EXPECT_TRUE(image.save(file)) << file.toStdString();
  return file.toStdString();
}

FormTest::FormTest() {
  window::Platform platform{
      clock, installation.files(), {"F:\\Atualizador\\RADOvidadevoze.exe", "F:\\Atualizador\\", "F:"}};
  form = std::make_unique<gui::MainForm>(std::move(platform),
                                         "Atualizador de Sistemas (janela " + std::to_string(::getpid()) + ")");
}

void appendPackages(window::PackageCatalogue& catalogue, const std::vector<PackageLine>& lines) {
  int id = 1;
  for (const PackageLine& line : lines) {
    window::PackageRecord record;
    record.Id = id++;
    record.Arquivo = line.Arquivo;
    record.ExePasta = line.ExePasta;
    record.CaminhoLocal = line.CaminhoLocal;
    catalogue.append(record);
  }
}

}  // namespace guitest
