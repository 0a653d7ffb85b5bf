#pragma once

#include "core/load_generation.h"
#include "core/screen_controller_base.h"
#include "data/enums/app_enums.h"
#include "dataservices/model/ar/ar_close_queries.h"
#include "modules/ar/arclose/history/arclose_history_state.h"
#include "routes/route_arguments.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The closings of the cloud for the department, one customer's when the
// closing screen opened it, with the detail of the one tapped.
class ArCloseHistoryController : public ScreenControllerBase {
    Q_OBJECT
public:
    using ShowMessage = std::function<QCoro::Task<>(QString)>;

    ArCloseHistoryController();
    ~ArCloseHistoryController() override;

    ArCloseHistoryState state;
    std::optional<QString> cusCode;
    ShowMessage showMessage;

    void start(ArCloseHistoryArgs arguments);
    void onReady() override;

    ArCloseBillQC buildQuery() const;
    QCoro::Task<> fetchRecordList();
    QCoro::Task<> fetchRecordDetail(ArCloseBillDTO row);
    QCoro::Task<> selectRow(int index);
    // Only a shown closing is printed or mailed.
    QCoro::Task<> doPrintAction(PrintContentTypes type);
    QCoro::Task<> sendEmailAction();

    // "All", then each operator (machine) once, in the order first seen;
    // a closing without a machine adds no choice.
    static QList<ArHistoryChoice> operatorChoices(const QList<ArCloseBillDTO> &records);
    static QList<ArHistoryChoice> machineChoices(const QList<ArCloseBillDTO> &records);
    // The account's pattern for the item dates.
    static QString itemDatePattern();
    // What the closing left open, never below 0.
    static double closedBalance(const ArCloseBillDTO &record);

private:
    LoadGeneration m_lists;
    LoadGeneration m_details;
};
