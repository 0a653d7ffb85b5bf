#pragma once

#include "core/screen_controller_base.h"
#include "data/business/cash_declaration_req.h"
#include "common/api_response.h"
#include "dataservices/model/gy/cash_declaration_info_dto.h"
#include "modules/sale/cashdeclaration/cash_declaration_process.h"
#include "modules/sale/cashfloat/cash_denominations.h"
#include "modules/sale/cashfloat/cashfloat_state.h"
#include "services/print/model/ticket_printer.h"

#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class SalesDialogs;
struct SalesText;

// Where a till stands, by its newest declaration.
enum class CashDeclarationPhase {
    neverOpened,
    open,
    // A closing saved but not finished: the closing result comes back.
    countedNotFinished,
    closed,
};

CashDeclarationPhase cashDeclarationPhase(const std::optional<CashDeclarationReq> &newest);

// What the declaration dialogs share: the count, its total, the notes, the
// period's summary, and the saves, close and print of a declaration. One
// controller serves one chain of dialogs (see CashDeclarationBinding).
class CashDeclarationController : public ScreenControllerBase,
                                  public std::enable_shared_from_this<CashDeclarationController> {
    Q_OBJECT
public:
    explicit CashDeclarationController(std::shared_ptr<SalesDialogs> dialogs = nullptr);
    ~CashDeclarationController() override;

    void onInit() override;

    CashfloatState state;
    // The declaration this controller saves or closes; made on the first save.
    QString requestID;
    QProperty<QString> reasonText;
    QProperty<CashDeclarationInfoDTO> cashDeclarationInfo;
    // The count form's amount field.
    QProperty<QString> currentCashAmount;
    // In the order of CashDenominations::all().
    std::array<qint64, CashDenominations::count> denominationCounts{};
    std::array<QProperty<QString>, CashDenominations::count> denominationTexts;

    // A count field edited: the count, the total and the amount field follow.
    // False for a count no drawer holds: it stays in its field, counts
    // nothing, and no save goes on while it is there.
    bool updateDenomination(int index, const QString &text);
    // Whether every count field holds a count a drawer can; else the save is
    // refused with countRefusal().
    bool countsAccepted() const;
    static SalesText countRefusal();
    Decimal calculateCashTotal() const;
    // The amount field edited: the typed amount replaces the counts. False,
    // with the field emptied and the total 0, for a negative amount: the
    // form warns and the counts stay.
    bool amountEdited(const QString &text);
    // The count form's start: the amount as a plain number, and the total.
    void startAt(Decimal initialAmount);
    void clearCashCount();
    void setCashDeclaration(CashDeclarationReq &declaration);

    // Stores an opening and offers its ticket; close ends the opening dialog
    // (1 once stored, false when the ticket could not be printed). The dialog
    // stays open on a refused add.
    QCoro::Task<> saveOpeningCashDeclaration(CashDeclarationReq declaration, std::function<void(std::any)> close);
    // Stores the count as a closing not yet finished (sync status 3); its
    // request id, nothing when it was not stored (the message was shown).
    // It waits for the open period's summary first, and loads it again after
    // a failed load.
    QCoro::Task<std::optional<QString>> saveClosingCashDeclaration();
    // Finishes the closing with the notes and the counted cash-in, then
    // offers its ticket: true once finished and printed or declined, false
    // when not finished, nothing when finished but no printer is set.
    QCoro::Task<std::optional<bool>> saveCashDeclarationPartFiled();
    QCoro::Task<> printCashDeclaration(TicketPrinter printer);
    QCoro::Task<> openDrawer();

    QCoro::Task<ApiResponse<CashDeclarationInfoDTO>> loadOpeningSummaryData();
    // False when the load failed (its message was shown).
    QCoro::Task<bool> loadLastOpeningRelateInfo();
    QCoro::Task<> loadClosingRelateInfo(QString id);
    QCoro::Task<> loadLastClosingRelateInfo();

    CashDeclarationProcess &cashDeclarationProcessor();
    SalesDialogs &dialogs();

signals:
    void openingSummaryLoaded();

private:
    QCoro::Task<bool> offerTicket();
    // The till's current period read before a declaration is filled from it:
    // a declaration stored without it would keep a wrong start and opening.
    QCoro::Task<bool> periodSummaryRead();

    std::shared_ptr<SalesDialogs> m_dialogs;
    std::unique_ptr<CashDeclarationProcess> m_process;
    enum class SummaryLoad { none, loading, loaded, failed };
    SummaryLoad m_openingSummary = SummaryLoad::none;
};

// A declaration view's hold on the chain's controller: the registered one,
// or a new one registered until the view that made it goes.
class CashDeclarationBinding {
public:
    explicit CashDeclarationBinding(std::shared_ptr<SalesDialogs> dialogs = nullptr);
    ~CashDeclarationBinding();
    CashDeclarationBinding(const CashDeclarationBinding &) = delete;
    CashDeclarationBinding &operator=(const CashDeclarationBinding &) = delete;

    CashDeclarationController &operator*() const { return *m_controller; }
    CashDeclarationController *operator->() const { return m_controller.get(); }
    const std::shared_ptr<CashDeclarationController> &controller() const { return m_controller; }

private:
    std::shared_ptr<CashDeclarationController> m_controller;
    quint64 m_token = 0;
};
