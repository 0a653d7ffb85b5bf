#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

// The small drawings of the report: the cards' badges and trends, refresh.
enum class ReportGlyphKind { money, bookmark, heartMonitor, arrowUp, arrowDown, dash, refresh };

class ReportGlyph : public QWidget {
    Q_OBJECT
public:
    ReportGlyph(ReportGlyphKind kind, QColor colour, int size, QWidget *parent = nullptr);

    void setGlyph(ReportGlyphKind kind, QColor colour);
    ReportGlyphKind kind() const { return m_kind; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReportGlyphKind m_kind;
    QColor m_colour;
};

// One of the three figures over the report: a badge, the change against the
// period before, the value and its caption.
class SummaryCard : public QWidget {
    Q_OBJECT
public:
    SummaryCard(ReportGlyphKind icon, QColor iconColour, QString title, QWidget *parent = nullptr);

    void setFigures(const QString &value, std::optional<double> percent);

    QLabel *percentLabel() const { return m_percent; }
    QLabel *valueLabel() const { return m_value; }
    QLabel *titleLabel() const { return m_title; }
    ReportGlyph *trend() const { return m_trend; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_percent;
    QLabel *m_value;
    QLabel *m_title;
    ReportGlyph *m_trend;
};
