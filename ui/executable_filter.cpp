/*
 * Hides from the open dialog every entry that is neither a folder nor an executable file, by
 * reading each row's file info from the file system model.
 */
#include "ui/executable_filter.h"

#include <QFileInfo>
#include <QFileSystemModel>

namespace tavro::ui {

bool ListedAsProgram(const QFileInfo& info) { return info.isDir() || (info.isFile() && info.isExecutable()); }

bool TExecutableFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Over any other model nothing is hidden.
    if (!files) return true;
    return ListedAsProgram(files->fileInfo(files->index(sourceRow, 0, sourceParent)));
}

}  // namespace tavro::ui
