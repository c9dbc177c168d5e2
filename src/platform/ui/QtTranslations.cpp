/*
 * Keeps one set of Qt translators installed in the application and swaps the whole set when
 * another language is asked for.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace vd::ui {

namespace {

struct Installed
{
    // Owns the translators; QCoreApplication holds only pointers to them, so they must live here
    // while installed.
    std::vector<std::unique_ptr<QTranslator>> translators;
    QLocale::Language language = QLocale::English;
};

Installed &installed()
{
    static Installed i;
    return i;
}

} // namespace

QString qtTranslationsFolder()
{
    const QString own = qEnvironmentVariable("VD_QT_TRANSLATIONS");
    return own.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : own;
}

bool useQtTranslations(const QLocale &locale)
{
    Installed &in = installed();
    for (auto &t : in.translators)
        QCoreApplication::removeTranslator(t.get());
    in.translators.clear();
    in.language = locale.language();
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return true;
    bool found = false;
    // qtbase holds the widgets' and dialogs' texts, qtmultimedia the players' messages.
    for (const char *module : {"qtbase", "qtmultimedia"}) {
        auto t = std::make_unique<QTranslator>();
        // For a Persian locale this finds a file such as qtbase_fa.qm. A missing module is
        // skipped, so one of the two is enough for true.
        if (!t->load(locale, QLatin1String(module), QStringLiteral("_"), qtTranslationsFolder()))
            continue;
        QCoreApplication::installTranslator(t.get());
        in.translators.push_back(std::move(t));
        found = true;
    }
    return found;
}

QLocale::Language qtTranslationsLanguage()
{
    return installed().language;
}

} // namespace vd::ui
