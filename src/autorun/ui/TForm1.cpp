/*
 * Builds the launcher window from one background picture and image buttons, and turns clicks into
 * calls on the LauncherActions given in Services. The constructor creates the images, wires their
 * hover pictures and clicks, then reads the folder and the settings in FormCreate, and last lets
 * the background take its outline. Hidden images hold the pictures for the button states, and the
 * visible button copies from them. FormCreate and the run button both look up the installed
 * reader, so the installed mark and the remembered path can change while the window is open.
 */
#include "autorun/ui/TForm1.h"

#include "autorun/core/LauncherLayout.h"
#include "platform/ui/MessageBox.h"

#include <QDir>

namespace vd::autorun {

namespace {

QImage picture(const char *name)
{
    // A null name gives a null image, which is how Image2 is made without a picture of its own.
    if (!name)
        return {};
    return QImage(QStringLiteral(":/autorun/") + QLatin1String(name));
}

} // namespace

controls::TLumoImageEx *TForm1::makeImage(const QRect &geometry, const char *name, bool hidden)
{
    // The form is the parent, so it deletes the image; the members are plain pointers that need no
    // cleanup.
    auto *image = new controls::TLumoImageEx(this);
    image->setCursor(Qt::PointingHandCursor);
    image->setAutoSize(true);
    image->setGeometry(geometry);
    image->setPicture(picture(name));
    // A child hidden explicitly stays hidden when the form is shown; the others appear along with
    // it.
    if (hidden)
        image->hide();
    return image;
}

TForm1::TForm1(Services services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_services(std::move(services))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("دانشنامه ولادکس"));
    setAttribute(Qt::WA_TranslucentBackground);

    // The background first: later controls lie above it.
    QXImageForm1 = new controls::TQXImageForm(this);
    QXImageForm1->setObjectName(QStringLiteral("QXImageForm1"));
    QXImageForm1->setAutoSize(true);
    QXImageForm1->setAutoRender(controls::TAutoRender::arTopLeft);
    QXImageForm1->setTolerance(0);
    QXImageForm1->setMoveForm(false);
    QXImageForm1->setSolidControls(false);
    QXImageForm1->setPicture(picture(pictures::kBackground));

    using namespace layout;
    LumoImageEx2 = makeImage(kRunButton, pictures::kRun[0], false);
    LumoImageEx13 = makeImage(kSetupButton, pictures::kSetup[0], false);
    LumoImageEx1 = makeImage(kMobileButton, pictures::kMobile[0], false);
    LumoImageEx1->setTransparent(true);
    LumoImageEx16 = makeImage(kCloseButton, pictures::kClose[0], false);
    Image2 = makeImage(kAboutMark, nullptr, false);
    // makeImage has turned auto-size on, but there is no picture here to take a size from. It is
    // turned off and the rectangle set again, so that the hot spot is 41 by 49 pixels.
    Image2->setAutoSize(false);
    Image2->setGeometry(kAboutMark);
    Image1 = makeImage(kInstalledMark, pictures::kInstalled, true);
    Image1->setTransparent(true);

    // These are created after the buttons and so lie above them at the same places; being hidden,
    // they leave the mouse events to the buttons.
    LumoImageEx9 = makeImage(kRunButton, pictures::kRun[1], true);
    LumoImageEx12 = makeImage(kRunButton, pictures::kRun[0], true);
    LumoImageEx8 = makeImage(kRunButton, pictures::kRun[2], true);
    LumoImageEx14 = makeImage(kSetupButton, pictures::kSetup[1], true);
    LumoImageEx15 = makeImage(kSetupButton, pictures::kSetup[0], true);
    LumoImageEx4 = makeImage(kMobileButton, pictures::kMobile[1], true);
    LumoImageEx10 = makeImage(kMobileButton, pictures::kMobile[0], true);
    LumoImageEx5 = makeImage(kMobileButton, pictures::kMobile[2], true);
    LumoImageEx17 = makeImage(kCloseButton, pictures::kClose[1], true);
    LumoImageEx18 = makeImage(kCloseButton, pictures::kClose[0], true);

    const struct
    {
        controls::TLumoImageEx *image;
        const char *name;
    } names[] = {{LumoImageEx1, "LumoImageEx1"},
                 {LumoImageEx2, "LumoImageEx2"},
                 {LumoImageEx4, "LumoImageEx4"},
                 {LumoImageEx5, "LumoImageEx5"},
                 {LumoImageEx8, "LumoImageEx8"},
                 {LumoImageEx9, "LumoImageEx9"},
                 {LumoImageEx10, "LumoImageEx10"},
                 {LumoImageEx12, "LumoImageEx12"},
                 {LumoImageEx13, "LumoImageEx13"},
                 {LumoImageEx14, "LumoImageEx14"},
                 {LumoImageEx15, "LumoImageEx15"},
                 {LumoImageEx16, "LumoImageEx16"},
                 {LumoImageEx17, "LumoImageEx17"},
                 {LumoImageEx18, "LumoImageEx18"},
                 {Image1, "Image1"},
                 {Image2, "Image2"}};
    // Runs after every makeImage call, since the table above copies the pointers.
    for (const auto &entry : names)
        entry.image->setObjectName(QString::fromLatin1(entry.name));

    hover(LumoImageEx2, LumoImageEx9, LumoImageEx12, LumoImageEx8);
    hover(LumoImageEx13, LumoImageEx14, LumoImageEx15, nullptr);
    hover(LumoImageEx1, LumoImageEx4, LumoImageEx10, LumoImageEx5);
    hover(LumoImageEx16, LumoImageEx17, LumoImageEx18, nullptr);

    connect(LumoImageEx2, &controls::TLumoImageEx::OnClick, this, &TForm1::LumoImageEx2Click);
    connect(LumoImageEx13, &controls::TLumoImageEx::OnClick, this, &TForm1::LumoImageEx13Click);
    connect(LumoImageEx1, &controls::TLumoImageEx::OnClick, this, &TForm1::LumoImageEx1Click);
    connect(Image2, &controls::TLumoImageEx::OnClick, this, &TForm1::Image2Click);
    connect(LumoImageEx16, &controls::TLumoImageEx::OnClick, this, &TForm1::LumoImageEx16Click);

    // Needs Image1 to exist already, because it sets that image's visibility.
    FormCreate();
    // The window has been built: it takes the background's outline now.
    QXImageForm1->Loaded();
}

void TForm1::hover(controls::TLumoImageEx *button, controls::TLumoImageEx *enter,
                   controls::TLumoImageEx *leave, controls::TLumoImageEx *released)
{
    // The store's picture is read when the event comes, not when it is connected, so a picture
    // changed later in the store is used from then on.
    connect(button, &controls::TLumoImageEx::OnMouseEnter, this,
            [button, enter] { button->setPicture(enter->Picture()); });
    connect(button, &controls::TLumoImageEx::OnMouseLeave, this,
            [button, leave] { button->setPicture(leave->Picture()); });
    // For the run button, entering shows run-hover.png, releasing shows run-down.png and leaving
    // shows run.png. The setup and close buttons pass null and keep the hover picture on release.
    if (released) {
        connect(button, &controls::TLumoImageEx::OnMouseUp, this,
                [button, released](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                    button->setPicture(released->Picture());
                });
    }
}

void TForm1::FormCreate()
{
    // A folder given in Services wins over the program's own. Either way it ends in a separator:
    // "/media/cd" becomes "/media/cd/", while "D:\" is kept.
    m_folderL = m_services.launcherFolder.isEmpty() ? launcherFolder() : m_services.launcherFolder;
    if (!m_folderL.endsWith(QLatin1Char('/')) && !m_folderL.endsWith(QLatin1Char('\\')))
        m_folderL += QLatin1Char('/');
    const std::optional<QString> reader = installedReader(m_services.settings);
    // With no reader the path is empty and the mark hidden, so the two agree from the start.
    m_installLocation = reader.value_or(QString());
    Image1->setVisible(reader.has_value());
}

void TForm1::LumoImageEx2Click()
{
    // The settings are read again: the reader may have been installed meanwhile.
    const std::optional<QString> reader = installedReader(m_services.settings);
    if (!reader) {
        vd::ui::showMessage(this, QMessageBox::Information, QString(), kNotInstalledMessage);
        close();
        return;
    }
    m_installLocation = *reader;
    Image1->show();
    m_services.actions->start(readerStart(*reader));
    close();
}

void TForm1::LumoImageEx13Click()
{
    // The current directory is read at the click, not when the window is built. Unlike the run
    // button, this one leaves the launcher open.
    m_services.actions->start(setupStart(m_folderL, QDir::currentPath()));
}

void TForm1::LumoImageEx1Click()
{
    m_services.actions->openFolder(mobileFolder(m_folderL));
}

void TForm1::Image2Click()
{
    m_services.actions->start(aboutStart(m_folderL));
}

void TForm1::LumoImageEx16Click()
{
    // With no other window open, closing this one also ends the event loop in main, as
    // QApplication quits after its last window by default.
    close();
}

} // namespace vd::autorun
