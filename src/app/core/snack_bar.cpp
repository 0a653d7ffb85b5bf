#include "snack_bar.h"

#include <QLabel>
#include <QVBoxLayout>

SnackBar::SnackBar(const QString &title, const QString &message, QWidget *parent)
    : OverlayEntry(false, parent)
    , m_title(title)
    , m_message(message)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("snackBarTitle"));
    column->addWidget(heading);
    auto *text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("snackBarMessage"));
    text->setWordWrap(true);
    column->addWidget(text);
}

QPointer<SnackBar> SnackBar::show(OverlayLayer *overlays, const QString &title,
                                  const QString &message, qint64 durationMs)
{
    if (!overlays)
        return nullptr;
    auto *bar = new SnackBar(title, message);
    QPointer<SnackBar> guarded = bar;
    overlays->open(bar);
    bar->m_closeTimer.start(durationMs, [guarded] {
        if (guarded)
            guarded->finish();
    });
    return guarded;
}
