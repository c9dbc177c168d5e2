#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace vd::setup {

// The splash of the installer and the uninstaller: a borderless picture in the middle of
// the screen that goes away after 2000 ms or at a click on it. Its hidden name label
// carries the product's name, as in the shipped layout.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    // Loads the splash picture when the file exists (otherwise a plain panel).
    void setPicture(const QString &file);
    void setProductName(const QString &name);
    // Shows the splash and starts the 2000 ms timer.
    void start();

    QLabel *imgSplash;
    QLabel *lblName;
    QTimer *TimerSplash;

Q_SIGNALS:
    // Once, when the timer fires or the picture is clicked; the splash is hidden then.
    void splashDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TimerSplashTimer();
    bool m_done = false;
};

} // namespace vd::setup
