#pragma once

// The reader as the program assembles it (main window, its parts, the secondary windows),
// for tests that drive it on a library: by default on a fresh copy of the demo library
// (see DemoLibrary.h). The steps are public for tests that look in between them; start()
// runs them all.

#include "DemoLibrary.h"

#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/skin/SkinController.h"

#include <QDir>
#include <QTest>

#include <memory>

namespace vd::test {

struct DemoReaderOptions
{
    // Changes the copy's book database (after its logo is gone) before the reader opens it.
    BookEdit edit;
    // The program's arguments after the library's path.
    QStringList arguments{QString(), QString(), QStringLiteral("1")};
    // Keyboard tests need the window active; the others only on the screen.
    bool waitActive = false;
    // Every box the reader shows goes to `messages` (off for a test that keeps its own).
    bool observeMessages = true;
    // The window's closing, the addresses the skin opens and the programs it runs are only
    // recorded: nothing leaves the test.
    bool recordDesktop = false;
};

struct DemoReader
{
    std::unique_ptr<vd::reader::TfrmTree> w;
    vd::reader::ReaderParts *parts = nullptr;
    QStringList messages, opened, started;
    bool closed = false;

    DemoReader() = default;
    DemoReader(const DemoReader &) = delete;
    DemoReader &operator=(const DemoReader &) = delete;
    virtual ~DemoReader() = default;

    vd::reader::skin::SkinController &skin() const { return *parts->skin; }
    QString node() const { return parts->page->CurrentCod; }
    bool go(const QString &cod)
    {
        return parts->navigator->Select(parts->navigator->GetNodeOfCod(cod)) &&
               QTest::qWaitFor([&] { return node() == cod; }, 5000);
    }

    void observeMessages()
    {
        vd::ui::setMessageObserver([this](QMessageBox::Icon, const QString &t, const QString &x) {
            messages << t + ": " + x;
        });
    }
    // The main window on `library` with its parts, not yet created.
    void assemble(const QString &library,
                  const QStringList &arguments = DemoReaderOptions().arguments)
    {
        w = std::make_unique<vd::reader::TfrmTree>(QStringList{library} + arguments, QString());
        parts = &vd::reader::assembleReader(*w);
    }
    bool create()
    {
        if (!w->FormCreate())
            return false;
        vd::reader::createSecondaryWindows(*parts);
        return true;
    }
    bool show(bool active)
    {
        w->show();
        if (!active)
            return QTest::qWaitForWindowExposed(w.get());
        w->activateWindow();
        return QTest::qWaitForWindowActive(w.get());
    }
    void recordDesktop()
    {
        QObject::connect(w.get(), &vd::reader::TfrmTree::closed, [this] { closed = true; });
        vd::reader::skin::DesktopCalls &h = skin().desktopCalls();
        h.openAddress = [this](const QString &a) { opened << a; };
        h.runAndWait = [this](const QString &program, const QString &) {
            started << QDir::cleanPath(program);
            return true;
        };
        h.quitNow = [] {};
    }
    // Every step on `library`; false at the first that fails.
    bool open(const QString &library, const DemoReaderOptions &o)
    {
        if (o.observeMessages)
            observeMessages();
        assemble(library, o.arguments);
        if (!create() || !show(o.waitActive))
            return false;
        if (o.recordDesktop)
            recordDesktop();
        return true;
    }
};

// A reader on its own copy of the demo library, which lives as long as it does.
struct DemoLibraryReader : DemoReader
{
    std::unique_ptr<DemoLibrary> library;

    // The window goes before the library it reads.
    ~DemoLibraryReader() override { w.reset(); }
    QString path() const { return library->path(); }
    // Copies the library (`edit` applied); false when it does not copy.
    bool prepare(const BookEdit &edit)
    {
        library = std::make_unique<DemoLibrary>(edit);
        return library->ok;
    }
};

// `R` (a DemoLibraryReader) started on a fresh copy of the demo library; null when a step
// fails.
template <class R = DemoLibraryReader>
std::unique_ptr<R> startDemoReader(const DemoReaderOptions &o = {})
{
    auto r = std::make_unique<R>();
    if (!r->prepare(o.edit) || !r->open(r->path(), o))
        return nullptr;
    return r;
}

} // namespace vd::test
