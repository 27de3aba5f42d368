#pragma once

#include "monthboard.h"
#include "shellcontext.h"
#include "shellcontroller.h"

#include <QObject>
#include <QTimer>

#include <memory>

class ClientCore;
class TFClient;
struct BoardAppearance;

// Connects the client object to what the user sees: the board, the tray and its menu, the
// alerts, the window openers and the hot keys.
class BoardWiring : public QObject
{
    Q_OBJECT
public:
    explicit BoardWiring(ClientCore &core, QObject *parent = nullptr);
    ~BoardWiring() override;

    // Start-up: windows, settings, the month of today, then the core's start (login).
    void start();
    // What the window folders register their windows with.
    shell::ShellContext windowContext();
    TFClient &board() { return *m_board; }
    shell::ShellController &shell() { return m_shell; }

private:
    void wireCore();
    void wireMenu();
    void wireBoard();
    void applySettings();
    BoardAppearance readAppearance();
    void menuItem(shell::TrayItem item);
    void MExitClick();
    void writeMode(shell::TrayItem item, bool on);
    void N14Click();
    void savePosition();

    ClientCore &m_core;
    board::MonthBoard m_model;
    shell::ShellController m_shell;
    std::unique_ptr<TFClient> m_board;
    QTimer m_tPlanAlert;
    QTimer m_exitTimer;
};
