#pragma once

#include "data/business/sales_order_dto.h"

#include <QList>
#include <QWidget>

class AppButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The serial or batch numbers of one line, edited on a copy: the caller's
// list changes only on "ok". Closes with true for "ok", false for "cancel".
class SerialNoInputWidget : public QWidget {
    Q_OBJECT
public:
    // serialList is the caller's; it must outlive the dialog.
    SerialNoInputWidget(qint64 trackingType, QList<SalesSerialSubDTO> &serialList, QWidget *parent = nullptr);

    QLineEdit *entry() const { return m_entry; }
    const QList<SalesSerialSubDTO> &working() const { return m_working; }
    QLabel *count() const { return m_count; }
    // The shown rows, newest first.
    QList<QWidget *> rows() const { return m_rows; }

    // Enter or the plus button: the trimmed text as an entry.
    void addEntry();

    // The whole quantity text read: empty gives 1, unreadable leaves it unset.
    static std::optional<JsonNumber> quantityOf(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showEntries();
    void focusEntry();

    qint64 m_trackingType;
    QList<SalesSerialSubDTO> &m_serialList;
    QList<SalesSerialSubDTO> m_working;
    QLineEdit *m_entry;
    QLabel *m_count;
    QVBoxLayout *m_rowsBox;
    QList<QWidget *> m_rows;
};
