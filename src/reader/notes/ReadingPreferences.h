#pragma once

#include "reader/core/ReaderData.h"
#include "reader/core/page/PageFonts.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace vd::db {
class Database;
}

namespace vd::reader {

// What the utilities tab holds: positions in the three font lists (-1: none selected),
// the texts of the three size boxes, the two background colours and the defaults box.
struct PreferenceValues
{
    int dscFont = -1, dscTitleFont = -1, subDscFont = -1;
    QString dscSize, dscTitleSize, subDscSize;
    QColor dscColor, subDscColor;
    bool useDefaults = false;
    friend bool operator==(const PreferenceValues &, const PreferenceValues &) = default;
};

// The book's and the skin's own choices, used while the defaults box is checked.
struct PreferenceDefaults
{
    int dscFont = 0, dscTitleFont = 0, subDscFont = 0; // rows of the font table
    int dscSize = 0, dscTitleSize = 0, subDscSize = 0;
    QColor dscBack = Qt::white, subDscBack = Qt::white;
};

// The defaults of a library: fonts and sizes from App, backgrounds from the skin.
PreferenceDefaults preferenceDefaults(const AppRecord &app, const QColor &skinDscBack,
                                      const QColor &skinSubDscBack);

// A size box that does not hold a usable whole number.
class PreferenceError : public std::runtime_error
{
public:
    explicit PreferenceError(QString message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The reader's font and colour preferences, kept in the user database's Setting row.
class ReadingPreferences
{
public:
    ReadingPreferences(const FontTable &fonts, PreferenceDefaults defaults);

    const PreferenceDefaults &defaults() const { return m_defaults; }
    void setDefaults(const PreferenceDefaults &defaults) { m_defaults = defaults; }

    // The stored choice; nothing when no body font was chosen (empty or 0).
    std::optional<PreferenceValues> load(const db::Database &user) const;

    // The values with each size box that holds no usable size (not a whole number from 1
    // to 999, or empty) given the book's size instead; `refused` gets the texts replaced.
    // While the defaults box is checked the boxes are not in use and nothing is refused.
    PreferenceValues mended(const PreferenceValues &values, QStringList *refused) const;

    // Puts the values into the page fonts. The three sizes are checked in the order
    // title, body, footnote: the first that is not a whole number from 1 to 999 throws,
    // after the fonts before it took their new values.
    void apply(const PreferenceValues &values, PageFonts &fonts) const;

    // Applies, then stores the values in one transaction: nothing is stored when a size
    // is refused. While the defaults box is checked the size boxes are not in use, and
    // a box that holds no number is stored empty. Throws PreferenceError or NotesError.
    void save(const db::Database &user, const PreferenceValues &values, PageFonts &fonts) const;

    // The code stored for a list position; a list with nothing selected stores the
    // default font's code.
    qint64 fontCodeAt(int position, int defaultRow) const;

private:
    QString faceAt(int position, int defaultRow) const;

    const FontTable &m_fonts;
    PreferenceDefaults m_defaults;
};

// The size box rule: choosing a font while its size box is empty (after trimming) puts
// "10" there.
QString sizeAfterFontChosen(const QString &sizeText);

// The message of a refused size.
QString sizeErrorMessage(const QString &text);
// The message when stored sizes could not be used and the book's sizes were taken.
QString storedSizeRefusedMessage(const QStringList &refused);

} // namespace vd::reader
