/*
 * Builds the product panel: picture and names, stock figures, and a table of unit prices that can
 * turn into inputs. Notifiers on the controller's state drive it: new details refill the labels,
 * and changed details, prices or editing mode rebuild the table. While editing, each price cell
 * holds an open input that writes its text through setPrice, and the buttons only call the
 * controller, whose state change then redraws the panel. Pictures load in a coroutine that checks,
 * once finished, whether its card still wants them.
 */
#include "product_simple_widget.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/text_lines.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/product/productinfo/productinfo_controller.h"
#include "modules/product/productinfo/widgets/product_icons.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "services/network_image/network_image_ssl.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QScroller>
#include <QTableView>
#include <QVBoxLayout>

namespace {
namespace product_simple_widget {

constexpr int gap = 16;
constexpr int nameWidth = 166;

// Wraps its text into at most maxLines lines at the width it is given, the
// last one cut short with dots.
class LinesLabel : public QLabel {
public:
    explicit LinesLabel(int maxLines) : m_maxLines(maxLines) { setWordWrap(true); }

    void setFullText(const QString &text)
    {
        m_full = text;
        fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    // Cuts from the full text and not from the shown one, so a label that gets wider regains words
    // it had dropped. The text is set only when it differs, because setting it asks for a new
    // layout, which can resize the label and lead back here. The width is taken as at least 1,
    // since a label may have none before it is laid out.
    void fit()
    {
        const QString lines = TextLines::cut(m_full, font(), qMax(1, width()), m_maxLines).join(u'\n');
        if (lines != text())
            setText(lines);
    }

    int m_maxLines;
    QString m_full;
};
// A chip is 32 high; this one is drawn at 60%.
constexpr int chipHeight = 19;

// An absent value is shown as 0, for prices and stock figures alike.
QString twoDecimals(const std::optional<double> &value)
{
    return DoubleDisplay::toPrecisionString(value.value_or(0.0));
}

// Expects a price column, 1 or 2; anything but 1 counts as wholesale. It has to agree with
// priceOf(), or an input would show one price and change the other.
ProductInfoController::PriceField fieldOf(int column)
{
    return column == 1 ? ProductInfoController::PriceField::sales : ProductInfoController::PriceField::wholesale;
}

std::optional<double> priceOf(const MaterialUnitPriceBrief &row, int column)
{
    return column == 1 ? row.consultSalePrice : row.wholeSalePrice;
}

// The card and the address are taken by value because both are used after the wait, when the
// caller's own variables may be gone. The address also serves as the ticket: if the card has moved
// on to another one meanwhile, this result is dropped.
QCoro::Task<> loadPicture(QPointer<ProductPictureCard> card, QString address)
{
    const NetworkImageSSL source(address);
    const QImage image = co_await source.load();
    // Gone, or showing another product by now.
    if (!card || card->address() != address)
        co_return;
    if (image.isNull()) {
        card->showNoImage();
        co_return;
    }
    // Filling the card with its rounded corners.
    const QSize size = card->size();
    // Painted at twice the card's size with a ratio of 2: a card of 160 gets 320 pixels a side,
    // while the painter goes on counting to 160.
    QPixmap filled(size * 2);
    filled.setDevicePixelRatio(2);
    filled.fill(Qt::transparent);
    QPainter p(&filled);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 8, 8);
    p.setClipPath(corners);
    // Expanding fills the card and lets the longer side run over, where the clip cuts it. An 800
    // by 400 picture becomes 640 by 320 pixels for a card of 160.
    const QImage scaled = image.scaled(size * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Half the surplus in pixels, halved again for the ratio of 2, hence the division by 4. For
    // 640 by 320 pixels on a card of 160 this is (320 - 640) / 4 = -80 across and 0 down, so 80 is
    // lost on either side and the middle stays.
    const QPointF offset((size.width() * 2 - scaled.width()) / 4.0, (size.height() * 2 - scaled.height()) / 4.0);
    p.drawImage(QRectF(offset, QSizeF(scaled.size()) / 2), scaled);
    // Painting has to end before the pixmap is handed on and shared with the label.
    p.end();
    card->showPicture(filled);
}

// Adds a row with a small round dot and an empty label to the column, and returns the label for
// the caller to fill. The labels start without a parent and get one when the layouts are joined to
// the panel's.
QLabel *dotLine(QVBoxLayout *column, const QColor &colour)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *dot = new QLabel;
    dot->setFixedSize(6, 6);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(colour.name()));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    auto *text = new QLabel;
    AppTextStyle::smallRegular().withColor(colour).applyTo(text);
    row->addWidget(text, 1);
    column->addLayout(row);
    return text;
}

} // namespace product_simple_widget
} // namespace

UnitPriceModel::UnitPriceModel(ProductInfoController *controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{
    m_count = int(m_controller->state.unitPriceList.value().size());
}

// The count is changed only between the two reset calls, so the view never meets a number of rows
// it was not told of. The reset also makes the view drop its open editors, which is why
// showEditing() opens them again afterwards.
void UnitPriceModel::rebuild()
{
    beginResetModel();
    m_count = int(m_controller->state.unitPriceList.value().size());
    endResetModel();
}

int UnitPriceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int UnitPriceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant UnitPriceModel::data(const QModelIndex &index, int role) const
{
    // Cells come from the live list while rowCount() answers the count of the last rebuild. If the
    // list is shorter by now, the extra rows answer empty values.
    const QList<MaterialUnitPriceBrief> rows = m_controller->state.unitPriceList.value();
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const MaterialUnitPriceBrief &row = rows.at(index.row());
    if (index.column() == 0)
        return row.unitName.value_or(QString());
    return product_simple_widget::twoDecimals(product_simple_widget::priceOf(row, index.column()));
}

QVariant UnitPriceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignBottom | (section == 0 ? Qt::AlignLeft : Qt::AlignRight));
    if (role != Qt::DisplayRole)
        return {};
    static const char *const s_titles[] = {"uom", "sales_price", "wholesale_price"};
    QString title = Texts::lookup(s_titles[qBound(0, section, 2)]);
    // On a narrow screen a price title breaks at its last space: "Sales Price" becomes two lines.
    // A title without a space stays whole, and so does the unit column's.
    if (const qsizetype space = title.lastIndexOf(QLatin1Char(' ')); m_wrapTitles && section > 0 && space > 0)
        title[space] = QLatin1Char('\n');
    return title;
}

// Only the two price columns become editable, and only while the state says so. No cell is
// selectable.
Qt::ItemFlags UnitPriceModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (index.column() > 0 && m_controller->state.isEditing.value())
        flags |= Qt::ItemIsEditable;
    return flags;
}

UnitPriceDelegate::UnitPriceDelegate(ProductInfoController *controller, int inputWidth, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
    , m_inputWidth(inputWidth)
{
}

QWidget *UnitPriceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                         const QModelIndex &index) const
{
    auto *edit = new SelectAllLineEdit(parent);
    edit->setObjectName(index.column() == 1 ? QStringLiteral("salesPrice") : QStringLiteral("wholesalePrice"));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Focused by a tap only, so opening the editing selects no price.
    edit->setFocusPolicy(Qt::ClickFocus);
    AppTextStyle::normalRegular().applyTo(edit);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-bottom: 1px solid %2; }")
                            .arg(AppColorStyle::backgroundNormal().name(), AppColorStyle::line().name()));
    // The row's price when the row is built; typing then owns the text.
    edit->setText(index.data(Qt::EditRole).toString());
    // Row and field are fixed for the editor's life. That holds because changed rows go through a
    // rebuild, which replaces the editors.
    const int row = index.row();
    const ProductInfoController::PriceField field = product_simple_widget::fieldOf(index.column());
    QPointer<ProductInfoController> controller(m_controller);
    // textEdited fires for the user's typing only, so filling in the text above does not write the
    // price back. With the editor as context, the connection ends along with it.
    connect(edit, &QLineEdit::textEdited, edit, [controller, row, field](const QString &text) {
        if (controller)
            controller->setPrice(row, field, text);
    });
    return edit;
}

// Left empty so that the view cannot put the model's formatted price over a text still being
// typed.
void UnitPriceDelegate::setEditorData(QWidget *, const QModelIndex &) const {}

// Nothing to hand over at the end: setPrice() has already taken each edit as it was typed.
void UnitPriceDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}

void UnitPriceDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    // The input keeps its width at the cell's right, the gap before it.
    QRect box = option.rect.adjusted(0, 6, 0, -6);
    // The right edge of a QRect lies inside it, hence the + 1. In a cell 136 wide, from 0 to 135,
    // an input of 120 starts at 135 - 120 + 1 = 16, which leaves the gap of 16.
    box.setLeft(box.right() - m_inputWidth + 1);
    editor->setGeometry(box);
}

ProductPictureCard::ProductPictureCard(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("picture"));
    setFixedSize(160, 160);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QLabel#picture { background: %1; border-radius: 8px; }")
                      .arg(AppColorStyle::surface().name()));
    AppTextStyle::smallRegular().withColor(AppColorStyle::hint()).applyTo(this);
    showNoImage();
}

// A label holds either a picture or a text, and setting one clears the other. The text is
// therefore set last here, as the picture is in showPicture().
void ProductPictureCard::showNoImage()
{
    m_hasPicture = false;
    setPixmap(QPixmap());
    setText(Texts::lookup("no_image"));
}

void ProductPictureCard::showPicture(const QPixmap &picture)
{
    m_hasPicture = true;
    setText(QString());
    setPixmap(picture);
}

// The same address again changes nothing, so reloaded details neither flicker nor fetch the
// picture anew. The address is stored before the load starts, because loadPicture() compares
// against it, and the placeholder hides the former product's picture meanwhile. An empty address
// stops at the placeholder.
void ProductPictureCard::showAddress(const QString &address)
{
    if (address == m_address)
        return;
    m_address = address;
    showNoImage();
    if (address.isEmpty())
        return;
    GuardedZone::start(product_simple_widget::loadPicture(QPointer<ProductPictureCard>(this), address));
}

ProductSimpleWidget::ProductSimpleWidget(std::shared_ptr<ProductInfoController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    using namespace product_simple_widget;
    setObjectName(QStringLiteral("productSimple"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 4);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    m_picture = new ProductPictureCard(this);
    top->addWidget(m_picture, 0, Qt::AlignTop);
    top->addSpacing(33);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    m_name = new LinesLabel(3);
    m_name->setObjectName(QStringLiteral("materialName"));
    m_name->setMaximumWidth(nameWidth);
    AppTextStyle::normalMedium().applyTo(m_name);
    names->addWidget(m_name);
    m_code = new QLabel;
    m_code->setObjectName(QStringLiteral("identityCode"));
    AppTextStyle::normalRegular().withColor(AppColorStyle::hint()).applyTo(m_code);
    names->addWidget(m_code);
    m_colour = new QLabel;
    m_colour->setObjectName(QStringLiteral("colour"));
    AppTextStyle::miniRegular().withColor(AppColorStyle::highlight()).applyTo(m_colour);
    m_colour->setFixedHeight(chipHeight);
    m_colour->setStyleSheet(
        QStringLiteral("QLabel { background: transparent; border: 1px solid %1; border-radius: %2px; padding: 0 6px; }")
            .arg(AppColorStyle::highlight().name())
            .arg(chipHeight / 2));
    names->addWidget(m_colour, 0, Qt::AlignLeft);
    m_unit = dotLine(names, AppColorStyle::accentPrimary());
    m_unit->setObjectName(QStringLiteral("defaultUnit"));
    m_tax = dotLine(names, AppColorStyle::accentDanger());
    m_tax->setObjectName(QStringLiteral("taxLine"));
    m_rate = dotLine(names, AppColorStyle::accentDanger());
    m_rate->setObjectName(QStringLiteral("taxRate"));
    names->addStretch(1);
    top->addLayout(names, 1);
    column->addLayout(top);

    column->addSpacing(10);
    column->addWidget(TakingsPageFrame::rule(this));
    column->addSpacing(10);

    struct StockLine {
        ProductIcon icon;
        const char *label;
    };
    // The order is shared with the figures in showDetails(), which fills the labels by position:
    // the third entry here receives the third figure there. A line added or moved has to change in
    // both.
    static const StockLine s_stock[] = {{ProductIcon::inventory, "onHand_qy"},
                                        {ProductIcon::work, "available_qty"},
                                        {ProductIcon::work, "unavailable_qty"},
                                        {ProductIcon::localShipping, "incoming_qty"},
                                        {ProductIcon::trolley, "committed_qty"}};
    const QColor grey = AppColorStyle::hint();
    TextStyle lineStyle = AppTextStyle::smallRegular().withColor(AppColorStyle::onBackground());
    lineStyle.size = 12;
    for (const StockLine &line : s_stock) {
        auto *row = new QHBoxLayout;
        row->setSpacing(3);
        auto *icon = new QLabel;
        icon->setPixmap(productIcon(line.icon, 15, grey).pixmap(15, 15));
        row->addWidget(icon);
        auto *label = new QLabel(Texts::lookup(line.label));
        lineStyle.applyTo(label);
        row->addWidget(label, 1);
        auto *value = new QLabel;
        value->setObjectName(QString::fromLatin1(line.label));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lineStyle.applyTo(value);
        row->addWidget(value);
        m_stock.append(value);
        column->addLayout(row);
        column->addSpacing(5);
    }

    column->addSpacing(5);
    column->addWidget(TakingsPageFrame::rule(this));
    column->addSpacing(10);

    // The permission is read once, as the panel is built. Without it no button exists, and
    // showEditing() has to test m_buttons before touching them.
    if (ProductInfoController::canChangePrice()) {
        m_buttons = new QWidget(this);
        m_buttons->setObjectName(QStringLiteral("priceButtons"));
        auto *row = new QHBoxLayout(m_buttons);
        row->setContentsMargins(0, 0, 0, 8);
        row->setSpacing(8);
        row->addStretch(1);
        ProductInfoController *products = m_controller.get();
        // The text key doubles as the button's object name, so renaming a key also renames the
        // widget.
        const auto button = [&](Buttons kind, const char *text, ProductIcon icon, QColor iconColour,
                                std::function<void()> onPressed) {
            AppButtonSettings settings;
            settings.text = Texts::lookup(text);
            settings.icon = productIcon(icon, 16, iconColour);
            // A finger's width at the least.
            settings.height = 36;
            settings.radius = 8;
            settings.padding = QMargins(12, 0, 12, 0);
            settings.onPressed = std::move(onPressed);
            auto *made = new AppButton(kind, settings, m_buttons);
            made->setObjectName(QString::fromLatin1(text));
            row->addWidget(made);
            return made;
        };
        m_modify = button(Buttons::secondary, "modify", ProductIcon::edit, AppColorStyle::highlight(),
                          [products] { products->startEditing(); });
        m_cancel = button(Buttons::thirdly, "cancel", ProductIcon::cancel, AppColorStyle::onBackground(),
                          [products] { GuardedZone::start(products->cancelEditing()); });
        m_save = button(Buttons::primary, "save", ProductIcon::save, AppColorStyle::onPrimary(),
                        [products] { GuardedZone::start(products->savePriceCommit()); });
        column->addWidget(m_buttons);
    }

    m_fitRows = ScreenUnits::instance()->isMobile();
    // Each price column is the input plus the gap, 112 on a phone and 136 elsewhere. In a panel of
    // 400 with margins of 16, two columns of 136 leave 96 for the unit.
    const int priceWidth = m_fitRows ? 96 : 120;
    m_model = new UnitPriceModel(m_controller.get(), this);
    m_model->setWrapTitles(m_fitRows);
    m_prices = new QTableView(this);
    m_prices->setObjectName(QStringLiteral("priceTable"));
    m_prices->setModel(m_model);
    m_prices->setItemDelegate(new UnitPriceDelegate(m_controller.get(), priceWidth, m_prices));
    m_prices->setShowGrid(false);
    m_prices->verticalHeader()->hide();
    m_prices->verticalHeader()->setDefaultSectionSize(48);
    m_prices->setSelectionMode(QAbstractItemView::NoSelection);
    m_prices->setFocusPolicy(Qt::NoFocus);
    // No click or key opens an editor; showEditing() opens them all at once, so the mode depends
    // on the state alone.
    m_prices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_prices->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_prices->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *header = m_prices->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->resizeSection(1, gap + priceWidth);
    header->resizeSection(2, gap + priceWidth);
    header->setMinimumHeight(32);
    m_prices->setStyleSheet(
        QStringLiteral("QTableView { background: %3; border: none; }"
                       "QTableView::item { padding: 0 8px; }"
                       "QHeaderView { background: %3; }"
                       "QHeaderView::section { color: %1; font-weight: 600; background: %3;"
                       " border: none; border-bottom: 1px solid %2; padding: 0 8px 4px 8px; }")
            .arg(AppColorStyle::highlight().name(), AppColorStyle::line().name(),
                 AppColorStyle::backgroundNormal().name()));
    // On a phone showEditing() makes the table as high as its rows, so it needs no scroll bar of
    // its own.
    if (m_fitRows)
        m_prices->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScroller::grabGesture(m_prices->viewport(), QScroller::LeftMouseButtonGesture);
    column->addWidget(m_prices, 1);

    ProductInfoState &state = m_controller->state;
    // The callbacks use this panel, so their notifiers are kept in a member and the subscriptions
    // last no longer than that. New details also rebuild the table; inputs open at that time are
    // made anew from the rows, which already hold the accepted prices.
    m_notifiers.push_back(state.materialSkuInfo.addNotifier([this] {
        showDetails();
        showEditing();
    }));
    m_notifiers.push_back(state.unitPriceList.addNotifier([this] { showEditing(); }));
    m_notifiers.push_back(state.isEditing.addNotifier([this] { showEditing(); }));
    // The notifiers report later changes only, so what the state holds already is drawn once by
    // hand.
    showDetails();
    showEditing();
}

// Null when the cell has no open editor, as for every cell outside editing. Each rebuild replaces
// the inputs, so the pointer should not be kept across a state change.
QWidget *ProductSimpleWidget::priceInput(int row, int column) const
{
    return m_prices->indexWidget(m_model->index(row, column));
}

// Refills every label from one copy of the details. Absent texts become empty, so nothing of the
// product shown before remains, and the colour chip is hidden because its border would show even
// without a text.
void ProductSimpleWidget::showDetails()
{
    const MaterialSkuInfoDTO sku = m_controller->state.materialSkuInfo.value();
    m_picture->showAddress(sku.imagePathUrl.value_or(QString()));
    // At most three lines in its box, so a long name does not push the figures down.
    static_cast<product_simple_widget::LinesLabel *>(m_name)->setFullText(sku.materialName.value_or(QString()));
    m_code->setText(sku.identityCode.value_or(QString()));
    const QString colour = sku.colorName.value_or(QString());
    m_colour->setText(colour);
    m_colour->setVisible(!colour.isEmpty());
    m_unit->setText(Texts::lookup("default_unit") + QStringLiteral(": ") + sku.hsUnitName.value_or(QString()));
    m_tax->setText(m_controller->getIncludeGstTitle());
    m_rate->setText(Texts::lookup("tax_rate") + QStringLiteral(": ") + NumberDisplay::toPercentString(sku.gstRate));
    const std::optional<double> figures[] = {sku.onHandQuantity, sku.availableQuantity, sku.unavailableQuantity,
                                             sku.incomingQuantity, sku.committedQuantity};
    for (int i = 0; i < m_stock.size(); ++i)
        m_stock[i]->setText(product_simple_widget::twoDecimals(figures[i]));
}

// Brings buttons, rows and inputs in line with the state, and can be called repeatedly. The
// rebuild comes first because it clears the old inputs and sets the row count that the height and
// the loop below rely on; outside editing the work ends there.
void ProductSimpleWidget::showEditing()
{
    const bool editing = m_controller->state.isEditing.value();
    if (m_buttons) {
        m_modify->setVisible(!editing);
        m_cancel->setVisible(editing);
        m_save->setVisible(editing);
    }
    m_model->rebuild();
    if (m_fitRows)
        m_prices->setFixedHeight(m_prices->horizontalHeader()->sizeHint().height() + 48 * m_model->rowCount() + 2);
    if (!editing)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (int column = 1; column <= 2; ++column) {
            const QModelIndex index = m_model->index(row, column);
            m_prices->openPersistentEditor(index);
            // The view selects a new line editor's whole text, so every
            // price would look chosen; only a tap chooses one.
            if (auto *edit = qobject_cast<QLineEdit *>(m_prices->indexWidget(index)))
                edit->deselect();
        }
}
