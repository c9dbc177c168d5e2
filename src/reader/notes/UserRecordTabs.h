#pragma once

#include "reader/notes/UserRecordModel.h"

#include <QObject>
#include <array>
#include <functional>

class QAbstractButton;
class QTableView;

namespace vd::reader {

class UserNotes;

// The favourites, excerpts and notes tabs of the main window: each grid gets its model,
// its add and delete buttons their handlers. The lists open when their tab is shown and
// stay open until the language changes.
class UserRecordTabs : public QObject
{
    Q_OBJECT
public:
    // Tab indexes of the three tabs in the side panel.
    static constexpr int kFavoriteTab = 3, kFishTab = 4, kYaddashtTab = 5;

    struct TabControls
    {
        QTableView *grid = nullptr;
        QAbstractButton *insert = nullptr;
        QAbstractButton *remove = nullptr;
    };

    // `language` gives the content language the lists follow; empty: the page display's.
    UserRecordTabs(UserNotes &notes, std::function<qint64()> language = {},
                   QObject *parent = nullptr);

    // Gives a tab's grid its model (column titles the grid was given are kept) and
    // connects its buttons.
    void attach(UserRecordKind kind, const TabControls &controls);

    UserRecordModel *model(UserRecordKind kind) const { return m_models[size_t(kind)]; }

    // --- handlers ----------------------------------------------------------------------
    void myPageControlChange(int tabIndex);
    // The content language changed: the lists close and the shown tab opens again.
    void languageChanged(int shownTabIndex);

    void GridFavoriteCellClick() { cellClick(UserRecordKind::Favorite); }
    void GridFishCellClick() { cellClick(UserRecordKind::Fish); }
    void GridYaddashtCellClick() { cellClick(UserRecordKind::Yaddasht); }
    void cmdDeleteFavoriteClick() { deleteClick(UserRecordKind::Favorite); }
    void cmdDeleteFishClick() { deleteClick(UserRecordKind::Fish); }
    void cmdDeleteYaddashtClick() { deleteClick(UserRecordKind::Yaddasht); }

    // Opens (again) the list of a kind.
    void reopen(UserRecordKind kind);

private:
    void cellClick(UserRecordKind kind);
    void deleteClick(UserRecordKind kind);
    const UserRecord *currentRecord(UserRecordKind kind) const;

    UserNotes &m_notes;
    std::function<qint64()> m_language;
    std::array<UserRecordModel *, 3> m_models{};
    std::array<TabControls, 3> m_controls{};
};

} // namespace vd::reader
