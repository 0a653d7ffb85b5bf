#pragma once

#include <QAbstractTableModel>
#include <QLabel>
#include <QPropertyNotifier>
#include <QStyledItemDelegate>
#include <QWidget>

#include <list>
#include <memory>

class AppButton;
class ProductInfoController;
class QTableView;
class QVBoxLayout;

// The unit rows with their sales and wholesale prices; the price cells are
// edited in place while the controller is editing.
class UnitPriceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit UnitPriceModel(ProductInfoController *controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Rebuilt from the rows: their texts are set again.
    void rebuild();
    // Price titles on two lines, for narrow columns.
    void setWrapTitles(bool wrap) { m_wrapTitles = wrap; }

private:
    ProductInfoController *m_controller;
    int m_count = 0;
    bool m_wrapTitles = false;
};

// A price cell's input: right-aligned, its whole text selected on a tap,
// each change written into the row.
class UnitPriceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    UnitPriceDelegate(ProductInfoController *controller, int inputWidth, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    ProductInfoController *m_controller;
    int m_inputWidth;
};

// The picture card: the image at an http or https address, filling the
// card, else "no_image".
class ProductPictureCard : public QLabel {
    Q_OBJECT
public:
    explicit ProductPictureCard(QWidget *parent = nullptr);
    // Loads the address unless it is the one shown already.
    void showAddress(const QString &address);
    void showPicture(const QPixmap &picture);
    void showNoImage();
    bool hasPicture() const { return m_hasPicture; }
    const QString &address() const { return m_address; }

private:
    QString m_address;
    bool m_hasPicture = false;
};

// The product panel: picture, names, unit and tax lines, stock figures, the
// editing buttons and the unit price table.
class ProductSimpleWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProductSimpleWidget(std::shared_ptr<ProductInfoController> controller, QWidget *parent = nullptr);

    ProductPictureCard *picture() const { return m_picture; }
    QTableView *priceTable() const { return m_prices; }
    UnitPriceModel *priceModel() const { return m_model; }
    // The input of a price cell while editing, else null.
    QWidget *priceInput(int row, int column) const;
    QWidget *buttonRow() const { return m_buttons; }

private:
    void showDetails();
    void showEditing();

    std::shared_ptr<ProductInfoController> m_controller;
    ProductPictureCard *m_picture = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_code = nullptr;
    QLabel *m_colour = nullptr;
    QLabel *m_unit = nullptr;
    QLabel *m_tax = nullptr;
    QLabel *m_rate = nullptr;
    QList<QLabel *> m_stock;
    QWidget *m_buttons = nullptr;
    AppButton *m_modify = nullptr;
    AppButton *m_cancel = nullptr;
    AppButton *m_save = nullptr;
    QTableView *m_prices = nullptr;
    UnitPriceModel *m_model = nullptr;
    // On a phone the page scrolls: the table is as high as its rows.
    bool m_fitRows = false;
    std::list<QPropertyNotifier> m_notifiers;
};
