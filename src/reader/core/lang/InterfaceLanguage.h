#pragma once

#include "reader/core/AppRecord.h"
#include "reader/core/lang/LanguageItems.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace vd::db {
class Database;
}

namespace vd::reader {

// Applies the current language's texts to the reader's windows. Each window is known by
// its name ("frmTree" for the main window, "frmSrchResult", "frmFavorite", …) and its
// controls by their object names; a target a window does not have is skipped.
class InterfaceLanguage
{
public:
    // `book` and `DefaultLangCod` are the main window's; `app` takes the product title.
    InterfaceLanguage(const db::Database &book, const int &DefaultLangCod, AppRecord *app);

    void registerWindow(const QString &name, QWidget *window);
    QWidget *window(const QString &name) const;

    // Loads the current language and applies its texts to the named window; an empty
    // name applies them to every window. A language without items changes nothing; a
    // failed read is reported and what was read is applied.
    void LoadLanguageItems(const QString &windowName);

    // Applies the loaded texts without reading them again.
    void apply(const QString &windowName);
    // Gives the named window's controls (every window's, for an empty name) their names
    // for screen readers from the loaded texts, without touching what they show: for
    // controls that appeared after the texts were applied.
    void nameControls(const QString &windowName);

    LanguageItems &items() { return m_items; }
    const LanguageItems &items() const { return m_items; }

    // How a failed read is reported (a warning box titled "خطا" unless replaced).
    void setReportReadFailure(std::function<void(const QString &message)> report)
    {
        m_reportFailure = std::move(report);
    }

    // The text of one target in its window, for windows that build a control later
    // (grid models made on demand take their column titles from here).
    static void applyTarget(QWidget &window, const LanguageTarget &target, const QString &text);
    // The column titles a grid was given, whether or not it had a model then.
    static QStringList columnTitles(const QWidget &grid);

private:
    void applyWindow(const char *name);

    const db::Database &m_book;
    const int &m_language;
    AppRecord *m_app;
    LanguageItems m_items;
    QHash<QString, QPointer<QWidget>> m_windows;
    std::function<void(const QString &)> m_reportFailure;
};

// The text of the read failure.
QString languageReadErrorMessage();

} // namespace vd::reader
