#include "cash_declaration_parts.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "utils/text_tables.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
namespace cash_declaration_parts {

// As tall as the body at the dialog's width, so that the dialog layer gives
// it that height when the window has it and less when it has not.
class BodyScroll : public QScrollArea {
public:
    BodyScroll(int width, QWidget *parent)
        : QScrollArea(parent)
        , m_width(width)
    {
    }
    QSize sizeHint() const override
    {
        const QWidget *body = widget();
        // The larger of the two: the height for the width leaves out what a
        // box's minimum keeps, the plain hint a title that wraps at this width.
        return {m_width, qMax(body->heightForWidth(m_width), body->sizeHint().height())};
    }
    QSize minimumSizeHint() const override { return {m_width, qMin(sizeHint().height(), 160)}; }

protected:
    // The body's hints settle once it is styled and shown: the dialog asks
    // again then (the scroll area itself only redraws its bars).
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int m_width;
};

} // namespace cash_declaration_parts
} // namespace

namespace CashDeclarationParts {

QFrame *line(QWidget *parent, bool vertical)
{
    auto *rule = new QFrame(parent);
    // A filled strip: a drawn VLine keeps to one text line's height.
    if (vertical) {
        rule->setFixedWidth(1);
        rule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        rule->setFixedHeight(1);
        rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, AppColorStyle::line());
    rule->setPalette(palette);
    return rule;
}

AppButton *button(Buttons kind, const char *key, std::function<void()> onPressed, QWidget *parent)
{
    AppButtonSettings settings;
    settings.text = Texts::lookup(QString::fromLatin1(key));
    settings.padding = QMargins(20, 0, 20, 0);
    settings.onPressed = std::move(onPressed);
    auto *made = new AppButton(kind, settings, parent);
    made->setObjectName(QString::fromLatin1(key));
    return made;
}

QHBoxLayout *buttonRow(std::initializer_list<AppButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch();
    for (AppButton *each : buttons)
        row->addWidget(each);
    return row;
}

DialogFrame dialogFrame(QWidget *dialog, qreal designWidth, int spacing)
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    // The dialog layer keeps 40 on either side of its dialogs.
    const int window = ScreenUnits::instance()->windowSize().width();
    const int width = qMin(qRound(ScreenUnits::w(designWidth)), window - 80);
    const int side = mobile ? 14 : 20;
    dialog->setFixedWidth(width);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 16);
    outer->setSpacing(12);
    auto *scroll = new cash_declaration_parts::BodyScroll(width, dialog);
    scroll->setObjectName(QStringLiteral("dialogBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(side, 20, side, 0);
    body->setSpacing(spacing);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    return {body, outer, width - 2 * side};
}

void addButtons(const DialogFrame &frame, std::initializer_list<AppButton *> buttons)
{
    int wanted = 12 * (int(buttons.size()) - 1);
    for (AppButton *each : buttons)
        wanted += each->sizeHint().width();
    if (!ScreenUnits::instance()->isMobile() || wanted <= frame.innerWidth) {
        QHBoxLayout *row = buttonRow(buttons);
        const QMargins body = frame.body->contentsMargins();
        row->setContentsMargins(body.left(), 0, body.right(), 0);
        frame.outer->addLayout(row);
        return;
    }
    auto *column = new QVBoxLayout;
    const QMargins body = frame.body->contentsMargins();
    column->setContentsMargins(body.left(), 0, body.right(), 0);
    column->setSpacing(8);
    for (AppButton *each : buttons) {
        each->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(each);
    }
    frame.outer->addLayout(column);
}

QLabel *valueRow(QBoxLayout *column, const QString &caption, const char *name, QWidget *parent,
                 const QColor &captionColour)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(caption, parent);
    TextStyle style = AppTextStyle::normalRegular();
    if (captionColour.isValid())
        style = style.withColor(captionColour);
    style.applyTo(label);
    auto *value = new QLabel(parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    style.applyTo(value);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(value);
    column->addLayout(row);
    return value;
}

} // namespace CashDeclarationParts
