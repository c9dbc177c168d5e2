#pragma once

// A label that shows a time ("00:03:12"), such as the total time of what plays. A screen
// reader reads it by its name, with the time it shows as its value.

#include <QLabel>

namespace vd::controls {

class TimeLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TimeLabel(const QString &text, QWidget *parent = nullptr);
};

} // namespace vd::controls
