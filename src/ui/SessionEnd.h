#pragma once

// The end of the session while the window runs. SIGTERM, SIGHUP and SIGINT
// (a logout, a closed terminal, Ctrl+C) keep the window's unsaved work in its
// recovery copy for the next start and end the program at once, without a
// question; when the copy cannot be written, the reason goes to standard error
// and the program ends with status 1. The session manager's request to save (on X11) keeps the copy
// the same way and lets the session end without a question; the session manager then ends the
// program itself.

#include <QObject>

class QSocketNotifier;
class frmMain;

class SessionEnd : public QObject
{
    Q_OBJECT

public:
    // One at a time: the signals are handled while it lives.
    explicit SessionEnd(frmMain &window, QObject *parent = nullptr);
    // Gives the signals back their former handling.
    ~SessionEnd() override;

private:
    void onSignal();

    frmMain &m_window;
    QSocketNotifier *m_notifier = nullptr;
};
