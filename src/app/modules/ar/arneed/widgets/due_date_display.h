#pragma once

#include "core/theme/app_styles.h"

#include <QDate>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <optional>

// How a bill's due day reads beside today, and in which colour.
struct DueText {
    enum class Tone { normal, overdue, dueToday };
    QString text;
    Tone tone = Tone::normal;
    bool operator==(const DueText &) const = default;
};

namespace DueRules {
// The due date, or the bill date without one; empty without both. An
// unreadable text is shown after "due" as it stands.
DueText dueDate(const std::optional<QString> &billDate, const std::optional<QString> &dueDate, bool paid,
                QDate today);
// "due" and what is still owed, coloured by the same day difference; an
// unreadable date shows the balance uncoloured.
DueText dueAmount(const std::optional<QString> &billDate, const std::optional<QString> &dueDate, bool paid,
                  std::optional<double> balance, QDate today);
QColor colourOf(DueText::Tone tone, const QColor &normal);
} // namespace DueRules

// The due line of a bill, in the given style.
class DueDateDisplay : public QLabel {
public:
    DueDateDisplay(const std::optional<QString> &billDate, const std::optional<QString> &dueDate, bool paid,
                   const TextStyle &style, QWidget *parent = nullptr);
};

// The amount still due of a credit note, in the given style.
class DueAmountDisplay : public QLabel {
public:
    DueAmountDisplay(const std::optional<QString> &billDate, const std::optional<QString> &dueDate, bool paid,
                     const TextStyle &style, std::optional<double> balance, QWidget *parent = nullptr);
};

// A small round mark: grey when settled, red while open.
class InvoiceBadge : public QWidget {
public:
    explicit InvoiceBadge(bool paid, QWidget *parent = nullptr);
    bool isPaid() const { return m_paid; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_paid;
};
