// The open dialog's only filter: folders, and files that may be executed.
// A name pattern cannot say that, so it is a proxy over the dialog's model.
#pragma once

#include <QSortFilterProxyModel>

class QFileInfo;

namespace tavro::ui {

bool ListedAsProgram(const QFileInfo& info);

class TExecutableFilter final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

}  // namespace tavro::ui
