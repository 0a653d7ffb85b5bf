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
    auto *layout = new QVBoxLayout(this);
    auto *message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("startupErrorText"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);
    auto *exit = new QPushButton(Texts::lookup(QStringLiteral("exit")), this);
    exit->setObjectName(QStringLiteral("startupErrorExit"));
    connect(exit, &QPushButton::clicked, this, [] { QApplication::exit(1); });
    layout->addWidget(exit, 0, Qt::AlignRight);
}
