#pragma once

#include "reader/notes/UserRecordModel.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <functional>

class QPushButton;
class QTableView;
class QToolButton;

namespace vd::controls {
class TQXImageForm;
}

namespace vd::reader {

class UserNotes;

// The strip a borderless window is dragged by: pressing the left button remembers the
// window's offset from the cursor, moving follows the cursor while the button is held,
// releasing ends it.
class TitleStrip : public QLabel
{
    Q_OBJECT
public:
    explicit TitleStrip(QWidget *window, QWidget *parent);

    void imgTopRightMouseDown(Qt::MouseButton button, const QPoint &globalCursor);
    void imgTopRightMouseMove(const QPoint &globalCursor);
    void imgTopRightMouseUp(Qt::MouseButtons held);
    bool dragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_window;
    QPoint m_offset;
    bool m_dragging = false;
};

// The borderless list windows of favourites, excerpts and notes: shaped by their picture
// (teal is see-through), dragged by the title strip, a read-only grid of the records in
// the current language and a delete button.
class TfrmUserList : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 581;
    static constexpr int kClientHeight = 306;

    TfrmUserList(UserRecordKind kind, UserNotes &notes, QWidget *parent = nullptr);

    UserRecordKind kind() const { return m_model->kind(); }
    UserRecordModel *model() const { return m_model; }
    QTableView *grid() const { return DBGrid1; }

    // The skin's picture of the window; without one the window draws its own.
    void setPicture(const QImage &picture);
    // Applies the current language's texts to this window (by its name).
    void setLoadLanguageItems(std::function<void(const QString &)> load)
    {
        m_loadLanguageItems = std::move(load);
    }
    // The language the list follows; the page display's unless replaced.
    void setLanguageCode(std::function<qint64()> language) { m_language = std::move(language); }

    // Loads the texts, opens the list; FormPrepare then shows the window modally.
    void prepare();
    void FormPrepare();

    void DBGrid1DblClick();
    void cmdDeleteClick();
    void cmdExitClick() { reject(); }

private:
    static QImage defaultPicture();

    UserNotes &m_notes;
    UserRecordModel *m_model = nullptr;
    controls::TQXImageForm *ImageForm = nullptr;
    QLabel *ImageTop = nullptr;
    TitleStrip *imgTopRight = nullptr;
    QToolButton *cmdExit = nullptr;
    QLabel *lblSrchResult = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *cmdDelete = nullptr;
    std::function<void(const QString &)> m_loadLanguageItems;
    std::function<qint64()> m_language;
};

class TfrmFavorite : public TfrmUserList
{
    Q_OBJECT
public:
    explicit TfrmFavorite(UserNotes &notes, QWidget *parent = nullptr);
};

class TfrmFish : public TfrmUserList
{
    Q_OBJECT
public:
    explicit TfrmFish(UserNotes &notes, QWidget *parent = nullptr);
};

class TfrmYaddasht : public TfrmUserList
{
    Q_OBJECT
public:
    explicit TfrmYaddasht(UserNotes &notes, QWidget *parent = nullptr);
};

} // namespace vd::reader
