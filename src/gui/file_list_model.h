// The file list of the save dialog in the program's Portuguese. Qt's own file
// model writes dates and sizes in the machine's locale (often C: "16 Dec") and
// calls a folder "Folder" even with its pt_BR translations loaded; this layer
// over it writes those columns with the program's locale.
#pragma once

#include <QIdentityProxyModel>

namespace gui {

class FileListModel final : public QIdentityProxyModel {
  Q_OBJECT

 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace gui
