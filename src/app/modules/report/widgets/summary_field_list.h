#pragma once

#include <QList>
#include <QPropertyNotifier>
#include <QWidget>

#include <memory>

class QLabel;
class ReportController;

// The summary's rows, label left and value right, one per rule of the
// screen's table; a row shown only when not zero hides at zero.
class SummaryFieldList : public QWidget {
    Q_OBJECT
public:
    explicit SummaryFieldList(std::shared_ptr<ReportController> controller, QWidget *parent = nullptr);

    struct Line {
        QWidget *row = nullptr;
        QLabel *label = nullptr;
        QLabel *value = nullptr;
    };
    const QList<Line> &lines() const { return m_lines; }
    // The shown rows' label and value texts, dividers left out.
    QList<std::pair<QString, QString>> shownTexts() const;

    void refresh();

private:
    std::shared_ptr<ReportController> m_controller;
    QList<Line> m_lines;
    QPropertyNotifier m_summary;
};
