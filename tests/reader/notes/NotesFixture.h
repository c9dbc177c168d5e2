#pragma once

// A library folder with both databases (the start-up fixture's) and a few pages, and a
// page display of plain text for the notes to work on.

#include "../core/LibraryFixture.h"
#include "reader/notes/NotesPage.h"
#include "reader/notes/UserNotes.h"

#include <QApplication>
#include <QDialog>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <map>

class NotesLibrary : public LibraryFixture
{
public:
    NotesLibrary()
    {
        book(QStringLiteral(
            "INSERT INTO BookTree (Cod, LevelId, Name, Type, LangCod) VALUES"
            " ('0000000001', 0, 'Root', 0, 0), ('0000000012', 2, 'Page twelve', 2, 0),"
            " ('0000000013', 2, 'Page thirteen', 2, 0)"));
    }
    vd::db::Database openUser() const { return vd::db::openUserDatabase(userPath()); }
};

// The page pane shows the title paragraph and the body as plain text; every display
// reports the new document to the notes, as the reader's page display does.
class FakePage : public vd::reader::NotesPage
{
public:
    struct Page
    {
        QString title;
        QString body;
        qint64 level = 2;
    };

    QWidget host;
    QTextEdit *pane = new QTextEdit(&host);
    std::map<QString, Page> pages;
    QString cod;
    qint64 language = 1;
    bool textVisible = true;
    vd::reader::UserNotes *notes = nullptr;
    int loads = 0;

    FakePage()
    {
        pages[QStringLiteral("0000000012")] = {QStringLiteral("Page twelve"),
                                               QStringLiteral("alpha beta gamma delta epsilon")};
        pages[QStringLiteral("0000000013")] = {QStringLiteral("Page thirteen"),
                                               QStringLiteral("one two three")};
    }

    QString currentCod() const override { return cod; }
    QString currentTitle() const override
    {
        return cod.isEmpty() ? QString() : pages.at(cod).title;
    }
    qint64 currentLevelId() const override { return cod.isEmpty() ? 0 : pages.at(cod).level; }
    qint64 languageCode() const override { return language; }
    QString currentBody() const override { return cod.isEmpty() ? QString() : pages.at(cod).body; }
    QTextEdit *pageText() const override { return pane; }
    bool pageTextVisible() const override { return textVisible; }
    bool showPage(const QString &, const QString &code) override
    {
        if (!pages.count(code))
            return false;
        cod = code;
        reloadPage();
        return true;
    }
    void reloadPage() override
    {
        ++loads;
        status.clear();
        // A new document each time, filled before the pane shows it, as the reader's panes
        // get (the pane's own setPlainText would give the text the format at its caret).
        auto *doc = new QTextDocument(pane);
        if (!cod.isEmpty())
            doc->setPlainText(pages.at(cod).title + QLatin1Char('\n') + pages.at(cod).body);
        pane->setDocument(doc);
        if (notes)
            notes->pageShown();
    }
    QWidget *window() const override { return const_cast<QWidget *>(&host); }
    void showStatus(const QString &text) override { status = text; }
    QString status;

    // Title paragraph length: positions of the body start after it.
    int bodyStart() const { return int(pages.at(cod).title.size()) + 1; }
    void select(int start, int length)
    {
        QTextCursor c(pane->document());
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        pane->setTextCursor(c);
    }
};

// Answers the next modal dialog that opens: `answer` gets it and decides.
inline void answerNextDialog(std::function<void(QDialog *)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}
