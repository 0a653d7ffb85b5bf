#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <memory>

class AppButton;
class CustomTableController;
class DraggableResizableBoxScreen;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// One entry of the desktop list: "(rows,columns) name" on at most two lines,
// cut with dots; the current one in the primary colour.
class DesktopCellButton : public QAbstractButton {
    Q_OBJECT
public:
    DesktopCellButton(const QString &text, bool current, QWidget *parent = nullptr);

    bool isCurrent() const { return m_current; }
    // The lines drawn in a width: at most two, the second cut with dots.
    static QStringList linesFor(const QString &text, const QFont &font, int width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_current;
};

// "/customTable": the desktop list, the grid with its page strip under the
// page buttons, and the selected button's form.
class CustomTablePage : public QWidget {
    Q_OBJECT
public:
    explicit CustomTablePage(std::shared_ptr<CustomTableController> controller, QWidget *parent = nullptr);

    CustomTableController *controller() const { return m_controller.get(); }
    DraggableResizableBoxScreen *grid() const { return m_grid; }
    QWidget *header() const { return m_header; }
    QWidget *desktopList() const { return m_desktopList; }
    QWidget *menuForm() const { return m_menuForm; }
    QLineEdit *productField() const { return m_product; }
    QLineEdit *fontSizeField() const { return m_fontSize; }

    // Back: a dirty desktop asks first and the page stays.
    void goBack();

private:
    QWidget *buildDesktopList();
    QWidget *buildHeader();
    QWidget *buildMenuForm();
    void refresh();
    void refreshDesktops();
    void refreshPageStrip();
    void refreshMenuForm();

    std::shared_ptr<CustomTableController> m_controller;
    QWidget *m_desktopList = nullptr;
    QVBoxLayout *m_desktopRows = nullptr;
    QScrollArea *m_desktopScroll = nullptr;
    QWidget *m_header = nullptr;
    DraggableResizableBoxScreen *m_grid = nullptr;
    QWidget *m_pageBox = nullptr;
    QVBoxLayout *m_pageBoxLayout = nullptr;
    QWidget *m_menuForm = nullptr;
    QStackedWidget *m_formPages = nullptr;
    QLineEdit *m_product = nullptr;
    QLineEdit *m_fontSize = nullptr;
    QWidget *m_swatches[3] = {};
    QString m_shownDesktops;
    QString m_shownStrip;
};
