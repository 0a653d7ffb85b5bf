#pragma once

#include "dataservices/model/material_attach.h"
#include "dataservices/model/material_choose_info_dto.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

class PaymentCard;
class QListWidget;
class TileFlowLayout;

// The variant the cashier's picks name: one tile per valid variant, or one
// chosen level per attribute category.
class VariantChoice {
public:
    // attributeMode: the account's attribute selector is on. A product
    // without an attribute list is offered by its variants instead.
    VariantChoice(const MaterialAttach &attach, bool attributeMode);

    bool attributeMode() const { return m_attributeMode; }
    const QList<MaterialBrief> &variants() const { return m_variants; }
    const QList<MaterialInfoAttributes> &categories() const { return m_categories; }
    // Unset while no valid variant has every chosen level.
    const std::optional<MaterialBrief> &selected() const { return m_selected; }
    QString chosenLevel(const QString &categoryCode) const { return m_chosen.value(categoryCode); }

    void selectVariant(int index);
    void chooseLevel(const QString &categoryCode, const QString &attributeCode);
    // The first valid variant carrying every chosen level; only the level's
    // code is compared, not its category.
    void resetSelectedVariable();

private:
    bool m_attributeMode = false;
    QList<MaterialBrief> m_variants;
    QList<MaterialInfoAttributes> m_categories;
    QMap<QString, QString> m_chosen;
    std::optional<MaterialBrief> m_selected;
};

// "select_unit": one tile per unit; closes with the chosen MaterialUnitBrief.
class ProductUnitsSelector : public QWidget {
    Q_OBJECT
public:
    ProductUnitsSelector(const MaterialAttach &attach, const QString &description, QWidget *parent = nullptr);

    const std::optional<MaterialUnitBrief> &selected() const { return m_selected; }
    QList<PaymentCard *> tiles() const { return m_tiles; }

private:
    void select(int index);
    void confirm();

    QList<MaterialUnitBrief> m_units;
    std::optional<MaterialUnitBrief> m_selected;
    QList<PaymentCard *> m_tiles;
};

// "variables": the variants as tiles, or the attribute levels by category;
// closes with the chosen MaterialBrief.
class ProductVariablesSelector : public QWidget {
    Q_OBJECT
public:
    ProductVariablesSelector(const MaterialAttach &attach, const QString &description, bool attributeMode,
                             QWidget *parent = nullptr);

    const VariantChoice &choice() const { return m_choice; }
    // The tiles as drawn now, in order: variants, or levels category by category.
    QList<PaymentCard *> tiles() const;

private:
    void rebuild();
    void rebuildLater();
    void confirm();

    VariantChoice m_choice;
    QWidget *m_body;
};

// "product_select": the rows several barcode matches gave; closes with the
// chosen MaterialChooseInfoDTO.
class ProductItemSelector : public QWidget {
    Q_OBJECT
public:
    ProductItemSelector(QList<MaterialChooseInfoDTO> rows, int descriptionIndex, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    int selectedRow() const { return m_selected; }

private:
    void confirm();

    QList<MaterialChooseInfoDTO> m_rows;
    QListWidget *m_list;
    int m_selected = -1;
};
