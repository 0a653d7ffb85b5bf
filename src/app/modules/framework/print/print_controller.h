#pragma once

#include "core/screen_controller_base.h"

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QProperty>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

class BindingScope;

class PrintState : public QObject {
    Q_OBJECT
public:
    QProperty<QString> title{QStringLiteral("Printing Demo")};
};

// The print page: the HTML document as a PDF on the chosen page format,
// printed through the system's dialog or shared as a file.
class PrintController : public ScreenControllerBase {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl &)>;

    PrintState &state() { return m_state; }

    // The paper the renderer gets for a page format: a standard format only
    // when its size and all four margins match, else A4 (8.27 x 11.7 in).
    static QPageSize paperFor(const QPageLayout &format);
    // The preview's choices.
    static QPageLayout a4();
    static QPageLayout letter();

    QCoro::Task<QByteArray> documentFor(QString html, QPageLayout format);
    QCoro::Task<bool> print(QByteArray pdf, QPageLayout format);
    // Into LocalShareService::shareFolder(), then opened for the user.
    QCoro::Task<bool> share(QByteArray pdf, QString title);

    // Tests see the shared file instead of a viewer opening it.
    static void setShareOpener(Opener opener);

private:
    PrintState m_state;
};

namespace PrintBinding {
void dependencies(BindingScope &scope);
} // namespace PrintBinding
