#include "gui/application_setup.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

#include "gui/style.h"

namespace gui {
namespace {

bool loadPortugueseTranslations(QApplication& application) {
  // Owned by the application: it has to outlive every translated text.
  auto* translator = new QTranslator(&application);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_pt_BR"), folder)) {
    delete translator;
    return false;
  }
  QApplication::installTranslator(translator);
  return true;
}

}  // namespace

bool prepareApplication(QApplication& application, const QString& applicationTitle) {
  QCoreApplication::setApplicationName(applicationTitle);
  // The program ends only when told to: a dialog closing while the window sits
  // in the notification area must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  QPalette palette = QApplication::style()->standardPalette();
  palette.setColor(QPalette::ToolTipBase, colors::tooltipBackground);
  palette.setColor(QPalette::ToolTipText, Qt::black);
  QApplication::setPalette(palette);
  QApplication::setFont(tahoma(11));
  return loadPortugueseTranslations(application);
}

}  // namespace gui
