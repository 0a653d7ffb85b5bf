/*
 * Stands in for the sales screen's dialogs, so that controller code which asks the user something
 * can run unattended. A test queues the expected asks with expect, and the dialogs that need an
 * answer pass through next, which records the ask, takes the front step and checks it. Toasts,
 * snack bars and the loading overlay are only recorded and use up no step. Arguments worth
 * checking are stored in the "last" members before next runs, so onAsk can already read them.
 */
#pragma once

#include "modules/sale/home/sales_dialogs.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <deque>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <variant>

// Answers the sales screen's dialogs from a queue given in advance. Each ask
// is recorded as "<dialog> <key>"; an ask that is not next in the queue fails
// the test and answers as a cancel.
class ScriptedSalesDialogs : public SalesDialogs {
public:
    // The next ask must be dialog (and, when given, carry the key); answer is
    // of the dialog's answer type (empty for message).
    ScriptedSalesDialogs &expect(QString dialog, std::any answer = {}, QString key = {})
    {
        // An empty key accepts any key, and an empty answer means cancel. The type held in the
        // std::any must fit exactly: for "price", which asks for a double, 5.0 works, while 5 is
        // stored as an int and fails the test.
        m_script.push_back({std::move(dialog), std::move(key), std::move(answer)});
        return *this;
    }

    // Refers to the live list, which grows with later asks and is emptied by clearAsks; copy it to
    // compare two moments.
    const QStringList &asks() const { return m_asks; }
    QStringList toasts() const { return m_toasts; }
    // Steps left over do not fail a test by themselves, so a test that requires all its dialogs to
    // have appeared must check this.
    bool scriptDone() const { return m_script.empty(); }
    int loadingDepth() const { return m_loading; }
    // Counts each showLoading since construction and never goes down, unlike loadingDepth.
    int loadingShown() const { return m_loadingShown; }
    // Leaves the script, the loading counters and texts, the snack bars and the "last" values
    // untouched.
    void clearAsks() { m_asks.clear(); m_toasts.clear(); }

    QCoro::Task<bool> confirm(SalesText message, SalesText) override
    {
        co_return next<bool>(QStringLiteral("confirm"), message.key, false);
    }
    QCoro::Task<> message(SalesText message, SalesText) override
    {
        lastMessageArgs = message.args;
        // There is no answer to give back, so the step is scripted without one and the result is
        // dropped; the call still checks that the message was due.
        next<std::monostate>(QStringLiteral("message"), message.key, {});
        co_return;
    }
    void toast(SalesText message) override { m_toasts.append(message.key); }
    void showLoading(SalesText status) override
    {
        ++m_loading;
        ++m_loadingShown;
        // Overlays without a text are counted but not listed, so loadingTexts can be shorter than
        // loadingShown.
        if (!status.isEmpty())
            loadingTexts.append(status.key);
    }
    // Recorded as "<title>: <message>".
    void snackBar(SalesText title, SalesText message) override
    {
        snackBars.append(title.key + QStringLiteral(": ") + message.key);
    }
    // The texts the loading overlay showed, and the snack bars, in order.
    QStringList loadingTexts;
    QStringList snackBars;
    // One call clears the overlay however often it was shown: after two showLoading calls and one
    // dismissal, loadingDepth is 0 and loadingShown is still 2.
    void dismissLoading() override { m_loading = 0; }

    // Recorded as "select" and answered with the scripted key.
    QCoro::Task<std::optional<int>> select(SalesText, QList<SalesChoice> choices) override
    {
        lastChoices.clear();
        for (const SalesChoice &choice : choices)
            lastChoices.append(choice.label.key);
        co_return next<std::optional<int>>(QStringLiteral("select"), {}, std::nullopt);
    }
    QCoro::Task<std::optional<QString>> textInput(SalesText title, QString) override
    {
        co_return next<std::optional<QString>>(QStringLiteral("text"), title.key, std::nullopt);
    }
    QCoro::Task<std::optional<QString>> weightInput() override
    {
        // The ask carries no key, so a step scripted with one can never match it. The same holds
        // for the other dialogs that pass an empty key.
        co_return next<std::optional<QString>>(QStringLiteral("weight"), {}, std::nullopt);
    }
    QCoro::Task<std::optional<MaterialUnitBrief>> selectUnit(MaterialAttach, QString) override
    {
        co_return next<std::optional<MaterialUnitBrief>>(QStringLiteral("unit"), {}, std::nullopt);
    }
    QCoro::Task<std::optional<UnitConversionAnswer>>
    convertUnit(QList<MaterialUnitBrief>, MaterialUnitBrief, double quantity, bool) override
    {
        lastConvertQuantity = quantity;
        co_return next<std::optional<UnitConversionAnswer>>(QStringLiteral("convert"), {},
                                                            std::nullopt);
    }
    QCoro::Task<std::optional<MaterialBrief>> selectVariant(MaterialAttach, QString) override
    {
        co_return next<std::optional<MaterialBrief>>(QStringLiteral("variant"), {}, std::nullopt);
    }
    QCoro::Task<std::optional<MaterialChooseInfoDTO>> selectItem(QList<MaterialChooseInfoDTO> rows,
                                                                 int) override
    {
        lastItemRows = rows;
        // The step is taken even when pickItem is set, so the ask still has to be scripted. The
        // answer of pickItem then replaces the scripted one, also when it is empty.
        std::optional<MaterialChooseInfoDTO> answer =
            next<std::optional<MaterialChooseInfoDTO>>(QStringLiteral("item"), {}, std::nullopt);
        if (pickItem)
            answer = pickItem(rows);
        co_return answer;
    }
    QCoro::Task<std::optional<QList<SalesSerialSubDTO>>>
    serialEntry(qint64, QList<SalesSerialSubDTO>) override
    {
        co_return next<std::optional<QList<SalesSerialSubDTO>>>(QStringLiteral("serial"), {},
                                                                 std::nullopt);
    }
    QCoro::Task<ScaleAlertChoice> scaleAlert() override
    {
        // With no usable answer this falls back to manual entry, as the return type has no empty
        // value.
        co_return next<ScaleAlertChoice>(QStringLiteral("scaleAlert"), {},
                                         ScaleAlertChoice::manualEnter);
    }
    QCoro::Task<double> priceInput(SalesOrderItemDTO) override
    {
        co_return next<double>(QStringLiteral("price"), {}, 0.0);
    }

    QCoro::Task<int> cashDeclarationClosing(SalesText title, SalesText) override
    {
        co_return next<int>(QStringLiteral("closingDeclaration"), title.key, 0);
    }
    QCoro::Task<int> cashDeclarationClosingSummary(QString requestID) override
    {
        // The request id serves as the key, so a step can insist on the summary of one particular
        // request.
        co_return next<int>(QStringLiteral("closingSummary"), requestID, 0);
    }
    QCoro::Task<> cashDeclarationOpening(SalesText title, SalesText) override
    {
        next<std::monostate>(QStringLiteral("openingDeclaration"), title.key, {});
        co_return;
    }
    // A scripted answer of false makes the form fail to open.
    void openCashFloatForm() override
    {
        // The fallback is true, so a missing, mismatched or empty step does not throw; only a
        // scripted false does. This is no coroutine, so the exception reaches the caller directly.
        if (!next<bool>(QStringLiteral("cashFloat"), {}, true))
            throw std::runtime_error("cash float form failed");
    }

    // Recorded as "customerSearch" and "customerDetail select" or
    // "customerDetail remove_select" by the button the panel offers.
    QCoro::Task<std::optional<CustomerItem>> customerSearch() override
    {
        co_return next<std::optional<CustomerItem>>(QStringLiteral("customerSearch"), {}, std::nullopt);
    }
    QCoro::Task<std::optional<bool>> customerDetail(CustomerItem item, std::optional<MemberDetailDTO> memberInfo,
                                                    bool orderSelected) override
    {
        lastCustomerShown = item;
        lastMemberInfo = memberInfo;
        co_return next<std::optional<bool>>(QStringLiteral("customerDetail"),
                                            orderSelected ? QStringLiteral("remove_select") : QStringLiteral("select"),
                                            std::nullopt);
    }

    // When set, chooses the item selector's answer from the rows it offers.
    std::function<std::optional<MaterialChooseInfoDTO>(const QList<MaterialChooseInfoDTO> &)> pickItem;
    // Stays at -1 until a conversion is asked.
    double lastConvertQuantity = -1;
    QStringList lastMessageArgs;
    // The label keys of the last choice dialog, in order.
    QStringList lastChoices;
    QList<MaterialChooseInfoDTO> lastItemRows;
    // Called with each ask as it is recorded, before it is answered.
    std::function<void(const QString &)> onAsk;
    std::optional<CustomerItem> lastCustomerShown;
    // Empty both before the first customer panel and when a panel came without member details;
    // lastCustomerShown tells the two cases apart.
    std::optional<MemberDetailDTO> lastMemberInfo;

private:
    // Lets next recognise an optional answer type and name the type inside it.
    template<typename T> struct IsOptional : std::false_type {};
    template<typename U> struct IsOptional<std::optional<U>> : std::true_type {
        using Inner = U;
    };

    struct Step {
        QString dialog;
        QString key;
        std::any answer;
    };

    // Checks one ask against the front of the script and returns its answer. Each mismatch is a
    // non-fatal failure that returns cancel, so the code under test runs on as if the user had
    // backed out.
    template<typename T> T next(const QString &dialog, const QString &key, T cancel)
    {
        // A dialog takes the loading overlay down before it opens.
        m_loading = 0;
        m_asks.append(key.isEmpty() ? dialog : dialog + QLatin1Char(' ') + key);
        // Runs before the script is looked at, so the hook can still add the step that answers
        // this very ask.
        if (onAsk)
            onAsk(m_asks.last());
        if (m_script.empty()) {
            ADD_FAILURE() << "unscripted ask: " << m_asks.last().toStdString();
            return cancel;
        }
        // The step is removed before it is compared, so a wrong ask uses it up. With "confirm" and
        // "text" scripted, a first ask of "text" fails against "confirm", and the next ask is
        // compared with "text".
        Step step = std::move(m_script.front());
        m_script.pop_front();
        if (step.dialog != dialog || (!step.key.isEmpty() && step.key != key)) {
            ADD_FAILURE() << "asked " << m_asks.last().toStdString() << ", scripted "
                          << step.dialog.toStdString() << ' ' << step.key.toStdString();
            return cancel;
        }
        // This is the way to script a cancel. A bare std::nullopt is a value of its own type and
        // would end in the wrong-type failure below.
        if (!step.answer.has_value())
            return cancel;
        if (const T *answer = std::any_cast<T>(&step.answer))
            return *answer;
        // Allows the plain value for an optional answer: a QString scripted for "text" is returned
        // as std::optional<QString>. The test must be constexpr because Inner exists only for
        // optional types.
        if constexpr (IsOptional<T>::value) {
            if (const auto *inner = std::any_cast<typename IsOptional<T>::Inner>(&step.answer))
                return *inner;
        }
        ADD_FAILURE() << "scripted answer of the wrong type for " << m_asks.last().toStdString();
        return cancel;
    }

    std::deque<Step> m_script;
    QStringList m_asks;
    QStringList m_toasts;
    int m_loading = 0;
    int m_loadingShown = 0;
};
