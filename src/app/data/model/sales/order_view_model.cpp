/*
 * Holds the order being entered and derives its totals from its lines. A change to a line runs
 * calcPriceAndAmount for that line and then calcOrderingSummaryInfo, which shares promotion
 * rewards and the order discount over the lines without voidFlag before it sums them. The sharing
 * writes shared discounts and tax back into the lines, so the order of these steps decides the tax
 * total. The selected index counts non-void lines only, not places in orderItemList.
 * buildSalesOrderMainDTO copies the lines as the last calculation left them and sums them without
 * sharing again.
 */
#include "order_view_model.h"

#include "config/config_x_service.h"
#include "data/model/sales/amount_sharing.h"
#include "data/model/sales/order_line_log.h"
#include "dataservices/customer_data_service.h"
#include "common/clock.h"
#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "config/infrastructure_options.h"
#include "startup/infra_global.h"
#include "utils/time/time_text.h"
#include "utils/number_extensions.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

Decimal decimalOf(const std::optional<JsonNumber> &value)
{
    return BrannixNum::toDigitDecimal(JsonNumbers::orZero(value));
}

double roundedOf(const Decimal &value, int places)
{
    return value.rounded(places).toDouble();
}

// Computed in binary on purpose: the tax factor is taken as the rate's double.
double gstFactor(const SalesOrderItemDTO &line)
{
    // A rate of 10 gives 1.1; a line without a rate gives 1, which makes its tax 0.
    return JsonNumbers::orZero(line.gstRate) / 100 + 1;
}

// The tax contained in what the line still costs.
double gstOf(const Decimal &remaining, const SalesOrderItemDTO &line)
{
    // The amount includes tax, so it is divided by the factor first: 110 at a rate of 10 has a net
    // of 100 and a tax of 10.
    const double net = remaining.toDouble() / gstFactor(line);
    return roundedOf(remaining - BrannixNum::toDigitDecimal(net), 2);
}

// The service is a local of the coroutine and the query is taken by value, so both live in the
// coroutine frame until the answer has arrived.
QCoro::Task<ApiResponse<CustomerBrief>> queryStoredCustomer(CustomerUniqueQuery query)
{
    CustomerDataService customers;
    co_return co_await customers.queryUniqueCustomer(std::move(query));
}

} // namespace

QString orderLineJson(const SalesOrderItemDTO &line)
{
    return QString::fromStdString(line.toJson().dump());
}

QString orderLinesJson(const QList<SalesOrderItemDTO> &lines)
{
    Json list = Json::array();
    for (const SalesOrderItemDTO &line : lines)
        list.push_back(line.toJson());
    return QString::fromStdString(list.dump());
}

OrderViewModel::OrderViewModel(CustomerQuery customerQuery, QObject *parent)
    : QObject(parent)
    , m_customerQuery(customerQuery ? std::move(customerQuery) : CustomerQuery(&queryStoredCustomer))
{
    const ConfigXService &config = configXService();
    cusCode = config.defaultCustomerCode;
    cusName = config.defaultCustomerName;
}

void OrderViewModel::setOrderDiscount(double amount)
{
    m_orderDiscount = amount;
    // With a sum of 0 the divisor is 1, which avoids a division by zero. Otherwise 5 on a sum of
    // 40 gives a rate of 12.5. The sum is the one last calculated, and the totals do not follow
    // until calcOrderingSummaryInfo runs.
    const double base = amountOfSum.value() == 0 ? 1 : amountOfSum.value();
    m_orderDiscountRate = QString::number(amount / base * 100, 'f', 2).toDouble();
}

void OrderViewModel::setOrderDiscountRate(double rate)
{
    m_orderDiscountRate = rate;
    // Four decimals are kept, not two, so 10 percent of 33.33 is stored as 3.333 and the discount
    // can carry fractions of a cent.
    m_orderDiscount = QString::number(amountOfSum.value() * rate / 100, 'f', 4).toDouble();
}

QList<OrderLine> OrderViewModel::showOrderItemList() const
{
    QList<OrderLine> visible;
    for (const OrderLine &line : orderItemList) {
        if (!line->voidFlag)
            visible.append(line);
    }
    return visible;
}

int OrderViewModel::countVisibleLines() const
{
    return int(std::count_if(orderItemList.cbegin(), orderItemList.cend(),
                             [](const OrderLine &line) { return !line->voidFlag; }));
}

OrderLine OrderViewModel::getCurrentOrderItem() const
{
    const int index = orderItemSelectedIndex.value();
    const QList<OrderLine> visible = showOrderItemList();
    if (index < 0 || index >= visible.size())
        return nullptr;
    return visible[index];
}

qint64 OrderViewModel::nextLineNumber() const
{
    // Starting from the list size covers lines without a number: three such lines give 4, while
    // three lines with a highest number of 7 give 8. Voided lines count too, so their numbers are
    // not used again.
    qint64 highest = orderItemList.size();
    for (const OrderLine &line : orderItemList)
        highest = std::max(highest, line->orderSubID.value_or(0));
    return highest + 1;
}

QCoro::Task<> OrderViewModel::newOrder()
{
    // The lines go before the wait for the customer query and the other fields after it, so the
    // order is new only once this task has finished.
    clearOrderItems();
    co_await clearCusMessage();
    saleType = 0;
    clientOrderMainID.reset();
    orderCode.reset();
    remark.reset();
    referBillCode.reset();
    referMainCode.reset();
    orderType = 1;
    voucherDiscountOfSum = 0;
    couponId = QString();
    pointOfSum = 0;
    pointEqAmountOfSmum = 0;
    discountOfSum = 0;
    promotionFreeItemToAdd = false;
    // Kept, these would put the last order's rewards on the new lines and
    // make the next sale a credit sale or a refund of another bill.
    rewardResult.reset();
    creditSaleFlag = 0;
    originalEntityCode.reset();
}

void OrderViewModel::clearOrderItems()
{
    orderItemList.clear();
    orderItemSelectedIndex = kNoSelection;
    setOrderDiscount(0);
    setOrderDiscountRate(0);
    promotionDiscount = 0;
    calcOrderingSummaryInfo();
    visibleItemCount = 0;
    reloadVoidItemFrequency();
}

void OrderViewModel::reloadVoidItemFrequency()
{
    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    voidItemFrequency = settings ? settings->voidItemFrequency.value_or(0) : 0;
}

QCoro::Task<> OrderViewModel::setDefaultCustomer()
{
    CustomerUniqueQuery query;
    query.identityCode = QStringLiteral("POS-DEFAULT-USER");
    const ApiResponse<CustomerBrief> answer = co_await m_customerQuery(std::move(query));
    ConfigXService &config = configXService();
    // Only a found customer replaces the defaults in the config. Without data in the answer the
    // ones stored earlier are used below, while priceID falls back to 0.
    if (answer.data) {
        config.defaultCustomerCode = answer.data->cusCode.value_or(QString());
        config.defaultCustomerName =
            answer.data->cusName.value_or(QStringLiteral("Default Customer"));
    }
    cusCode = config.defaultCustomerCode;
    cusName = config.defaultCustomerName;
    isDefaultCustomer = true;
    memberCode = QString();
    customerId = QStringLiteral("0");
    couponId = QString();
    memberDiscountRate = 0;
    priceID = answer.data ? answer.data->priceID.value_or(0) : 0;
    reloadVoidItemFrequency();
}

QCoro::Task<> OrderViewModel::clearCusMessage()
{
    // This has to come first, since the lines below override part of it: customerId goes from 0 to
    // empty and priceID returns to 0, while code and name of the default customer stay.
    co_await setDefaultCustomer();
    email = QString();
    memberCode = QString();
    customerId = QString();
    couponId = QString();
    priceID = 0;
    memberDiscountRate = 0;
}

void OrderViewModel::afterAddOrderItem()
{
    const int visible = countVisibleLines();
    orderItemSelectedIndex = visible - 1;
    visibleItemCount = visible;
    calcOrderingSummaryInfo();
}

void OrderViewModel::refreshOrderItemListUI()
{
    int index = orderItemSelectedIndex.value();
    if (index == kNoSelection)
        index = countVisibleLines() - 1;
    // Through 9999, so the list redraws even when the selection stays.
    orderItemSelectedIndex = kNoSelection;
    orderItemSelectedIndex = index;
}

void OrderViewModel::changeOrderItem(const OrderLine &line, ChangeOrderTypeEnum kind,
                                     LineChange change)
{
    // Values go in before the calculation, and kind decides which survive: a given billAmount
    // lasts only for pricing and discountRate, since the other kinds work it out again from
    // quantity and billPrice.
    if (change.qty)
        line->setQuantity(change.qty);
    if (change.billPrice)
        line->billPrice = NumberRounding::toPrice(change.billPrice);
    if (change.billAmount)
        line->billAmount = NumberRounding::toMoney(change.billAmount);
    // A rate outside 0 to 100 is dropped without notice and the old one stays; the other changes
    // still apply.
    if (change.deductRate && NumberCompare::greaterThanOrEqualTo(change.deductRate, 0.0)
        && NumberCompare::lessThanOrEqualTo(change.deductRate, 100.0))
        line->deductRate = *change.deductRate;
    calcPriceAndAmount(*line, kind);
    calcOrderingSummaryInfo();
    refreshOrderItemListUI();
}

bool OrderViewModel::removeOrderItem(const OrderLine &line, bool isRemove)
{
    // Lines are compared as shared pointers, so an equal copy of a line is not found. The selected
    // index is left alone here, unlike in removeCurrentOrderItem.
    const qsizetype position = orderItemList.indexOf(line);
    if (!line || position < 0)
        return false;
    logOrderLine(QStringLiteral("=======removeOrderItem======= "), *line,
                 QStringLiteral(" =========isRemove:")
                     + (isRemove ? QStringLiteral("true") : QStringLiteral("false")));
    if (isRemove) {
        orderItemList.removeAt(position);
    } else {
        // The number is fetched before the copy joins the list. The original stays, and its flag
        // is set before the conversion so that convertCopyVoidItemDTO reads a line already voided.
        const qint64 rowNumber = nextLineNumber();
        line->voidFlag = true;
        auto copy = std::make_shared<SalesOrderItemDTO>(SalesOrderItemDTO::convertCopyVoidItemDTO(*line));
        copy->orderSubID = rowNumber;
        copy->sourceQuantity = 0.0;
        orderItemList.append(copy);
    }
    visibleItemCount = countVisibleLines();
    calcOrderingSummaryInfo();
    return true;
}

void OrderViewModel::removeCurrentOrderItem()
{
    const OrderLine line = getCurrentOrderItem();
    if (!line)
        return;
    logOrderLine(QStringLiteral("=======removeCurrentOrderItem======= "), *line);
    const qint64 rowNumber = nextLineNumber();
    line->voidFlag = true;
    line->voidReason = QStringLiteral("Void Item");
    auto copy = std::make_shared<SalesOrderItemDTO>(SalesOrderItemDTO::convertCopyVoidItemDTO(*line));
    copy->orderSubID = rowNumber;
    calcPriceAndAmount(*copy, ChangeOrderTypeEnum::quantity);
    copy->sourceQuantity = 0.0;
    orderItemList.append(copy);
    const int visible = countVisibleLines();
    orderItemSelectedIndex = visible - 1;
    visibleItemCount = visible;
    calcOrderingSummaryInfo();
}

// Works in a chain in which each amount is rounded before the next one uses it. Quantity 2 at
// billPrice 11.00 with a gstRate of 10 and a deductRate of 10 gives primeAmount 20, billAmount
// 22.00, deductAmount 2.20, fAmount 19.80, gstAmount 1.80 and price 9.90. Shared discounts are not
// looked at, so calcOrderingSummaryInfo has to follow.
void OrderViewModel::calcPriceAndAmount(SalesOrderItemDTO &line, ChangeOrderTypeEnum kind)
{
    const double factor = gstFactor(line);
    const Decimal quantity = decimalOf(line.quantity);
    // For these two kinds billAmount is the input and must not be overwritten; primePrice and
    // primeAmount then keep their earlier values.
    if (kind != ChangeOrderTypeEnum::pricing && kind != ChangeOrderTypeEnum::discountRate) {
        const double primePrice = NumberRounding::toPrice(
            decimalOf(line.billPrice) / BrannixNum::toDigitDecimal(factor));
        line.primePrice = primePrice;
        line.primeAmount = roundedOf(quantity * BrannixNum::toDigitDecimal(primePrice), 2);
        line.billAmount = roundedOf(quantity * decimalOf(line.billPrice), 2);
    }
    const Decimal billAmount = decimalOf(line.billAmount);
    const double deductAmount =
        NumberRounding::toMoney((billAmount * decimalOf(line.deductRate)) / Decimal(qint64(100)));
    line.deductAmount = deductAmount;
    const double fAmount = roundedOf(billAmount - BrannixNum::toDigitDecimal(deductAmount), 2);
    line.fAmount = fAmount;
    const Decimal net = BrannixNum::toDigitDecimal(fAmount);
    line.gstAmount = roundedOf(net - BrannixNum::toDigitDecimal(fAmount / factor), 2);
    const double quantityValue = JsonNumbers::orZero(line.quantity);
    // Price is what one unit costs after the line's own discount; a quantity of zero would divide
    // by zero, so it gives 0.
    line.price = consideredAsZero(quantityValue)
        ? 0.0
        : NumberRounding::toPrice(net / BrannixNum::toDigitDecimal(quantityValue));
}

// Holds back the summary while several lines change. It keeps a reference, so the order must
// outlive the batch, and totals read meanwhile are the old ones, also for the discount setters.
OrderViewModel::SummaryBatch::SummaryBatch(OrderViewModel &order)
    : m_order(order)
{
    ++m_order.m_summaryHeld;
}

OrderViewModel::SummaryBatch::~SummaryBatch()
{
    // The count lets batches nest: only the outermost one calculates, and only if a summary was
    // asked for in the meantime.
    if (--m_order.m_summaryHeld > 0 || !m_order.m_summaryOwed)
        return;
    m_order.m_summaryOwed = false;
    m_order.calcOrderingSummaryInfo();
}

void OrderViewModel::calcOrderingSummaryInfo()
{
    if (m_summaryHeld > 0) {
        m_summaryOwed = true;
        return;
    }
    // Sharing comes before the sums because it rewrites the gstAmount that the loop adds up.
    const QList<LineFigures> figures = shareOnLines();
    Decimal amount;
    Decimal itemDiscount;
    Decimal tax;
    Decimal quantity;
    for (const LineFigures &figure : figures) {
        amount += figure.bill;
        itemDiscount += figure.deduct;
        tax += decimalOf(figure.line->gstAmount);
        quantity += decimalOf(figure.line->quantity);
    }
    // Rewards count through promotionDiscount alone; adding the lines' shared amounts would take
    // them off twice. An amount of 22.00 with 2.20 off lines and 1.00 off the order leaves 18.80.
    const Decimal discount = itemDiscount + BrannixNum::toDigitDecimal(orderDiscount())
        + BrannixNum::toDigitDecimal(promotionDiscount.value());
    amountOfSum = amount.toDouble();
    itemDiscountOfSum = itemDiscount.toDouble();
    discountOfSum = discount.toDouble();
    totalIncludesGstOfSum = tax.toDouble();
    totalOfSum = (amount - discount).toDouble();
    totalQuantityOfSum = quantity.toDouble();
    emit summaryChanged();
}

void OrderViewModel::shareDiscountToItem()
{
    shareOnLines();
}

void OrderViewModel::sharePromotion()
{
    QList<LineFigures> figures = visibleFigures();
    // The shares already on the lines are the starting point, so each call adds the rewards once
    // more: a line with 1.00 and a reward of 2.00 of its own ends at 3.00, after a second call at
    // 5.00. shareOnLines starts from zero instead.
    for (LineFigures &figure : figures)
        figure.shared = decimalOf(figure.line->sharedDiscountAmt);
    sharePromotionOn(figures);
}

QList<OrderViewModel::LineFigures> OrderViewModel::visibleFigures() const
{
    QList<LineFigures> figures;
    figures.reserve(orderItemList.size());
    for (const OrderLine &line : orderItemList) {
        // The raw pointer is borrowed from orderItemList, so figures may be used only while the
        // list still holds the line.
        if (!line->voidFlag)
            figures.append({line.get(), decimalOf(line->billAmount), decimalOf(line->deductAmount), {}, false});
    }
    return figures;
}

QList<OrderViewModel::LineFigures> OrderViewModel::shareOnLines()
{
    QList<LineFigures> figures = visibleFigures();
    if (figures.isEmpty())
        return figures;
    std::vector<char> hadShare(std::size_t(figures.size()), 0);
    for (qsizetype i = 0; i < figures.size(); ++i) {
        SalesOrderItemDTO &line = *figures[i].line;
        hadShare[std::size_t(i)] = !consideredAsZero(JsonNumbers::orZero(line.sharedDiscountAmt));
        line.sharedDiscountAmt = 0.0;
    }
    sharePromotionOn(figures);
    // A line that had a share got its tax from what the share left; with the
    // share gone it owes the tax of its own amount again. A line promoted
    // again has its tax from its new share already.
    for (qsizetype i = 0; i < figures.size(); ++i) {
        const LineFigures &figure = figures[i];
        if (hadShare[std::size_t(i)] && !figure.promoted)
            figure.line->gstAmount = gstOf(figure.bill - figure.deduct, *figure.line);
    }
    if (consideredAsZero(orderDiscount()))
        return figures;
    // Only lines with something left to discount share, weighed by what is
    // left after their promotion shares.
    QList<LineFigures *> sharing;
    QList<Decimal> remaining;
    for (LineFigures &figure : figures) {
        const Decimal left = figure.bill - figure.deduct - figure.shared;
        if (left.sign() > 0) {
            // These pointers aim into figures, which must not grow or shrink until the shares are
            // written back.
            sharing.append(&figure);
            remaining.append(left);
        }
    }
    // What is left serves as weight and as cap, so no line is discounted below zero while the
    // discount fits: 10 over 30 and 10 gives 7.50 and 2.50. If no line has anything left, no share
    // is made, yet the summary still subtracts the discount.
    const QList<Decimal> shares =
        shareMoneyAmount(BrannixNum::toDigitDecimal(orderDiscount()), remaining, remaining);
    const double rate = orderDiscountRate();
    for (qsizetype i = 0; i < sharing.size(); ++i) {
        LineFigures &figure = *sharing[i];
        // The line stores promotion and order share as one sum; its tax comes from what remains
        // after both. 30 less 7.50 at a rate of 10 holds 2.05 of tax.
        figure.shared += shares[i];
        figure.line->sharedDiscountAmt = figure.shared.toDouble();
        figure.line->sharedDiscountRate = rate;
        figure.line->gstAmount = gstOf(remaining[i] - shares[i], *figure.line);
    }
    return figures;
}

void OrderViewModel::sharePromotionOn(QList<LineFigures> &figures)
{
    if (!rewardResult || !rewardResult->rewards || rewardResult->rewards->isEmpty())
        return;
    // Nets before any promotion share, once per line: rewards see the same ones.
    QList<Decimal> lineNets;
    lineNets.reserve(figures.size());
    for (const LineFigures &figure : figures)
        lineNets.append(figure.bill - figure.deduct);
    // The weights the unrounded rule takes (the decimals of the nets'
    // doubles), made once per line at its first reward: rewards over all
    // lines share over the same ones.
    std::vector<std::optional<Decimal>> lineWeights(std::size_t(figures.size()));
    // Each row's first and last figure, chained through nextOfRow in figure
    // order, so that a reward marks its rows by look-up.
    QHash<qint64, std::pair<qsizetype, qsizetype>> figuresOfRow;
    figuresOfRow.reserve(figures.size());
    std::vector<qsizetype> nextOfRow(std::size_t(figures.size()), -1);
    for (qsizetype i = 0; i < figures.size(); ++i) {
        const std::optional<qint64> &row = figures[i].line->orderSubID;
        if (!row)
            continue;
        const auto it = figuresOfRow.find(*row);
        if (it == figuresOfRow.end()) {
            figuresOfRow.insert(*row, {i, i});
        } else {
            // Figures 0, 2 and 5 with the same row are stored as first 0 and last 5, with 0
            // leading to 2, 2 to 5 and 5 to -1, which ends the walk in collectRows.
            nextOfRow[std::size_t(it->second)] = i;
            it->second = i;
        }
    }
    std::vector<char> marked(std::size_t(figures.size()), 0);
    // One reward's rows, weights and sum of weights, their storage kept from
    // reward to reward. Rewards that name the same rows (all lines, mostly)
    // take the last one's.
    std::optional<QList<qint64>> rowsNamed;
    std::vector<qsizetype> rows;
    std::vector<Decimal> weights;
    Decimal weightSum;
    rows.reserve(std::size_t(figures.size()));
    weights.reserve(std::size_t(figures.size()));
    const auto collectRows = [&](const QList<qint64> &ids) {
        rowsNamed = ids;
        for (const qint64 row : ids) {
            // Rows that match no figure are passed over. Marking first and gathering later means a
            // row named twice counts once and weights follow figure order, which settles who takes
            // the rest of the division.
            const auto it = figuresOfRow.constFind(row);
            if (it == figuresOfRow.cend())
                continue;
            for (qsizetype i = it->first; i >= 0; i = nextOfRow[std::size_t(i)])
                marked[std::size_t(i)] = 1;
        }
        rows.clear();
        weights.clear();
        for (qsizetype i = 0; i < figures.size(); ++i) {
            if (!marked[std::size_t(i)])
                continue;
            marked[std::size_t(i)] = 0;
            const Decimal &net = lineNets[i];
            // A row with nothing to discount would push the others past the reward.
            if (net.sign() > 0) {
                std::optional<Decimal> &weight = lineWeights[std::size_t(i)];
                if (!weight)
                    weight = BrannixNum::toDigitDecimal(net.toDouble());
                rows.push_back(i);
                weights.push_back(*weight);
            }
        }
        weightSum = Decimal();
        for (const Decimal &weight : weights)
            weightSum += weight;
    };
    // A line's shared amount and tax depend only on its final share, so they
    // are worked out once per line after every reward, not once per reward.
    for (const SellPromotionRewardItemDTO &reward : *rewardResult->rewards) {
        const double discounted = JsonNumbers::orZero(reward.amountDiscounted);
        if (discounted == 0)
            continue;
        const QList<qint64> rowIds = reward.getMatchRewardRowIDs();
        // Before the first reward rowsNamed is empty and differs from any list, even an empty one,
        // so the rows are gathered at least once.
        if (rowIds != rowsNamed)
            collectRows(rowIds);
        if (rows.empty())
            continue;
        // Not rounded to money: 1.00 over three equal nets leaves about 0.3333 on each line, and
        // the last takes the binary rest.
        const QList<double> shares = shareUnroundedAmount(discounted, weights, weightSum);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            LineFigures &figure = figures[rows[i]];
            // When several rewards reach one line, the amounts add up but the ID of the last
            // reward stays. There is no cap at the line's net; a line brought to zero or below
            // takes no part in the order discount.
            figure.line->sellPromotionID = reward.sellPromotionID;
            figure.shared += BrannixNum::toDigitDecimal(shares[qsizetype(i)]);
            figure.promoted = true;
        }
    }
    for (LineFigures &figure : figures) {
        // A line no reward reached keeps its share and tax as they are, which shareOnLines relies
        // on when it restores the tax.
        if (!figure.promoted)
            continue;
        figure.line->sharedDiscountAmt = figure.shared.toDouble();
        figure.line->gstAmount = gstOf(figure.bill - figure.deduct - figure.shared, *figure.line);
    }
}

double OrderViewModel::calPointRewardBaseTotalAmount() const
{
    Decimal total;
    for (const OrderLine &line : orderItemList) {
        if (line->voidFlag || !line->allowRewardPoint.value_or(false))
            continue;
        // A missing multiplier counts as 1. The base is fAmount, so shared discounts do not lower
        // it: 19.80 with a multiplier of 2 adds 39.60.
        const double multiplier =
            line->rewardPointsMultiplier ? line->rewardPointsMultiplier->toDouble() : 1;
        total += decimalOf(line->fAmount) * BrannixNum::toDigitDecimal(multiplier);
    }
    return total.toDouble();
}

std::optional<Decimal> OrderViewModel::listValue() const
{
    Decimal sum;
    bool any = false;
    for (const OrderLine &line : orderItemList) {
        if (line->voidFlag)
            continue;
        any = true;
        // Lines without a normalPrice fall back to price, which already has the line's own
        // discount taken off.
        const std::optional<JsonNumber> &unit = line->normalPrice ? line->normalPrice : line->price;
        sum += decimalOf(unit) * decimalOf(line->quantity);
    }
    if (!any)
        return std::nullopt;
    return sum;
}

SalesOrderMainDTO OrderViewModel::buildSalesOrderMainDTO(qint64 holdOrderFlag,
                                                         const ConfigXService &config, bool cancelFlag)
{
    // One reading, so that date, local time and stamp agree also at midnight.
    const QDateTime now = Clock::instance().nowUtc();
    const QString localTime = TimeText::localText(now);
    const QString stamp = TimeText::utcText(now);

    // IDs are made only where missing, so building the same order again yields the same IDs.
    // Voided lines get one as well, since they go into items too.
    if (!clientOrderMainID || clientOrderMainID->isEmpty())
        clientOrderMainID = IdGenerator::instance().uuidV4();
    for (const OrderLine &line : orderItemList) {
        if (!line->clientOrderSubID || line->clientOrderSubID->isEmpty())
            line->clientOrderSubID = IdGenerator::instance().uuidV4();
    }

    qint64 count = 0;
    Decimal quantity;
    Decimal primeAmount;
    Decimal billAmount;
    Decimal deductAmount;
    Decimal gstAmount;
    Decimal fAmount;
    QList<SalesOrderItemDTO> items;
    items.reserve(orderItemList.size());
    for (const OrderLine &line : orderItemList) {
        // Copied after the IDs are set. Voided lines are kept in items but left out of the sums,
        // so items can be longer than totalCount.
        items.append(*line);
        if (line->voidFlag)
            continue;
        ++count;
        quantity += decimalOf(line->quantity);
        primeAmount += decimalOf(line->primeAmount);
        billAmount += decimalOf(line->billAmount);
        deductAmount += decimalOf(line->deductAmount);
        gstAmount += decimalOf(line->gstAmount);
        fAmount += decimalOf(line->fAmount);
    }
    const Decimal net = fAmount - BrannixNum::toDigitDecimal(orderDiscount())
        - BrannixNum::toDigitDecimal(promotionDiscount.value());

    const InfrastructureAuthSettings &auth = infraOptions().authSettings;
    const QString userCode = auth.userCode.value_or(QString());
    const QString userName = auth.userName.value_or(QString());

    SalesOrderMainDTO order;
    order.billCode = QStringLiteral("1220");
    order.sourceType = 3;
    order.orderType = orderType;
    order.clientOrderMainID = clientOrderMainID;
    order.orderCode = orderCode;
    order.referBillCode = referBillCode;
    order.referMainCode = referMainCode;
    order.remark = remark;
    order.billDate = localTime.left(10);
    order.localBillTime = localTime;
    order.maker = userCode;
    order.submitter = userCode;
    order.checker = userCode;
    order.makerName = userName;
    order.checkerName = userName;
    order.makeTime = stamp;
    order.submitTime = stamp;
    order.checkTime = stamp;
    order.updateTimestamp = stamp;
    order.deptCode = config.deptCode;
    order.deptName = config.deptName;
    order.machineID = config.machineID;
    order.cctvID = config.cctvID;
    order.cusCode = cusCode.value();
    order.primeCusCode = cusCode.value();
    order.cusName = cusName.value();
    order.memberCode = memberCode.value();
    order.customerId = customerId.value();
    order.clientCusID = clientCusID.value();
    order.couponId = couponId.value();
    order.priceID = priceID.value();
    order.memberDiscountRate = memberDiscountRate.value();
    order.cancelFlag = cancelFlag;
    order.holdOrderFlag = holdOrderFlag;
    order.wholesale = saleType.value() == 1;
    order.creditSales = creditSaleFlag.value() == 1;
    order.totalCount = count;
    order.totalQuantity = quantity.toDouble();
    order.totalPrimeAmount = primeAmount.toDouble();
    order.totalBillAmount = billAmount.toDouble();
    order.totalDeductAmount = deductAmount.toDouble();
    // Taken from the lines as last calculated; with a SummaryBatch still open it may not include
    // recent changes to the discounts.
    order.totalGSTAmount = gstAmount.toDouble();
    order.totalFAmount = net.toDouble();
    order.totalVoucherAmount = voucherDiscountOfSum.value();
    order.totalRedeemPoints = pointOfSum.value();
    order.totalPointsEqAmount = pointEqAmountOfSmum.value();
    order.orderDiscount = orderDiscount();
    order.orderDiscountRate = orderDiscountRate();
    order.promotionDiscount = promotionDiscount.value();
    order.totalExpenseAmount = 0.0;
    order.initPaidAmount = 0.0;
    order.eAccountedAmount = 0.0;
    order.eAccountedCount = 0;
    // A sale discounted to nothing must not turn into a refund by a rounding.
    order.isRefund = net.toDouble() < -0.00001;
    order.rewardResult = rewardResult;
    order.items = std::move(items);
    return order;
}
