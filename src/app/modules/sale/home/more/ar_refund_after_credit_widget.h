#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/enums/app_enums.h"
#include "services/print/model/ticket_printer.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppButton;
class ArRefundAfterCreditSource;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One open invoice of the offset list: tick box, sale and bill number, what
// is owed and what the credit takes of it.
class DebitRowWidget : public QAbstractButton {
    Q_OBJECT
public:
    explicit DebitRowWidget(QWidget *parent = nullptr);
    void bind(QString saleCode, QString billCode, double owed, double taken, bool ticked);
    bool isTicked() const { return m_ticked; }
    double taken() const { return m_taken; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_saleCode;
    QString m_billCode;
    double m_owed = 0;
    double m_taken = 0;
    bool m_ticked = false;
};

// The dialog that spends a credit note on open invoices: the note on the
// left, the invoices to tick on the right, and the note's documents. It
// reads and toggles through its source, so other screens feed it their own.
class ArRefundAfterCreditWidget : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<QCoro::Task<>(PrintContentTypes, std::optional<TicketPrinter>)> printBuz;
        std::function<QCoro::Task<>(bool printLayout)> share;
        std::function<QCoro::Task<>(std::optional<QString>)> sendEmail;
        // The failure's text, or empty.
        std::function<QCoro::Task<QString>(ArNeedBillDTO)> toNeedClosePage;
    };

    ArRefundAfterCreditWidget(ArRefundAfterCreditSource &source, ArNeedBillDTO creditNote, QString email,
                              Actions actions, QWidget *parent = nullptr);

    // Opens the dialog and completes once "close" has closed it.
    static QCoro::Task<> show(ArRefundAfterCreditSource &source, ArNeedBillDTO creditNote, QString email,
                              Actions actions);

    QList<DebitRowWidget *> rows() const { return m_rows; }
    QLabel *credited() const { return m_credited; }
    AppButton *okButton() const { return m_ok; }
    AppButton *closeButton() const { return m_close; }
    PullToRefresh *pull() const { return m_pull; }
    QScrollArea *list() const { return m_list; }

    // Redraws the rows and the credited total from the source.
    void refresh();
    // "ok": nothing without a ticked row, else the question and the offset.
    QCoro::Task<> confirmOffset();
    // "close": asks first when the source wants it.
    QCoro::Task<> closeDialog();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildNotePane();
    QWidget *buildDebitPane();
    QWidget *buildFooter();
    QCoro::Task<> reload();
    QCoro::Task<> openClosePage();
    void fitWidth();

    ArRefundAfterCreditSource &m_source;
    ArNeedBillDTO m_creditNote;
    QString m_email;
    Actions m_actions;
    QList<DebitRowWidget *> m_rows;
    QWidget *m_rowBox = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    QScrollArea *m_list = nullptr;
    PullToRefresh *m_pull = nullptr;
    QLabel *m_credited = nullptr;
    AppButton *m_ok = nullptr;
    AppButton *m_close = nullptr;
    bool m_busy = false;
    bool m_mobile = false;
};
