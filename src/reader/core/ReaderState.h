#pragma once

#include "platform/db/Sqlite.h"
#include "reader/core/AppRecord.h"
#include "reader/core/DataFiles.h"
#include "reader/core/ReaderData.h"

#include <QLocale>
#include <QObject>
#include <QString>

namespace vd::reader {

class CommandAvailability;

// What the reader has open and shows, without any widget: the library's files and both
// databases, the application settings and font table read at start-up, the language,
// template and zoom in force, and the page on display. The main window and every
// subsystem read it; the parts that change the language, the template, the zoom or the
// page announce it here, and whoever shows something that depends on it listens.
class ReaderState : public QObject
{
    Q_OBJECT
public:
    ReaderState() = default;

    // --- set once by the start-up ---------------------------------------------------
    QString AppDir, BookDbPath, UserDbPath, DataCdRoot;
    DataFileResolver Files;
    db::Database ADOConnectionUser;
    db::Database ADOConnection1;
    FontTable Fonts;
    AppRecord AppRec;

    // --- what is in force -----------------------------------------------------------
    // The interface language and template (stored at close). The language switch and
    // the template change write these and then announce the change below.
    int ActiveInterfaceCod = 0;
    int DefaultLangCod = 0;
    // The current language's texts show the Persian letters yeh and kaf (what is stored
    // never changes); set with the language and its tree.
    bool PersianLetters = true;
    // The interface language as a locale, for the texts the library does not give (Qt's
    // own buttons and dialogs, colour names); set with the language.
    QLocale InterfaceLocale{QLocale::Persian, QLocale::Iran};
    // The file the page or the logo shows (a picture, a movie, a program, an address).
    QString MediaPath;
    // Set when the close has begun: nothing is laid out or shown any more.
    bool ClosingFlag = false;
    // The toolbar commands' availability; set by the template when it is built.
    CommandAvailability *Commands = nullptr;

    int zoomNumerator() const { return m_zoomNumerator; }
    int zoomDenominator() const { return m_zoomDenominator; }
    // The zoom of the page panes as a ratio; announced when it changes.
    void setZoom(int numerator, int denominator)
    {
        if (numerator == m_zoomNumerator && denominator == m_zoomDenominator)
            return;
        m_zoomNumerator = numerator;
        m_zoomDenominator = denominator;
        Q_EMIT zoomChanged();
    }

    void announceLanguageChanging() { Q_EMIT languageChanging(); }
    void announceLanguageChanged() { Q_EMIT languageChanged(); }
    void announceTemplateChanged() { Q_EMIT templateChanged(); }
    void announcePageShown(const QString &code, bool play) { Q_EMIT pageShown(code, play); }

Q_SIGNALS:
    void zoomChanged();
    // The language switch has begun: DefaultLangCod is the new language, whose tree is
    // not built yet.
    void languageChanging();
    // The language switch is over: the texts, the tree and the language's data changed
    // (or, when the new language's tree could not be built, went back).
    void languageChanged();
    // Another template was built.
    void templateChanged();
    // A page was shown (the node's code; `play` when its narration is to start).
    void pageShown(const QString &code, bool play);
    // The book database changed on disk after the start (another edition was copied over
    // it) and ADOConnection1 now reads the new one: what was read from it is read again.
    void libraryReloaded();

private:
    int m_zoomNumerator = 1, m_zoomDenominator = 1;
};

} // namespace vd::reader
