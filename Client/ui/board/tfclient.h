#pragma once

#include "boardgeometry.h"
#include "boardlook.h"
#include "popfile.h"
#include "records.h"

#include <QDate>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>

class DayCellView;
class QListWidget;
class QProgressBar;
class WindowDrag;
namespace board {
class MonthBoard;
struct PlanNode;
} // namespace board

// The board: a borderless window at the bottom of the desktop with the month of the model, the
// information panel and the announcement list. It draws and forwards; the model and the client
// do the work.
class TFClient : public QWidget, public BoardLook
{
    Q_OBJECT
public:
    static constexpr QSize kDesignSize{750, 575};
    static constexpr QSize kMinimumSize{158, 322};

    TFClient(board::MonthBoard &model, shell::PopFile &popFile, QWidget *parent = nullptr);

    void Language(int base);
    void SetAllObjColor(const BoardAppearance &appearance) override;
    const BoardAppearance &appearance() const override { return m_appearance; }
    QSize boardSize() const override { return size(); }
    // The colour the texts stand on: the picture's mean colour, else FormColor.
    QColor backgroundColour() const override;

    // Display modes; each also follows its menu item.
    void setTranslucent(bool on); // N3
    void setTransparentBackground(bool on); // N4
    void setFullScreenCell(bool on); // N13
    void setScrollBars(bool on); // N77

    // Size from the settings, clamped to the minimum and the screen; the size really taken is returned.
    QSize applyStoredSize(QSize stored) override;
    // Stored position applied only when the window stays reachable on the screen.
    void applyStoredPosition(QPoint topLeft);

    void setLoggedIn(bool loggedIn); // the navigation labels show only while logged in
    void setStatusText(const QString &text);
    void setGauge(int current, int count, bool visible);
    QListWidget *stBoard() const { return m_stBoard; }
    // Listed newest first as "Title(date 发布人:… 责任人:…)", whole in its tooltip.
    void addAnnouncement(const TCBBoardSub &headline);
    void removeAnnouncement(int boardId);
    void clearAnnouncements();

    QDate thisDate() const { return m_thisDate; }
    DayCellView *cellView(int n) const { return m_cells[n - 1]; }
    // Closing hides the board unless this says that closing ends the program.
    std::function<bool()> closeEndsProgram;
    // The tray icon's rectangle the board shrinks towards when it closes (empty: a screen corner).
    std::function<QRect()> trayArea;
    // Whether a tray host shows the icon the board comes back from; without one, closing says how
    // to bring the board back.
    std::function<bool()> hasTray;

    // Rebuilds every cell from the model.
    void refreshCells();

signals:
    void planInfoRequested(int planId); // double click on a plan
    void boardInfoRequested(int boardId); // double click on an announcement
    void newPlanRequested(); // "+"
    void positionStored(QPoint topLeft); // after a drag
    void modeChanged(shell::TrayItem item, bool on);
    void hiddenChanged(bool hidden);
    void fontChanged(const QFont &font); // the user's font, which every window follows

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void layOut();
    void applyCellColours();
    void applyPanelFonts();
    void showCellMenu(const QPoint &global);
    void onRowClicked(DayCellView *cell, int row);
    void onRowDoubleClicked(DayCellView *cell, int row);
    void onRowHovered(DayCellView *cell, int row);
    void chooseFullScreenCell(QWidget *cell);
    void updateSeeThroughMask();
    QLabel *makeLabel(const QString &name, QWidget *parent);

    board::MonthBoard &m_model;
    shell::PopFile &m_popFile;
    int m_base = 10000;
    BoardAppearance m_appearance;
    QPixmap m_picture;
    board::BoardGeometry m_geometry;

    QWidget *m_pTop = nullptr;
    std::array<QLabel *, 7> m_weekdays{};
    std::array<DayCellView *, board::kCellCount> m_cells{};
    QWidget *m_hintPanel = nullptr;
    QLabel *m_lDate = nullptr;
    QLabel *m_lRong = nullptr;
    QLabel *m_lAdd = nullptr;
    QLabel *m_Label5 = nullptr;
    QLabel *m_Label4 = nullptr;
    QLabel *m_Label6 = nullptr;
    QWidget *m_panel8 = nullptr;
    QListWidget *m_stBoard = nullptr;
    QLabel *m_Label2 = nullptr;
    QProgressBar *m_Gauge = nullptr;
    WindowDrag *m_drag = nullptr;

    bool m_transparent = false;
    bool m_compactPanel = false; // a short information panel: no lunar line, the window font
    bool m_fullScreen = false;
    bool m_scrollBars = false;
    bool m_stBoardNarrow = false;
    QPointer<QWidget> m_theTree;
    QDate m_thisDate;
    const board::PlanNode *m_hoverNode = nullptr;
};
