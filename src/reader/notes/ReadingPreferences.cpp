/*
 * Turns the reader's stored font, size and colour choices into page fonts and back. load() reads
 * the Setting row, mended() replaces sizes that cannot be used, apply() fills PageFonts, and
 * save() applies before it stores. Fonts are handled as rows of the font table but stored as
 * codes, and sizes stay text until they are needed. One function, sizeOf(), decides what a usable
 * size is, so mending, applying and saving agree.
 */
#include "reader/notes/ReadingPreferences.h"

#include "platform/db/Sqlite.h"
#include "platform/text/StoredColor.h"
#include "reader/notes/NotesRepository.h"

namespace vd::reader {

// The base class is built before the member, so the text is converted while still whole and moved
// only afterwards.
PreferenceError::PreferenceError(QString message)
    : std::runtime_error(message.toStdString()), m_message(std::move(message))
{}

QString sizeErrorMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString storedSizeRefusedMessage(const QStringList &refused)
{
    QStringList shown;
    // A blank text is shown as an empty pair of quotes, so it still has a visible place in the
    // joined list.
    for (const QString &text : refused)
        shown << (text.trimmed().isEmpty() ? QStringLiteral("«»")
                                           : QStringLiteral("«%1»").arg(text.trimmed()));
    return QStringLiteral(
               "اندازه قلم ذخيره شده %1 پذيرفته نيست؛ اندازه كتاب به كار رفت. "
               "با «تائيد» اندازه‌هاي تازه ذخيره مي‌شود.")
        .arg(shown.join(QStringLiteral("، ")));
}

QString sizeAfterFontChosen(const QString &sizeText)
{
    // Only blankness is tested here: "abc" comes back as it is and is left for apply() to refuse.
    return sizeText.trimmed().isEmpty() ? QStringLiteral("10") : sizeText;
}

PreferenceDefaults preferenceDefaults(const AppRecord &app, const QColor &skinDscBack,
                                      const QColor &skinSubDscBack)
{
    PreferenceDefaults d;
    d.dscFont = app.Dsc.fontRow;
    d.dscTitleFont = app.DscTitle.fontRow;
    d.subDscFont = app.SubDsc.fontRow;
    d.dscSize = app.Dsc.size;
    d.dscTitleSize = app.DscTitle.size;
    d.subDscSize = app.SubDsc.size;
    d.dscBack = skinDscBack;
    d.subDscBack = skinSubDscBack;
    return d;
}

namespace {

std::optional<int> sizeOf(const QString &text)
{
    bool ok = false;
    // toInt() must accept the whole text: " 12 " gives 12, while "12pt" and "12.5" fail. The
    // limits themselves, 1 and 999, are accepted.
    const int value = text.trimmed().toInt(&ok);
    // A page font of 0 points draws nothing and one of thousands lays out for minutes.
    if (!ok || value < 1 || value > 999)
        return std::nullopt;
    return value;
}

int requireSize(const QString &text)
{
    const std::optional<int> size = sizeOf(text);
    if (!size)
        throw PreferenceError(sizeErrorMessage(text));
    return *size;
}

} // namespace

// The font table is held by reference and must outlive this object; the defaults are its own copy.
ReadingPreferences::ReadingPreferences(const FontTable &fonts, PreferenceDefaults defaults)
    : m_fonts(fonts), m_defaults(std::move(defaults))
{}

std::optional<PreferenceValues> ReadingPreferences::load(const db::Database &user) const
{
    try {
        db::Statement s = user.prepare(QStringLiteral(
            "SELECT DscFontCod, SubDscFontCod, DscTitleFontCod, DscColor, SubDscColor, "
            "DscFontSize, SubDscFontSize, DscTitleFontSize, DefaultColor FROM Setting"));
        if (!s.next())
            return std::nullopt;
        // Read as text, so that an empty column can be told from a number. A missing row, an empty
        // code and "0" all mean that nothing was chosen.
        const QString dscCod = s.text(0);
        if (dscCod.isEmpty() || dscCod == QLatin1String("0"))
            return std::nullopt;
        PreferenceValues v;
        // The column numbers follow the SELECT list, which runs body, footnote, title; changing
        // that list means changing these too. Codes become table rows here, and fontCodeAt() turns
        // them back when saving.
        v.dscFont = m_fonts.rowOfCod(s.integer(0));
        v.subDscFont = m_fonts.rowOfCod(s.integer(1));
        v.dscTitleFont = m_fonts.rowOfCod(s.integer(2));
        v.dscColor = text::decodeStoredColor(s.integer(3));
        v.subDscColor = text::decodeStoredColor(s.integer(4));
        // Kept as text, so a stored size that is no number reaches mended() and can be quoted to
        // the user.
        v.dscSize = s.text(5);
        v.subDscSize = s.text(6);
        v.dscTitleSize = s.text(7);
        v.useDefaults = s.integer(8) == 1;
        return v;
    } catch (const db::DbError &error) {
        throw notesErrorOf(error.message());
    }
}

PreferenceValues ReadingPreferences::mended(const PreferenceValues &values,
                                            QStringList *refused) const
{
    PreferenceValues v = values;
    if (v.useDefaults)
        return v;
    // With a book size of 14, "0" becomes "14" and the "0" is added to the refused texts, while
    // "12" stays. The list may be null when the caller does not need it.
    const auto mend = [refused](QString &text, int bookSize) {
        if (sizeOf(text))
            return;
        if (refused)
            *refused << text;
        text = QString::number(bookSize);
    };
    mend(v.dscTitleSize, m_defaults.dscTitleSize);
    mend(v.dscSize, m_defaults.dscSize);
    mend(v.subDscSize, m_defaults.subDscSize);
    return v;
}

QString ReadingPreferences::faceAt(int position, int defaultRow) const
{
    // With 20 fonts, positions 0 to 19 are used as they are; -1 or 20 gives the default row.
    const int row = position >= 0 && position < m_fonts.FontCount() ? position : defaultRow;
    return m_fonts.faceName(row);
}

qint64 ReadingPreferences::fontCodeAt(int position, int defaultRow) const
{
    const int row = position >= 0 && position < m_fonts.FontCount() ? position : defaultRow;
    // The default row may lie outside the table as well. The code is then 0, which load() reads as
    // no choice when it is the body font's.
    if (row < 0 || row >= m_fonts.FontCount())
        return 0;
    return m_fonts.rows[size_t(row)][0].toLongLong();
}

void ReadingPreferences::apply(const PreferenceValues &v, PageFonts &fonts) const
{
    const PreferenceDefaults &d = m_defaults;
    // The size texts are not looked at in this branch, so an unusable one in a box not in use does
    // not throw.
    if (v.useDefaults) {
        fonts.DscTitle.face = m_fonts.faceName(d.dscTitleFont);
        fonts.DscTitle.size = d.dscTitleSize;
        fonts.Dsc.face = m_fonts.faceName(d.dscFont);
        fonts.Dsc.size = d.dscSize;
        fonts.SubDsc.face = m_fonts.faceName(d.subDscFont);
        fonts.SubDsc.size = d.subDscSize;
        fonts.DscBackColor = d.dscBack;
        fonts.SubDscBackColor = d.subDscBack;
        return;
    }
    fonts.DscTitle.face = faceAt(v.dscTitleFont, d.dscTitleFont);
    fonts.DscTitle.size = requireSize(v.dscTitleSize);
    fonts.Dsc.face = faceAt(v.dscFont, d.dscFont);
    fonts.Dsc.size = requireSize(v.dscSize);
    fonts.SubDsc.face = faceAt(v.subDscFont, d.subDscFont);
    fonts.SubDsc.size = requireSize(v.subDscSize);
    // An invalid colour stands for no choice, and the default background takes its place.
    fonts.DscBackColor = v.dscColor.isValid() ? v.dscColor : d.dscBack;
    fonts.SubDscBackColor = v.subDscColor.isValid() ? v.subDscColor : d.subDscBack;
}

void ReadingPreferences::save(const db::Database &user, const PreferenceValues &v,
                              PageFonts &fonts) const
{
    // Comes first because it throws on a refused size, before a transaction is opened. The page
    // fonts already have the new values when the database is written.
    apply(v, fonts);
    // The empty value can occur only while the defaults box is checked; otherwise apply() has
    // already thrown for such a text.
    const auto size = [](const QString &text) -> QVariant {
        const std::optional<int> s = sizeOf(text);
        return s ? QVariant(*s) : QVariant();
    };
    const auto color = [](const QColor &c) -> QVariant {
        return c.isValid() ? QVariant(qint64(text::encodeStoredColor(c))) : QVariant();
    };
    try {
        db::Transaction transaction(user);
        // An UPDATE adds no row, so the Setting row must already exist for the values to be kept.
        db::Statement s = user.prepare(QStringLiteral(
            "UPDATE Setting SET DscFontCod = ?1, SubDscFontCod = ?2, DscTitleFontCod = ?3, "
            "DscColor = ?4, SubDscColor = ?5, DscFontSize = ?6, SubDscFontSize = ?7, "
            "DscTitleFontSize = ?8, DefaultColor = ?9"));
        s.bind(1, fontCodeAt(v.dscFont, m_defaults.dscFont))
            .bind(2, fontCodeAt(v.subDscFont, m_defaults.subDscFont))
            .bind(3, fontCodeAt(v.dscTitleFont, m_defaults.dscTitleFont))
            .bind(4, color(v.dscColor))
            .bind(5, color(v.subDscColor))
            .bind(6, size(v.dscSize))
            .bind(7, size(v.subDscSize))
            .bind(8, size(v.dscTitleSize))
            .bind(9, v.useDefaults ? 1 : 0);
        s.exec();
        // Reached only when exec() succeeded; an exception leaves the block with the transaction
        // uncommitted.
        transaction.commit();
    } catch (const db::DbError &error) {
        throw notesErrorOf(error.message());
    }
}

} // namespace vd::reader
