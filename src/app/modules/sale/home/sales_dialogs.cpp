/*
 * Supplies the answers the sales dialogs give when no screen draws them. One implementation covers
 * the questions every implementer must define, and the base class's own defaults cover cash
 * declarations, line numbers and reward products. All of them finish at once with the value that
 * stands for a cancel, so a waiting caller carries on instead of hanging. The translation of a
 * dialog text is also done here.
 */
#include "sales_dialogs.h"

#include "common/logging/log_util.h"
#include "utils/text_tables.h"

namespace {

// Holds no state. Methods that call skipped() leave the text's key in the log; the others answer
// silently.
class UnansweredSalesDialogs : public SalesDialogs {
public:
    QCoro::Task<bool> confirm(SalesText message, SalesText) override
    {
        skipped(message);
        co_return false;
    }
    QCoro::Task<> message(SalesText message, SalesText) override
    {
        skipped(message);
        co_return;
    }
    void toast(SalesText message) override { skipped(message); }
    void showLoading(SalesText) override {}
    void dismissLoading() override {}
    QCoro::Task<std::optional<int>> select(SalesText title, QList<SalesChoice>) override
    {
        skipped(title);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> textInput(SalesText title, QString) override
    {
        skipped(title);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> weightInput() override
    {
        skipped(SalesText("manual_input_weight"));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<MaterialUnitBrief>> selectUnit(MaterialAttach, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<UnitConversionAnswer>> convertUnit(QList<MaterialUnitBrief>,
                                                                 MaterialUnitBrief, double,
                                                                 bool) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<MaterialBrief>> selectVariant(MaterialAttach, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<MaterialChooseInfoDTO>> selectItem(QList<MaterialChooseInfoDTO>,
                                                                 int) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QList<SalesSerialSubDTO>>> serialEntry(qint64,
                                                                     QList<SalesSerialSubDTO>) override
    {
        co_return std::nullopt;
    }
    // The enum has no value for a cancel, so manual entry is the answer; weightInput() of this
    // class then yields nothing.
    QCoro::Task<ScaleAlertChoice> scaleAlert() override
    {
        co_return ScaleAlertChoice::manualEnter;
    }
    // The price has no empty form, so 0 stands for a cancel.
    QCoro::Task<double> priceInput(SalesOrderItemDTO) override { co_return 0.0; }
    QCoro::Task<std::optional<CustomerItem>> customerSearch() override
    {
        skipped(SalesText("search_customer"));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<bool>> customerDetail(CustomerItem, std::optional<MemberDetailDTO>,
                                                    bool) override
    {
        co_return std::nullopt;
    }

private:
    // Logs the key rather than the translated text, so the line reads the same in any language.
    // The arguments are left out.
    static void skipped(const SalesText &text)
    {
        logI(QStringLiteral("sales dialog not shown: ") + text.key);
    }
};

} // namespace

// Defined out of line; with compilers that follow the Itanium C++ ABI this places the class's
// vtable with this file.
SalesDialogs::~SalesDialogs() = default;

namespace {

void cashDialogSkipped(const char *dialog)
{
    logI(QStringLiteral("sales dialog not shown: ") + QLatin1String(dialog));
}

} // namespace

QCoro::Task<int> SalesDialogs::cashDeclarationClosing(SalesText title, SalesText)
{
    // The pointer refers to a temporary that lives until this call returns, so the callee must not
    // keep it.
    cashDialogSkipped(title.key.toUtf8().constData());
    co_return 0;
}

QCoro::Task<int> SalesDialogs::cashDeclarationClosingSummary(QString)
{
    cashDialogSkipped("closing summary");
    co_return 0;
}

QCoro::Task<> SalesDialogs::cashDeclarationOpening(SalesText title, SalesText)
{
    cashDialogSkipped(title.key.toUtf8().constData());
    co_return;
}

void SalesDialogs::openCashFloatForm()
{
    cashDialogSkipped("cash_float");
}

QCoro::Task<LineNumberAnswer> SalesDialogs::lineNumberInput(SalesText title, int, bool)
{
    logI(QStringLiteral("sales dialog not shown: ") + title.key);
    // Neither a number nor "clean", which differs from an answer whose number is 0.
    co_return LineNumberAnswer{};
}

QCoro::Task<std::optional<QList<SalesProductItem>>> SalesDialogs::rewardProducts(RewardProductsRequest request)
{
    logI(QStringLiteral("sales dialog not shown: reward products ") + request.title);
    // Nothing is a cancel, as opposed to an empty list of picks.
    co_return std::nullopt;
}

std::shared_ptr<SalesDialogs> SalesDialogs::unanswered()
{
    return std::make_shared<UnansweredSalesDialogs>();
}

QString SalesText::text() const
{
    // Positional filling runs only with arguments. An empty key is looked up like any other, so
    // callers with an optional text test isEmpty() first.
    return args.isEmpty() ? Texts::lookup(key) : Texts::lookupPositional(key, args);
}
