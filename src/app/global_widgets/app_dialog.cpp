#include "app_dialog.h"

#include "core/await_finished.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"

#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OverlayLayer *AppDialog::layer()
{
    MainWindow *window = MainWindow::primary();
    return window ? window->overlays() : nullptr;
}

QCoro::Task<> AppDialog::showMessageDialog(QString message, QString title)
{
    OverlayLayer *overlays = layer();
    if (!overlays)
        co_return;
    auto *entry = new OverlayEntry(true);
    entry->setObjectName(QStringLiteral("messageDialog"));
    auto *frame = new QWidget(entry);
    frame->setObjectName(QStringLiteral("alertFrame"));
    auto *outer = new QVBoxLayout(entry);
    outer->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(frame);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();

    auto *column = new QVBoxLayout(frame);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(title, frame);
        heading->setAlignment(Qt::AlignCenter);
        column->addWidget(heading);
    }
    auto *text = new QLabel(message, frame);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(16);
    auto *ok = new QPushButton(Texts::lookup(QStringLiteral("ok")), frame);
    ok->setObjectName(QStringLiteral("confirm"));
    column->addWidget(ok, 0, Qt::AlignHCenter);
    QObject::connect(ok, &QPushButton::clicked, entry, [entry] { entry->finish(); });

    co_await awaitFinished(overlays->open(entry));
}
