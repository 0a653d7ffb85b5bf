#pragma once

#include <QObject>
#include <QString>

// The screen that asks the user for a folder. It is shown without a nested
// event loop; its answer comes back as a signal.
class ShareFolderChooser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows the chooser; it answers by folderChosen exactly once.
    virtual void open(const QString &subject) = 0;

signals:
    // The folder picked, or the empty text when the user cancelled.
    void folderChosen(const QString &folder);
};
