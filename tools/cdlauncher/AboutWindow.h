#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vd::cdlauncher {

// The CD's about window: the product's emblem, its name and a few lines about the CD.
// A publisher replaces the lines with an About.txt beside the program (UTF-8, or code
// page 1256 as the CD's other texts).
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(const QString &text, QWidget *parent = nullptr);

    static QString builtInText();
    // The text of `file` when it can be read, else builtInText().
    static QString textFrom(const QString &file);

    QLabel *imgEmblem;
    QLabel *lblText;
    QPushButton *cmdOk;
};

} // namespace vd::cdlauncher
