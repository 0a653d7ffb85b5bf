/*
 * Builds a small dialog around one text field, with separate measures for mobile and desktop. The
 * "ok" button and the Enter key both end in submit(), the cross and the "cancel" button both in
 * cancel(), so each outcome has a single exit. The field's shared stylesheet comes from a free
 * function that other forms can call too.
 */
#include "text_input_widget.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The white flag sets the normal background only; the read-only rule is more specific and keeps
// its grey background and text for either value.
void textFieldInputDecoration(QLineEdit *field, bool white)
{
    field->setStyleSheet(QStringLiteral("QLineEdit { padding: 12px; background: %1; border: 1px solid "
                                        "#E2E2E2; border-radius: 8px; color: black; }"
                                        "QLineEdit:read-only { color: #8A8A8A; background: #F4F5F6; }")
                             .arg(white ? QStringLiteral("#FFFFFF") : QStringLiteral("#F4F5F6")));
}

TextInputWidget::TextInputWidget(const QString &title, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(text, this))
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    setObjectName(QStringLiteral("textInputWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(int(ScreenUnits::w(60)), int(ScreenUnits::h(20)), int(ScreenUnits::w(10)), 0);
    auto *titleLabel = new QLabel(title, this);
    AppTextStyle::largeMedium().applyTo(titleLabel);
    header->addWidget(titleLabel, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("close"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setFixedHeight(int(ScreenUnits::h(30)));
    close->setStyleSheet(QStringLiteral("color: #B3B3B3; font-size: 18px;"));
    connect(close, &QToolButton::clicked, this, &TextInputWidget::cancel);
    header->addWidget(close);
    column->addLayout(header);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(int(ScreenUnits::w(35)), 0, int(ScreenUnits::w(35)), 0);
    content->addSpacing(mobile ? 10 : 30);
    m_field->setObjectName(QStringLiteral("pageName"));
    // Mobile sets a height and text margins directly; the desktop field gets its padding from the
    // stylesheet instead.
    if (mobile) {
        m_field->setFixedHeight(48);
        m_field->setTextMargins(10, 0, 10, 0);
    } else {
        textFieldInputDecoration(m_field, true);
    }
    connect(m_field, &QLineEdit::returnPressed, this, &TextInputWidget::submit);
    content->addWidget(m_field);
    content->addSpacing(mobile ? 10 : 50);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(int(ScreenUnits::w(8)));
    const qreal width = mobile ? 120 : ScreenUnits::w(120);
    AppButtonSettings cancelSettings;
    cancelSettings.text = Texts::lookup(QStringLiteral("cancel"));
    cancelSettings.width = width;
    cancelSettings.height = ScreenUnits::h(44);
    cancelSettings.radius = 10;
    cancelSettings.backgroundColor = Qt::white;
    cancelSettings.onPressed = [this] { cancel(); };
    auto *cancelButton = new AppButton(Buttons::secondary, cancelSettings, this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    // Copied so that both buttons keep the same width, height and radius. The text, background and
    // handler must each be replaced afterwards, or "ok" would be white and would cancel.
    AppButtonSettings okSettings = cancelSettings;
    okSettings.text = Texts::lookup(QStringLiteral("ok"));
    okSettings.backgroundColor = QColor();
    okSettings.onPressed = [this] { submit(); };
    auto *okButton = new AppButton(Buttons::primary, okSettings, this);
    okButton->setObjectName(QStringLiteral("ok"));
    if (mobile)
        buttons->addStretch();
    buttons->addWidget(cancelButton);
    // On mobile there are stretches before, between and after the buttons, which centres them; on
    // desktop the one between pushes them to the two edges.
    buttons->addStretch(mobile ? 0 : 1);
    buttons->addWidget(okButton);
    if (mobile)
        buttons->addStretch();
    content->addLayout(buttons);
    content->addSpacing(mobile ? 10 : 15);
    column->addLayout(content);
    // The 70 makes room for the content's two side margins of 35, leaving about 500 scaled units
    // for the field.
    setFixedWidth(int(ScreenUnits::w(500)) + int(ScreenUnits::w(70)));
}

void TextInputWidget::submit()
{
    const QString text = m_field->text();
    // Only a text of length zero is refused; anything else is handed on exactly as typed. The
    // message is started without waiting for it, so submit() returns at once and the field keeps
    // its state.
    if (text.isEmpty()) {
        GuardedZone::start(AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("page_name_no_empty"))));
        return;
    }
    DialogHandle::of(this).close(text);
}

void TextInputWidget::cancel()
{
    // Closing without a value lets the caller tell a cancel from an entered name.
    DialogHandle::of(this).close();
}
