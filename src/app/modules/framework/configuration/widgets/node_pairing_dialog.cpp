/*
 * Lays out a title, a QR code of the export text, the same text as selectable plain text and an
 * "ok" button in one column. show() builds the widget without a parent, hands it to AppDialog and
 * waits; the button ends that wait by closing the dialog's handle.
 */
#include "node_pairing_dialog.h"

#include "core/main_window.h"
#include "core/responsive.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/framework/configuration/widgets/configuration_parts.h"
#include "modules/sale/secondscreen/widgets/scan_code_widget.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

NodePairingDialog::NodePairingDialog(const QString &exportText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("nodePairingDialog"));
    const bool mobile = Responsive::isMobile(MainWindow::primary());
    // The minimum leaves room for the text box below plus the column's side margins of 20 each:
    // 280 + 40 = 320 on mobile, 420 + 40 = 460 otherwise. Change the three together.
    setMinimumWidth(mobile ? 320 : 460);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto *title = new QLabel(Texts::lookup("node_pairing_code"), this);
    AppTextStyle::largeMedium().applyTo(title);
    column->addWidget(title);

    auto *code = new ScanCodeWidget(mobile ? 220 : 260, exportText, this);
    code->setObjectName(QStringLiteral("nodePairingQr"));
    column->addWidget(code, 0, Qt::AlignHCenter);
    // Typed by hand where no camera reads the code: whole, wrapped anywhere, selectable.
    auto *text = new QPlainTextEdit(exportText, this);
    text->setObjectName(QStringLiteral("nodePairingText"));
    text->setReadOnly(true);
    text->setWordWrapMode(QTextOption::WrapAnywhere);
    text->setFrameShape(QFrame::NoFrame);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                            .arg(AppColorStyle::hint().name()));
    AppTextStyle::smallRegular().applyTo(text);
    // The height is measured from the font, so the text style has to be applied first. With a line
    // spacing of 18 it comes to 4 * 18 + 12 = 84 pixels.
    text->setFixedSize(mobile ? 280 : 420, text->fontMetrics().lineSpacing() * 4 + 12);
    column->addWidget(text, 0, Qt::AlignHCenter);

    // The button's callback holds a QPointer, which turns null once the dialog is destroyed, so a
    // late click does nothing.
    QPointer<NodePairingDialog> self(this);
    column->addSpacing(4);
    column->addWidget(ConfigurationParts::footerButton(Buttons::primary, "ok", [self] {
        if (self)
            DialogHandle::of(self).close();
    }, this));
}

QCoro::Task<> NodePairingDialog::show(QString exportText)
{
    auto *dialog = new NodePairingDialog(exportText);
    (void)co_await AppDialog::showSystemDialog(dialog, AppColorStyle::surface());
}
