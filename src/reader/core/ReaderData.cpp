/*
 * Reads the start-up data from the two databases and stores the language and template in the user
 * database. The font table has to be filled before the App record, whose font codes are translated
 * into rows of that table. Likewise the user setting is read before the language choice, which
 * starts from the stored pair and checks it against the book database only when a language
 * argument is given.
 */
#include "reader/core/ReaderData.h"

#include "platform/ui/Extents.h"

#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"

namespace vd::reader {

QString FontTable::faceName(int row) const
{
    if (row < 0 || row >= int(rows.size()))
        return {};
    // Index 1 is FontNam, the second column of the select that fills the rows.
    return rows[std::size_t(row)][1];
}

int FontTable::rowOfCod(qint64 cod) const
{
    if (cod < 0 || cod > kMaxCod)
        return 0;
    // The map starts as zeros, so a code in range that no font has also gives row 0, and a caller
    // cannot tell it from the first font.
    return FontRowByCod[std::size_t(cod)];
}

FontTable FillFontArrayFromDataBase(const db::Database &book)
{
    FontTable table;
    db::Statement s = book.prepare(QStringLiteral(
        "select FontCod,FontNam,FontSize,FontBold,FontUnderline,FontItalic,FontColor from Fonts "));
    while (s.next()) {
        // Checked before a row is added, so rows are numbered 0 to 200 at most.
        if (table.FontCount() >= FontTable::kMaxRows)
            break;
        const int row = table.FontCount();
        std::array<QString, 8> entry;
        for (int c = 0; c < 7; ++c)
            entry[std::size_t(c)] = s.text(c);
        entry[7] = QStringLiteral("0");
        bool ok = false;
        const qint64 cod = entry[0].toLongLong(&ok);
        // When two fonts share a code, the later row takes the map entry; both rows stay in the
        // table.
        if (ok && cod >= 0 && cod <= FontTable::kMaxCod)
            table.FontRowByCod[std::size_t(cod)] = row;
        table.rows.push_back(entry);
        // Added in step with `rows`, so a position in this list is also a font row.
        table.untrimmedNames << s.rawText(1);
    }
    return table;
}

AppRecord SetinitAppRecord(const db::Database &book, const FontTable &fonts)
{
    AppRecord r;
    // The fields are read back by name, so the order of the column list does not matter here.
    db::Statement s = book.prepare(
        QStringLiteral("select %1 from App ").arg(db::appColumns().join(QLatin1Char(','))));
    if (!s.next())
        return r;
    auto i = [&](const char *name) { return s.integer(QString::fromLatin1(name)); };
    // The number is narrowed to a byte, not reduced to 0 or 1: a stored 2 stays 2.
    auto flag = [&](const char *name) {
        return std::uint8_t(s.integer(QString::fromLatin1(name)));
    };
    // The prefix selects four columns: "Dsc" reads DscFontCod, DscFontSize, DscFontStyle and
    // DscFontColor. The record keeps the row, not the code, so a font code listed in the table's
    // third row is stored as 2.
    auto font = [&](const char *prefix) {
        const QString p = QLatin1String(prefix);
        AppFont f;
        f.fontRow = fonts.rowOfCod(s.integer(QString(p + QLatin1String("FontCod"))));
        f.size = int(s.integer(QString(p + QLatin1String("FontSize"))));
        f.style = int(s.integer(QString(p + QLatin1String("FontStyle"))));
        f.color = s.integer(QString(p + QLatin1String("FontColor")));
        return f;
    };

    r.AppName = s.text(u"AppName");
    r.LangCodDefault = int(i("LangCodDefault"));
    r.TreeBackColor = i("TreeBackColor");
    r.Tree = font("Tree");
    r.Dsc = font("Dsc");
    r.DscTitle = font("DscTitle");
    r.DscNumer = font("DscNumer");
    r.DscPage = font("DscPage");
    r.SubDsc = font("SubDsc");
    r.DscBackColor = i("DscBackColor");
    r.SubDscBackColor = i("SubDscBackColor");
    r.BtnFaceColor = i("BtnFaceColor");
    r.TabPos = int(i("TabPos"));
    r.SubDscHide = flag("SubDscHide");
    r.ShowFavorite = flag("ShowFavorite");
    r.ShowFish = flag("ShowFish");
    r.ShowYaddasht = flag("ShowYaddasht");
    r.FormBorder = flag("FormBorder");
    r.FormMaximize = flag("FormMaximize");
    r.FormAlwaysOnTop = flag("FormAlwaysOnTop");
    r.PanelMainBorder = flag("PanelMainBorder");
    r.PanelLeftBorder = flag("PanelLeftBorder");
    r.RichDscBorder = flag("RichDscBorder");
    r.RichSubDscBorder = flag("RichSubDscBorder");
    r.ActiveSoundPath = s.rawText(u"ActiveSoundPath");
    r.ActiveSoundAuto = flag("ActiveSoundAuto");
    r.LogoFile = s.rawText(u"LogoFile");
    r.HomeTreeCod = i("HomeTreeCod");
    r.SrchNoShakhes = flag("SrchNoShakhes");
    r.TreeBorder = flag("TreeBorder");
    r.LoadNamayeFirst = flag("LoadNamayeFirst");
    r.TreeParentShow = flag("TreeParentShow");
    r.BackSrchColor = i("BackSrchColor");
    r.HeadPanelSrchColor = i("HeadPanelSrchColor");
    r.PanelSrchColor = i("PanelSrchColor");
    r.PanelSrchFontColor = i("PanelSrchFontColor");
    // The columns count from 1 and the array from 0: PanelSrch1Show goes to index 0,
    // PanelSrch5Show to index 4.
    for (int n = 0; n < 5; ++n)
        r.PanelSrchShow[std::size_t(n)] =
            std::uint8_t(s.integer(QStringLiteral("PanelSrch%1Show").arg(n + 1)));
    r.SubDscShow = flag("SubDscShow");
    r.LineSpace = s.rawText(u"LineSpace");
    r.TransparentIcon = flag("TransparentIcon");
    // The logo window's size, as far as a window can be made.
    r.LogoWidth = ui::clampExtent(i("LogoWidth"));
    r.LogoHeight = ui::clampExtent(i("LogoHeight"));
    r.LogoFullScreen = flag("LogoFullScreen");
    // Set last, so true means that every field above has been read.
    r.loaded = true;
    return r;
}

UserSetting readUserSetting(const db::Database &user)
{
    UserSetting setting;
    db::Statement s = user.prepare(
        QStringLiteral("SELECT SerialCod,ActiveInterfaceCod,DefaultLangCod From setting"));
    // Only the first row counts. Without one, `hasRow` stays false and the codes stay 0.
    if (s.next()) {
        setting.hasRow = true;
        setting.SerialCod = s.rawText(u"SerialCod");
        setting.ActiveInterfaceCod = int(s.integer(u"ActiveInterfaceCod"));
        setting.DefaultLangCod = int(s.integer(u"DefaultLangCod"));
    }
    return setting;
}

void writeUserSetting(const db::Database &user, int activeInterfaceCod, int defaultLangCod)
{
    // The update and the possible insert belong to one transaction; an exception in either leaves
    // before the commit.
    db::Transaction tx(user);
    // There is no Where clause, so every row of the table takes the new pair.
    db::Statement update = user.prepare(
        QStringLiteral("Update [setting] Set ActiveInterfaceCod=?1, DefaultLangCod=?2"));
    update.bind(1, activeInterfaceCod).bind(2, defaultLangCod);
    update.exec();
    // SQLite counts the rows an update matches even when their values stay the same, so zero means
    // the table is empty, and saving an unchanged choice adds no second row.
    if (user.changes() == 0) {
        db::Statement insert = user.prepare(QStringLiteral(
            "INSERT INTO setting (ActiveInterfaceCod, DefaultLangCod) VALUES (?1, ?2)"));
        insert.bind(1, activeInterfaceCod).bind(2, defaultLangCod);
        insert.exec();
    }
    tx.commit();
}

LanguageChoice chooseLanguageAndTemplate(const db::Database &book, const UserSetting &stored,
                                         std::optional<int> languageArgument)
{
    LanguageChoice choice{stored.DefaultLangCod, stored.ActiveInterfaceCod};
    if (!languageArgument)
        return choice;
    choice.DefaultLangCod = *languageArgument;
    db::Statement listed = book.prepare(
        QStringLiteral("SELECT * From LangInterface Where LangCod=?1 AND InterfaceCod=?2"));
    listed.bind(1, choice.DefaultLangCod).bind(2, choice.ActiveInterfaceCod);
    // Zero marks "no template yet" and leads into the search below, as a stored template of 0
    // does. With template 4 stored and language 2 requested, 4 is kept if LangInterface lists the
    // pair; if the language has only 3 and 5, the result is 3.
    if (!listed.next())
        choice.ActiveInterfaceCod = 0;
    if (choice.ActiveInterfaceCod == 0) {
        db::Statement lowest = book.prepare(QStringLiteral(
            "SELECT Min(InterfaceCod) As InterfaceCod From LangInterface Where LangCod=?1"));
        lowest.bind(1, choice.DefaultLangCod);
        // Min without a Group By returns one row even when nothing matches, with a null in it, so
        // the null test is what detects a language without templates.
        if (!lowest.next() || lowest.isNull(0))
            throw db::DbError(
                QStringLiteral("language %1 has no interface template").arg(choice.DefaultLangCod));
        choice.ActiveInterfaceCod = int(lowest.integer(u"InterfaceCod"));
    }
    return choice;
}

} // namespace vd::reader
