#include "gui/file_list_model.h"

#include <QFileSystemModel>
#include <QLocale>

namespace gui {
namespace {

// The columns of QFileSystemModel.
enum Column { Name = 0, Size = 1, Kind = 2, Modified = 3 };

}  // namespace

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
  const QModelIndex source = mapToSource(index);
  // QLocale() is the program's locale (pt_BR), set at start-up whatever the machine's.
  const QLocale locale;
  switch (index.column()) {
    case Size:
      if (files->isDir(source)) break;
      return locale.formattedDataSize(files->size(source));
    case Kind:
      // Files get their kind from the MIME database, already in the program's language.
      if (files->isDir(source)) return QStringLiteral("Pasta");
      break;
    case Modified: return locale.toString(files->lastModified(source), QLocale::ShortFormat);
    default: break;
  }
  return QIdentityProxyModel::data(index, role);
}

}  // namespace gui
