#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace vd::db {
class Database;
}

namespace vd::reader {

class InterfaceLanguage;

// What a language switch sets going in other parts of the reader. Each may be left
// empty where that part is not built.
struct LanguageSwitchSteps
{
    std::function<void()> showLoadingWindow;         // create and show the loading window
    std::function<void()> freeLoadingWindow;         // free it if it exists
    std::function<void()> clearIndexLoaded;          // the subject index is read again
    std::function<void()> FillTreeFromDataBase;      // rebuild the content tree (may throw DbError)
    std::function<void()> enableTimerChangeTemplate; // reload the template shortly after
    std::function<void()> closeUserGridQueries;      // favourites, excerpts, notes
    std::function<void()> myPageControlChange;       // reopen the visible tab's list
    std::function<void(const QString &message)> reportError;
};

// Switches the interface to the next language (ImgChangeLangClick).
class LanguageSwitcher
{
public:
    LanguageSwitcher(const db::Database &book, int &DefaultLangCod, int &ActiveInterfaceCod,
                     InterfaceLanguage &language, LanguageSwitchSteps steps);

    // The language after `current`: the lowest code above it, else the lowest code of
    // all; none when there are no languages. Throws vd::db::DbError.
    static std::optional<int> nextLanguage(const db::Database &book, int current);
    // The lowest template of a language; none when it has none. Throws vd::db::DbError.
    static std::optional<int> lowestTemplate(const db::Database &book, int language);

    // True when the language changed.
    bool ImgChangeLangClick();

    // Set by the first switch and never cleared: later template reloads disable the
    // template's change-language image.
    bool LanguageChanged = false;

private:
    const db::Database &m_book;
    int &m_language;
    int &m_interface;
    InterfaceLanguage &m_texts;
    LanguageSwitchSteps m_steps;
    bool m_busy = false;
};

} // namespace vd::reader
