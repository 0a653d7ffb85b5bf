#include "app_dialog.h"

#include "core/await_finished.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/responsive/responsive.h"

#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialogs' panel: rounded by 8 h on the theme's dialog background.
class AlertFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::current().dialogBackground);
        const qreal radius = ScreenUnits::h(8);
        painter.drawRoundedRect(rect(), radius, radius);
    }
};

// The standard filled button's size and round ends, until the shared button
// widget takes this over.
QPushButton *primaryButton(const QString &text, qreal width, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    const bool mobile = Responsive::isMobile(parent);
    const int height = mobile ? 40 : qRound(ScreenUnits::h(48));
    button->setFixedSize(qRound(width), height);
    // A radius above half the height would leave Qt's rounding undrawn.
    const int radius = qMin(40, height / 2);
    button->setStyleSheet(QStringLiteral("QPushButton { border-radius: %1px; padding: 0; %2 }")
                              .arg(radius)
                              .arg(AppTextStyle::normalMedium().css()));
    return button;
}

} // namespace

OverlayLayer *AppDialog::layer()
{
    MainWindow *window = MainWindow::primary();
    return window ? window->overlays() : nullptr;
}

QCoro::Task<> AppDialog::showMessageDialog(QString message, QString title)
{
    // A failure reported while the indicator is up must not hide behind it.
    AppLoading::dismiss();
    OverlayLayer *overlays = layer();
    if (!overlays)
        co_return;
    auto *entry = new OverlayEntry(true);
    entry->setObjectName(QStringLiteral("messageDialog"));
    auto *frame = new AlertFrame(entry);
    frame->setObjectName(QStringLiteral("alertFrame"));
    auto *outer = new QVBoxLayout(entry);
    // The dialog keeps clear of the window's edges.
    outer->setContentsMargins(40, 24, 40, 24);
    outer->addWidget(frame, 0, Qt::AlignCenter);

    const ThemeData &theme = AppTheme::current();
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(title, frame);
        heading->setObjectName(QStringLiteral("title"));
        heading->setAlignment(Qt::AlignCenter);
        heading->setWordWrap(true);
        heading->setContentsMargins(24, 24, 24, 0);
        theme.titleLarge().applyTo(heading);
        column->addWidget(heading);
    }
    auto *text = new QLabel(message, frame);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setContentsMargins(24, title.isEmpty() ? 24 : 20, 24, 0);
    AppTextStyle::normalRegular().withColor(theme.textColor).applyTo(text);
    // As wide as the message on one line, at least 300 w, and no wider than
    // the window leaves: a wrapped label would otherwise settle on a narrow
    // column and break short messages.
    const int oneLine = text->fontMetrics().horizontalAdvance(message) + 48 + 2;
    const int widest = MainWindow::primary()->width() - 80;
    text->setMinimumWidth(qMax(qRound(ScreenUnits::w(300)), qMin(oneLine, widest)));
    column->addWidget(text);
    column->addSpacing(16);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    QPushButton *ok =
        primaryButton(Texts::lookup(QStringLiteral("ok")), ScreenUnits::w(260), frame);
    ok->setObjectName(QStringLiteral("confirm"));
    buttons->addWidget(ok);
    buttons->addStretch();
    column->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, entry, [entry] { entry->finish(); });

    co_await awaitFinished(overlays->open(entry));
}
