#pragma once

#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QListView;
class QAbstractItemModel;

// The roles an index list reads from its model: each row's one-character
// tag and whether the row heads its group.
namespace IndexListRoles {
constexpr int tag = Qt::UserRole + 100;
constexpr int sectionHeader = Qt::UserRole + 101;
} // namespace IndexListRoles

// Paints a row's group header (its tag between thin lines) above the row;
// a subclass paints the row itself below it.
class IndexSectionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int headerHeight = 40;

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    virtual int rowHeight(const QModelIndex &index) const = 0;
    virtual void paintRow(QPainter *painter, const QRect &row, const QModelIndex &index) const = 0;
    // The row's own part of the item, below its header.
    static QRect rowRect(const QRect &item, const QModelIndex &index);
};

// The bar of letters at an index list's edge: a touch or a drag names the
// letter under the finger; the current group's letter is marked.
class IndexBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barWidth = 30;

    IndexBar(QStringList letters, int letterHeight, QWidget *parent = nullptr);

    void setCurrent(const QString &letter);
    QString current() const { return m_current; }
    const QStringList &letters() const { return m_letters; }
    // The letter at a height of the bar; empty outside the letters.
    QString letterAt(int y) const;
    QSize sizeHint() const override;

signals:
    void touched(const QString &letter);
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int top() const;
    void touch(int y);

    QStringList m_letters;
    int m_letterHeight;
    QString m_current;
};

// An alphabetical list: rows with group headers, scrolled by the finger
// with a bounce, and the letter bar ("★", "A" to "Z", "#") that jumps to a
// group and shows its letter large in the middle while it is touched.
class IndexListView : public QWidget {
    Q_OBJECT
public:
    static QStringList indexLetters();

    explicit IndexListView(bool mobile, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    IndexBar *bar() const { return m_bar; }
    QLabel *hint() const { return m_hint; }
    void setModel(QAbstractItemModel *model);
    void setDelegate(IndexSectionDelegate *delegate);
    // Scrolls to the first row of the tag; false when none has it.
    bool scrollToTag(const QString &tag);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showHint(const QString &letter);
    void followScroll();
    void placeHint();

    QListView *m_list = nullptr;
    IndexBar *m_bar = nullptr;
    QLabel *m_hint = nullptr;
    bool m_touching = false;
};
