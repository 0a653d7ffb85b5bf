#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <any>
#include <optional>
#include <utility>

class OverlayEntry;
class OverlayLayer;
class QWidget;

// The choices of a select dialog or sheet, in their order; a null QVariant
// is the null key.
using DialogChoice = std::pair<QVariant, QString>;
using DialogChoices = QList<DialogChoice>;

// How a dialog's content closes its own dialog, whatever is above it.
class DialogHandle {
public:
    DialogHandle() = default;
    // The dialog that holds widget; an empty handle when none does.
    static DialogHandle of(const QWidget *widget);

    bool isOpen() const;
    void close(std::any value = {}) const;

private:
    friend class AppDialog;
    QPointer<OverlayEntry> m_entry;
};

struct ConfirmDialogTexts {
    QString title{};
    // Empty: "yes" and "no".
    QString confirmText{};
    QString cancelText{};
};

struct BottomViewOptions {
    std::optional<QMargins> contentPadding{};
    // Taken over; unset, a check mark that closes the sheet with true.
    QWidget *leftWidget = nullptr;
    bool showCloseButton = true;
    bool showHeader = true;
};

// The dialogs, sheets and toasts over the cashier window. Every operation
// takes the loading overlay down first; none runs a nested event loop.
class AppDialog {
public:
    // The content in the alert frame, without title or buttons; it closes the
    // dialog itself through DialogHandle::of(content), with any value.
    static QCoro::Task<std::any> show(QWidget *content);
    // The same, typed: nothing when closed without a value of that type.
    template<typename Result> static QCoro::Task<std::optional<Result>> showFor(QWidget *content);

    // Completes when "ok" closes it (at once without a window).
    static QCoro::Task<> showMessageDialog(QString message, QString title = {});
    // True for confirm, false for cancel.
    static QCoro::Task<std::optional<bool>> showConfirmDialog(QString message,
                                                              ConfirmDialogTexts texts = {});
    // The content over the whole window, without a frame; only it closes it.
    static QCoro::Task<std::any> showFullWindow(QWidget *content);
    // The content centred on a panel of the given colour; only it closes it.
    static QCoro::Task<std::any> showSystemDialog(QWidget *content, QColor background);
    // True from the check mark, nothing from the close mark, a tap outside
    // or a drag down.
    static QCoro::Task<std::optional<bool>> showBottomViewDialog(QWidget *content,
                                                                 BottomViewOptions options = {});
    // The chosen key with its label; nothing on a tap outside.
    static QCoro::Task<std::optional<DialogChoice>> showSelectDialog(QString title,
                                                                     DialogChoices choices);
    // The chosen key; nothing when closed or when the chosen key is null.
    static QCoro::Task<std::optional<QVariant>> showBottomSheetDialog(DialogChoices choices,
                                                                      QString title);
    // Completes once the toast is up; unset, the overlay's own duration.
    static QCoro::Task<> showToast(QString message, std::optional<qint64> durationMs = {});

    // The layer the dialogs open on: the primary window's.
    static OverlayLayer *layer();

    // The sheets' rise; tests set it to 0.
    static void setSheetAnimationMs(int ms);
    static int sheetAnimationMs();
};

// The error and warning notices at the top of the window.
class SnackBarTips {
public:
    static void showErrorSnackBar(const QString &message);
    static void showWarningSnackBar(const QString &title, const QString &message);
};

template<typename Result>
QCoro::Task<std::optional<Result>> AppDialog::showFor(QWidget *content)
{
    const std::any value = co_await show(content);
    if (const auto *typed = std::any_cast<Result>(&value))
        co_return *typed;
    co_return std::nullopt;
}
