#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace vd::flash {
class TShockwaveFlashEx;
}

namespace vd::reader {

class TfrmTree;

// The logo window: a frameless movie that the start-up waits for until it sends "QUIT"
// or "EXIT".
class TfrmLogo : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLogo(TfrmTree &owner);
    flash::TShockwaveFlashEx *ShockwaveFlash1 = nullptr;
    void ShockwaveFlash1FSCommand(QObject *sender, const QString &command, const QString &args);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TfrmTree &m_owner;
};

// The loading window: the template's loading movie while the start-up (or a language
// switch) runs.
class TFrmProgressLoad : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmProgressLoad(TfrmTree &owner);
    flash::TShockwaveFlashEx *ShockwaveFlash1 = nullptr;
    QTimer *Timer1 = nullptr;
    // Shown while an Access database is read the first time.
    QProgressBar *ProgressBar1 = nullptr;
    void FormShow();
    void setImportProgress(qint64 done, qint64 total);
    void Timer1Timer();

Q_SIGNALS:
    void logoNoLongerNeeded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TfrmTree &m_owner;
    bool m_shown = false;
};

// The wait window that long operations show.
class TfrmProgress : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProgress(TfrmTree &owner);
    QWidget *Panel1 = nullptr;
    QLabel *lblOnvan = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    void FormCreate();

private:
    TfrmTree &m_owner;
};

// Creates, shows and frees the logo and loading windows on behalf of the main window's
// start-up, through its hooks.
class StartupWindows : public QObject
{
    Q_OBJECT
public:
    explicit StartupWindows(TfrmTree &owner);
    void showLoadingWindow();
    bool showLogoMovie(const QString &movie);
    void freeWindows();
    void freeLogo();
    // The loading window with its progress bar while an Access database is read; a
    // negative total closes it again (the start-up shows it anew with its movie).
    void showImportProgress(qint64 done, qint64 total);

    TfrmLogo *logo() const { return m_logo; }
    TFrmProgressLoad *loading() const { return m_loading; }

private:
    TfrmTree &m_owner;
    QPointer<TfrmLogo> m_logo;
    QPointer<TFrmProgressLoad> m_loading;
    bool m_importShown = false;
};

// Installs the start-up windows into the main window's hooks.
void attachStartupWindows(TfrmTree &frmTree);

} // namespace vd::reader
