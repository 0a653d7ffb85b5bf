#include "text_input_form.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "core/responsive.h"

#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TextInputForm::TextInputForm(const QString &title, const QString &initialText, QWidget *parent)
    : QWidget(parent)
    , m_initialText(initialText)
{
    setObjectName(QStringLiteral("textInputForm"));
    const QSize window = ScreenUnits::instance()->windowSize();
    const bool mobile = Responsive::isMobile(window);
    if (mobile)
        setMinimumWidth(qMax(0, window.width() - 80));
    else
        setFixedWidth(qRound(ScreenUnits::w(380)));
    const int gap = mobile ? 10 : qRound(ScreenUnits::h(16));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    AppTextStyle::h2().withColor(AppTheme::current().textColor).applyTo(heading);
    column->addWidget(heading);
    // The divider's 16 h is its room; the line sits in its middle.
    auto *divider = new QWidget(this);
    divider->setFixedHeight(qRound(ScreenUnits::h(16)));
    auto *dividerColumn = new QVBoxLayout(divider);
    dividerColumn->setContentsMargins(0, 0, 0, 0);
    auto *line = new QWidget(divider);
    line->setObjectName(QStringLiteral("dividerLine"));
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(
        QStringLiteral("#dividerLine { background-color: %1; }").arg(cssColour(AppColorStyle::line())));
    dividerColumn->addWidget(line, 0, Qt::AlignVCenter);
    column->addWidget(divider);
    column->addSpacing(gap);

    m_edit = new QLineEdit(initialText, this);
    m_edit->setObjectName(QStringLiteral("text"));
    TextStyle style = AppTextStyle::normalRegular().withColor(AppTheme::current().textColor);
    if (mobile) {
        m_edit->setFixedHeight(48);
        m_edit->setStyleSheet(QStringLiteral("QLineEdit#text { padding: 0 10px; %1 }").arg(style.css()));
    } else {
        // Grey 400 at rest, the primary colour with the focus.
        m_edit->setFixedHeight(qMax(48, qRound(ScreenUnits::h(52))));
        m_edit->setStyleSheet(QStringLiteral("QLineEdit#text { border: 1px solid #BDBDBD; border-radius: 11px; "
                                             "padding: 0 12px; background: transparent; %1 }"
                                             "QLineEdit#text:focus { border-color: %2; }")
                                  .arg(style.css(), cssColour(AppColorStyle::primary())));
    }
    column->addWidget(m_edit);
    column->addSpacing(gap);

    const qreal width = mobile ? 100 : ScreenUnits::w(120);
    AppButtonSettings cancel;
    cancel.text = Texts::lookup(QStringLiteral("cancel"));
    cancel.width = width;
    cancel.backgroundColor = Qt::white;
    cancel.onPressed = [this] { DialogHandle::of(this).close(m_initialText); };
    auto *cancelButton = new AppButton(Buttons::secondary, cancel, this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    AppButtonSettings ok;
    ok.text = Texts::lookup(QStringLiteral("ok"));
    ok.width = width;
    ok.onPressed = [this] { DialogHandle::of(this).close(m_edit->text()); };
    auto *okButton = new AppButton(Buttons::primary, ok, this);
    okButton->setObjectName(QStringLiteral("ok"));
    auto *row = new QHBoxLayout;
    row->setSpacing(qRound(ScreenUnits::w(8)));
    row->addStretch();
    row->addWidget(cancelButton);
    row->addWidget(okButton);
    if (mobile)
        row->addStretch();
    column->addLayout(row);
}
