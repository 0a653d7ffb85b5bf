#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right and wraps them into rows, as the
// selection dialogs' tiles need; Qt has no such layout.
class TileFlowLayout : public QLayout {
public:
    explicit TileFlowLayout(QWidget *parent = nullptr, int spacing = 8);
    ~TileFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // Removes and deletes every item and its widget.
    void clearTiles();

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_gap;
};
