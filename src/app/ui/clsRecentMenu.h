#pragma once
// One entry of the File > Open Recent menu and the file it opens. The
// separator and "Clear Menu" entries of that menu leave fRecent empty.

#include <QAction>
#include <QFileInfo>
#include <memory>

class clsRecentMenu : public QAction {
public:
    using QAction::QAction;

    std::shared_ptr<const QFileInfo> fRecent;
};
