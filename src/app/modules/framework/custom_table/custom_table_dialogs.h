#pragma once

#include "data/products/material_info_brief.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

// What the desktop form starts with.
struct DesktopFormValues {
    QString name;
    QString rows;
    QString columns;
    bool deleteShown = false;
    bool countsEditable = true;
};

// The layout editor's questions, awaited by its controller; the screen
// answers them with dialogs, tests with a script. Texts are already
// translated.
class CustomTableDialogs {
public:
    virtual ~CustomTableDialogs() = default;

    // True only for the confirm button.
    virtual QCoro::Task<bool> confirm(QString message, QString confirmText, QString cancelText) = 0;
    // Completes when the message is closed.
    virtual QCoro::Task<> message(QString text) = 0;
    // The entered page name; nothing when closed otherwise.
    virtual QCoro::Task<std::optional<QString>> pageName(QString title, QString proposed) = 0;
    // The action ("save" or "delete"), name, rows and columns texts; nothing
    // when closed.
    virtual QCoro::Task<std::optional<QStringList>> desktopForm(DesktopFormValues values) = 0;
    virtual QCoro::Task<std::optional<MaterialInfoBrief>> chooseProduct(QList<MaterialInfoBrief> products) = 0;
    // The colour "ok" confirmed; nothing when closed by a tap outside.
    virtual QCoro::Task<std::optional<QColor>> pickColor(QColor start) = 0;

    // The dialogs of the application over the given context.
    static std::shared_ptr<CustomTableDialogs> onScreen();
};
