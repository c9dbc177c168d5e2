/*
 * Shows one kind of user record in a frameless modal window that draws its own frame, title strip
 * and close button. FormPrepare loads the texts and rows and then blocks in exec() until the
 * window closes. A double click hands the current record to the shared UserNotes object, while
 * deleting goes through that object and then reopens the model, so the grid shows what the
 * repository holds. The derived windows only fix the record kind, on which the names, columns and
 * double-click action depend.
 */
#include "reader/notes/TfrmUserList.h"

#include "controls/shape/TQXImageForm.h"
#include "platform/ui/MessageBox.h"
#include "reader/notes/NotesPage.h"
#include "reader/notes/UserNotes.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace vd::reader {

// ---- TitleStrip ---------------------------------------------------------------------------

TitleStrip::TitleStrip(QWidget *window, QWidget *parent) : QLabel(parent), m_window(window) {}

void TitleStrip::imgTopRightMouseDown(Qt::MouseButton button, const QPoint &globalCursor)
{
    if (button != Qt::LeftButton)
        return;
    // Kept as window position minus cursor: with the window at 100, 100 and the cursor at 130, 110
    // it is -30, -10. When the cursor reaches 200, 150 the window goes to 170, 140, so the grabbed
    // point stays under the cursor.
    m_offset = m_window->pos() - globalCursor;
    m_dragging = true;
}

void TitleStrip::imgTopRightMouseMove(const QPoint &globalCursor)
{
    if (!m_dragging)
        return;
    m_window->move(globalCursor + m_offset);
    m_window->update();
}

void TitleStrip::imgTopRightMouseUp(Qt::MouseButtons held)
{
    // The set holds the buttons still down after the release. Letting go of the right button while
    // the left is held therefore does not end the drag.
    if (!(held & Qt::LeftButton))
        m_dragging = false;
}

void TitleStrip::mousePressEvent(QMouseEvent *event)
{
    // Screen coordinates are needed because the strip moves with the window; positions relative to
    // the strip would shift during the drag.
    imgTopRightMouseDown(event->button(), event->globalPosition().toPoint());
    event->accept();
}

void TitleStrip::mouseMoveEvent(QMouseEvent *event)
{
    // Moves with another button held arrive here too and are dropped, because only a left press
    // starts a drag.
    imgTopRightMouseMove(event->globalPosition().toPoint());
    event->accept();
}

void TitleStrip::mouseReleaseEvent(QMouseEvent *event)
{
    imgTopRightMouseUp(event->buttons());
    event->accept();
}

// ---- TfrmUserList --------------------------------------------------------------------------

namespace {

// The name becomes the window's object name, which prepare() passes to the language loader as the
// key for its texts. Changing one here cuts the window off from its texts.
const char *windowNameOf(UserRecordKind kind)
{
    switch (kind) {
    case UserRecordKind::Favorite:
        return "frmFavorite";
    case UserRecordKind::Fish:
        return "frmFish";
    case UserRecordKind::Yaddasht:
        break;
    }
    return "frmYaddasht";
}

// Serves both as the window title and as the text on the strip.
QString headingOf(UserRecordKind kind)
{
    switch (kind) {
    case UserRecordKind::Favorite:
        return QStringLiteral("صفحات موردعلاقه");
    case UserRecordKind::Fish:
        return QStringLiteral("فيش هاي موجود");
    case UserRecordKind::Yaddasht:
        break;
    }
    return QStringLiteral("يادداشت هاي موجود");
}

// Used both to paint the holes and as the transparent colour of the form, so the two always agree.
const QColor kTeal(0, 128, 128);
constexpr int kStripHeight = 28;

} // namespace

QImage TfrmUserList::defaultPicture()
{
    // A rounded panel with a darker title strip on teal: the corners become holes.
    QImage picture(kClientWidth, kClientHeight, QImage::Format_RGB32);
    picture.fill(kTeal);
    // Antialiasing stays off, as is the painter's default. Smoothed edges would blend teal with
    // the panel, and those mixed pixels would no longer equal the transparent colour.
    QPainter p(&picture);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, kClientWidth, kClientHeight), 14, 14);
    p.fillPath(outline, QColor(236, 232, 220));
    // Without the clip the strip's square ends would paint over the teal of the two top corners.
    p.setClipPath(outline);
    p.fillRect(QRect(0, 0, kClientWidth, kStripHeight), QColor(70, 90, 120));
    return picture;
}

TfrmUserList::TfrmUserList(UserRecordKind kind, UserNotes &notes, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_notes(notes)
{
    setObjectName(QLatin1String(windowNameOf(kind)));
    setWindowTitle(headingOf(kind));
    setLayoutDirection(Qt::RightToLeft);
    // All positions below are computed from this size, so the window must not be resized.
    setFixedSize(kClientWidth, kClientHeight);

    ImageForm = new controls::TQXImageForm(this);
    ImageForm->setObjectName(QStringLiteral("ImageForm"));
    ImageForm->setTransparentColor(kTeal);
    ImageForm->setAutoRender(controls::TAutoRender::arColor);
    ImageForm->setSolidControls(false);
    ImageForm->setGeometry(0, 0, kClientWidth, kClientHeight);

    ImageTop = new QLabel(this);
    ImageTop->setObjectName(QStringLiteral("ImageTop"));
    ImageTop->setGeometry(0, 0, kClientWidth - 120, kStripHeight);
    ImageTop->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgTopRight = new TitleStrip(this, this);
    imgTopRight->setObjectName(QStringLiteral("imgTopRight"));
    // Starts at 40 to leave the left end to the close button, which covers 10 to 34.
    imgTopRight->setGeometry(40, 0, kClientWidth - 40, kStripHeight);
    imgTopRight->setCursor(Qt::SizeAllCursor);

    lblSrchResult = new QLabel(headingOf(kind), imgTopRight);
    lblSrchResult->setObjectName(QStringLiteral("lblSrchResult"));
    lblSrchResult->setGeometry(8, 0, kClientWidth - 60, kStripHeight);
    lblSrchResult->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // Presses on the heading fall through to the strip beneath, so the window can be dragged by
    // its text too.
    lblSrchResult->setAttribute(Qt::WA_TransparentForMouseEvents);

    cmdExit = new QToolButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setText(QStringLiteral("✕"));
    cmdExit->setAutoRaise(true);
    cmdExit->setGeometry(10, 3, 24, 22);
    cmdExit->setStyleSheet(QStringLiteral("color: white;"));

    m_model = new UserRecordModel(kind, UserGridPlace::ListWindow, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // With a height of 306 and a strip of 28 the grid runs from 36 to 260. The delete button
    // starts at 268, which leaves a gap of 8.
    DBGrid1->setGeometry(12, kStripHeight + 8, kClientWidth - 24,
                         kClientHeight - kStripHeight - 54);
    const std::vector<UserGridColumn> columns = userGridColumns(kind, UserGridPlace::ListWindow);
    // The widths can be set only after the model is in place, because the header has no columns
    // before that.
    for (int c = 0; c < int(columns.size()); ++c)
        DBGrid1->setColumnWidth(c, columns[size_t(c)].width);

    cmdDelete = new QPushButton(QStringLiteral("حذف از ليست"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setGeometry(kClientWidth - 132, kClientHeight - 38, 120, 28);

    connect(cmdExit, &QToolButton::clicked, this, &TfrmUserList::cmdExitClick);
    connect(cmdDelete, &QPushButton::clicked, this, &TfrmUserList::cmdDeleteClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TfrmUserList::DBGrid1DblClick);

    setPicture(QImage());
}

void TfrmUserList::setPicture(const QImage &picture)
{
    // The picture is stretched to the window's size without keeping its proportions.
    const QImage shown =
        picture.isNull() ? defaultPicture() : picture.scaled(kClientWidth, kClientHeight);
    ImageForm->setPicture(shown);
    // Keeps the picture behind the grid, strip and buttons, which are its siblings.
    ImageForm->lower();
    ImageForm->Loaded();
}

void TfrmUserList::prepare()
{
    if (m_loadLanguageItems)
        m_loadLanguageItems(objectName());
    try {
        // The language is asked for at each opening, so the list follows a change made since the
        // last one. A failure is reported and the window still opens.
        m_model->open(m_notes.repository(), m_language ? m_language() : m_notes.languageCode());
    } catch (const NotesError &e) {
        ui::showError(this, e.message());
    }
    // Gives the delete button a record to act on from the start.
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
}

void TfrmUserList::FormPrepare()
{
    prepare();
    // Only the favourites window is centred on its owner.
    if (QWidget *owner = parentWidget(); owner && kind() == UserRecordKind::Favorite)
        move(owner->geometry().center() - rect().center());
    exec();
}

void TfrmUserList::DBGrid1DblClick()
{
    // Without a current row the position is -1, and the null check below ends the call.
    const UserRecord *current = m_model->recordAt(DBGrid1->currentIndex().row());
    if (!current)
        return;
    const UserRecord record = *current; // the model may be reopened below
    switch (kind()) {
    case UserRecordKind::Favorite:
        m_notes.openRecord(kind(), record);
        break;
    case UserRecordKind::Fish:
        // The window closes only when the page opened, and before the passage is selected. On
        // failure the list stays up for another choice.
        if (m_notes.openRecord(kind(), record)) {
            reject();
            m_notes.selectRecordPassage(kind(), record);
        }
        break;
    case UserRecordKind::Yaddasht:
        m_notes.openAndEditNote(record);
        break;
    }
}

void TfrmUserList::cmdDeleteClick()
{
    const UserRecord *current = m_model->recordAt(DBGrid1->currentIndex().row());
    if (!current)
        return;
    // Read before the deletion, since reopening the model can lose the current row.
    const int row = DBGrid1->currentIndex().row();
    m_notes.deleteRecord(kind(), current->SerialNo);
    try {
        m_model->open(m_notes.repository(), m_language ? m_language() : m_notes.languageCode());
    } catch (const NotesError &e) {
        ui::showError(this, e.message());
    }
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1), 0));
}

TfrmFavorite::TfrmFavorite(UserNotes &notes, QWidget *parent)
    : TfrmUserList(UserRecordKind::Favorite, notes, parent)
{}

TfrmFish::TfrmFish(UserNotes &notes, QWidget *parent)
    : TfrmUserList(UserRecordKind::Fish, notes, parent)
{}

TfrmYaddasht::TfrmYaddasht(UserNotes &notes, QWidget *parent)
    : TfrmUserList(UserRecordKind::Yaddasht, notes, parent)
{}

} // namespace vd::reader
