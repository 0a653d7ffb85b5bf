#pragma once

#include "core/screen_controller_base.h"
#include "data/model/custom_menu_group.h"
#include "modules/framework/custom_table/custom_table_dialogs.h"
#include "modules/framework/custom_table/custom_table_state.h"
#include "modules/framework/custom_table/grid_geometry.h"

#include <QPointF>
#include <QRectF>

#include <qcoro/qcorotask.h>

#include <memory>

class CustomMenuGroupService;

// The layout editor: the department's desktops, their pages and buttons,
// and the four saves. Every change the screen must show ends in refreshed().
class CustomTableController : public ScreenControllerBase {
    Q_OBJECT
public:
    explicit CustomTableController(std::shared_ptr<CustomTableDialogs> dialogs = nullptr,
                                   std::shared_ptr<CustomMenuGroupService> groups = nullptr);
    ~CustomTableController() override;

    CustomTableState state;

    void onReady() override;

    // Desktops, pages and saves.
    QCoro::Task<> fetchData();
    QCoro::Task<> selectDesktop(int index);
    // Whether the current desktop may be left: at once when it is clean,
    // else after the question and a full save.
    QCoro::Task<bool> checkDirty();
    QCoro::Task<bool> saveCustomMenuGroupAllInfo(bool silence = false);
    QCoro::Task<bool> saveCustomMenuGroup(QString operation, QString name, qint64 row,
                                          qint64 column, bool silence = false);
    void selectPageMenu(int pageIndex);
    const MenuPageModel *curMenuPageModel() const;
    void saveCurDesktopModel();
    void clearCurSelModel();
    QCoro::Task<> showAddPageDialog(QString title, int mode, bool forceSave = false);
    void setPageName(int mode, QString name, bool forceSave);
    void updatePaginationData();
    void addNewPage(QString name, bool forceSave);
    QCoro::Task<> deleteCurPage();
    QCoro::Task<> addDesktopItem();
    QCoro::Task<> showDesktopEditDialog(bool createNew = false);

    // The selected button.
    const MenuPositionModel *curSelModel() const;
    QCoro::Task<> deleteCurMenuItem();
    QCoro::Task<> showMenuItemColorPicker(QString kind);
    void updateCurMenuItemFontSize(const QString &text);
    QCoro::Task<> searchProduct(QString text);
    void updateCurMenuItemTitle(const QString &title, const QString &code,
                                const QString &imagePath, const QString &helpName);
    // The product field: typing, Enter and the barcode listener's codes.
    void onProductTextChanged(const QString &text);
    void onProductSubmitted(const QString &text);
    QCoro::Task<> onScannedCode(QString code, bool editorIsCurrent);

    // The grid.
    GridGeometry geometry() const;
    void setAreaSize(double width, double height);
    void calculateItemRect();
    void calculateItemLTWH(int index);
    bool checkOccupied(QPointF point, int excludeIndex = -1) const;
    bool checkRectOccupied(const QRectF &rect, int excludeIndex = -1) const;
    void sortBoxRectList();
    void selectItem(int index);
    void onSingleChoiceBackgroundCell(QPointF point);
    void onMultipleChoiceBackgroundCell(const QRectF &range);
    void onRangeStart(QPointF point);
    void onRangeUpdate(QPointF point);
    void onRangeEnd();
    void onPanStart(QPointF point);
    void onPanUpdate(QPointF point);
    void onPanEnd();
    void onResizeStart(QPointF point, BoxEdge edge);
    void onResizeUpdate(QPointF point);
    void onResizeEnd();

    // A new button's face.
    static MenuPositionModel newButton(const GridCells &cells, const QRectF &pixels);
    // The stored form of one save of the current desktop.
    CustomMenuGroupDTO groupRecord(const QString &operation, const QString &name, qint64 row,
                                   qint64 column) const;

signals:
    void refreshed();
    void scrollDesktopListToEnd();

private:
    MenuPageModel *curMenuPage();
    MenuPositionModel *selected();
    QList<QRectF> otherRects(int excludeIndex) const;
    void refresh();
    // Stores the group's header alone; a failure shows failurePrefix and the message.
    QCoro::Task<std::optional<CustomMenuGroupDTO>> storeHeader(CustomMenuGroupDTO group, QString failurePrefix);
    void appendButton(const QRectF &pixels);
    QString deptCode() const;

    std::shared_ptr<CustomTableDialogs> m_dialogs;
    std::shared_ptr<CustomMenuGroupService> m_groups;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
