#include "reader/core/lang/LanguageSwitcher.h"

#include "platform/db/Sqlite.h"
#include "reader/core/lang/InterfaceLanguage.h"

#include <QScopeGuard>

namespace vd::reader {

namespace {
std::optional<int> minimum(db::Statement query)
{
    if (!query.next() || query.isNull(0))
        return std::nullopt;
    return int(query.value(0).toLongLong());
}

void run(const std::function<void()> &step)
{
    if (step)
        step();
}
} // namespace

LanguageSwitcher::LanguageSwitcher(const db::Database &book, int &DefaultLangCod,
                                   int &ActiveInterfaceCod, InterfaceLanguage &language,
                                   LanguageSwitchSteps steps)
    : m_book(book), m_language(DefaultLangCod), m_interface(ActiveInterfaceCod), m_texts(language),
      m_steps(std::move(steps))
{}

std::optional<int> LanguageSwitcher::nextLanguage(const db::Database &book, int current)
{
    db::Statement above = book.prepare(
        QStringLiteral("SELECT Min(LangCod) As LangCod From Languages Where LangCod>:lang"));
    above.bind(":lang", current);
    if (const auto next = minimum(std::move(above)))
        return next;
    return minimum(book.prepare(QStringLiteral("SELECT Min(LangCod) As LangCod From Languages")));
}

std::optional<int> LanguageSwitcher::lowestTemplate(const db::Database &book, int language)
{
    db::Statement query = book.prepare(QStringLiteral(
        "SELECT Min(InterfaceCod) As InterfaceCod From LangInterface Where LangCod=:lang"));
    query.bind(":lang", language);
    return minimum(std::move(query));
}

bool LanguageSwitcher::ImgChangeLangClick()
{
    // The switch lets window messages run while the tree is rebuilt; a second request
    // arriving then waits for the first instead of interleaving with it.
    if (m_busy)
        return false;
    m_busy = true;
    auto done = qScopeGuard([this] { m_busy = false; });

    const int previous = m_language;
    std::optional<int> next;
    try {
        next = nextLanguage(m_book, previous);
    } catch (const db::DbError &e) {
        if (m_steps.reportError)
            m_steps.reportError(e.message());
        return false;
    }
    if (!next || *next == previous)
        return false; // a single language: nothing to switch to

    LanguageChanged = true;
    run(m_steps.showLoadingWindow);
    auto freeLoading = qScopeGuard([this] { run(m_steps.freeLoadingWindow); });
    m_language = *next;
    run(m_steps.clearIndexLoaded);
    try {
        m_texts.LoadLanguageItems(QStringLiteral("frmTree"));
        run(m_steps.FillTreeFromDataBase);
        // A language without a template keeps the current one.
        if (const auto interface = lowestTemplate(m_book, m_language)) {
            m_interface = *interface;
            run(m_steps.enableTimerChangeTemplate);
        }
    } catch (const db::DbError &e) {
        // The tree of the new language could not be built: go back to the language
        // whose tree is still shown, so the texts, the tree and the filters agree.
        m_language = previous;
        m_texts.LoadLanguageItems(QStringLiteral("frmTree"));
        if (m_steps.reportError)
            m_steps.reportError(e.message());
    }
    freeLoading.dismiss();
    run(m_steps.freeLoadingWindow);
    run(m_steps.closeUserGridQueries);
    run(m_steps.myPageControlChange);
    return m_language != previous;
}

} // namespace vd::reader
