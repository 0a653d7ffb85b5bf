/*
 * Builds a plain window with the failure's text above an exit button, using only stock Qt widgets.
 */
#include "startup_error_window.h"

#include "utils/text_tables.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StartupErrorWindow::StartupErrorWindow(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startupErrorWindow"));
    setWindowTitle(Texts::lookup(QStringLiteral("error")));
    // Shown when start-up failed, maybe before any look: plain sizes that
    // read at arm's length.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    // This stretch and the one at the end share the spare height equally, which keeps text and
    // button in the middle.
    layout->addStretch();
    auto *message = new QLabel(text, this);
    QFont textFont = message->font();
    textFont.setPixelSize(20);
    message->setFont(textFont);
    message->setAlignment(Qt::AlignCenter);
    message->setObjectName(QStringLiteral("startupErrorText"));
    message->setWordWrap(true);
    // Lets the text be selected and copied with the mouse, for passing the failure on.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);
    layout->addSpacing(24);
    auto *exit = new QPushButton(Texts::lookup(QStringLiteral("exit")), this);
    exit->setObjectName(QStringLiteral("startupErrorExit"));
    exit->setFont(textFont);
    exit->setMinimumSize(160, 56);
    // Ends the event loop with code 1, which QApplication::exec() returns, so the process can
    // report a failure.
    connect(exit, &QPushButton::clicked, this, [] { QApplication::exit(1); });
    layout->addWidget(exit, 0, Qt::AlignHCenter);
    layout->addStretch();
}
