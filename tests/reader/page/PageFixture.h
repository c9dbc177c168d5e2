/*
 * Builds a working reader state in a temporary directory: an empty book database with its schema,
 * fonts, text settings, a recorder for command states, and a navigator over a tree view. A test
 * first inserts rows with node(), advanced(), file() or sql(), then calls buildTree() to turn the
 * BookTree rows into tree nodes. A BookTree row added or removed after that changes the database
 * but not the tree, until buildTree() is called again. The helpers share the one connection kept
 * in the window's state, so the code under test sees their rows at once.
 */
#pragma once

// A main window over a small book database: the tree built from BookTree as the reader
// builds it, the font table and settings the page texts are composed with.

#include "controls/tree/TLumoTreeView.h"
#include "platform/db/LibrarySchema.h"
#include "platform/db/Sqlite.h"
#include "reader/core/CommandAvailability.h"
#include "reader/core/DataFiles.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/tree/TreeNavigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

// The template's look slots as far as the page display uses them.
class RecordedCommands : public vd::reader::CommandAvailability
{
public:
    void setCommandAvailable(int command, bool available) override { state[command] = available; }
    // A command that was never set reads as unavailable, the same as one switched off; wasSet()
    // tells the two apart.
    bool isCommandAvailable(int command) const override
    {
        const auto it = state.find(command);
        return it != state.end() && it->second;
    }
    bool wasSet(int command) const { return state.count(command) != 0; }
    std::map<int, bool> state;
};

// The order of the members is also their order of destruction, reversed. The navigator goes before
// the tree view and the window whose settings it was given, and the directory goes last, after the
// window that holds the open database inside it.
class PageFixture
{
public:
    QTemporaryDir dir;
    std::unique_ptr<vd::reader::TfrmTree> window;
    std::unique_ptr<vd::controls::TLumoTreeView> treeView;
    std::unique_ptr<vd::reader::TreeNavigator> navigator;
    RecordedCommands commands;

    PageFixture()
    {
        using namespace vd::reader;
        window = std::make_unique<TfrmTree>(QStringList{}, dir.path());
        window->state().AppDir = dir.path();
        window->state().Files = DataFileResolver(dir.path(), QString());
        window->state().ADOConnection1 = vd::db::Database::open(
            dir.path() + QStringLiteral("/VellaDex.vdb"), vd::db::Database::Mode::Create);
        // The tables must exist before the insert helpers are used.
        vd::db::createBookSchema(window->state().ADOConnection1);
        window->state().Commands = &commands;

        // Font rows: 0 Tahoma, 1 a face that no machine here has, 2 Noto Naskh Arabic.
        for (const char *face : {"Tahoma", "B Nazanin", "Noto Naskh Arabic"}) {
            // A font row has eight strings, and the face name belongs at index 1. The other
            // strings stay empty.
            std::array<QString, 8> row;
            row[1] = QLatin1String(face);
            window->state().Fonts.rows.push_back(row);
        }
        AppRecord &a = window->state().AppRec;
        a.loaded = true;
        // In these settings the first number is the font row and the second the size in points.
        // Colours keep red in the lowest byte, so 0x00800000 has only blue in it, and 0x00F0FFFF
        // below is red 255, green 255, blue 240.
        a.DscTitle = {1, 18, 1, 0x00800000}; // navy
        a.Dsc = {0, 14, 0, 0x00000000};      // black
        a.DscNumer = {0, 12, 0, 0x00008000}; // green
        a.DscPage = {0, 10, 10, 0x00808080}; // grey
        a.SubDsc = {2, 11, 0, 0x00404040};   // dark grey
        a.DscBackColor = 0x00F0FFFF;
        a.SubDscBackColor = 0x00E6E6E6;
        // The blanks are deliberate: the composed text must still contain \sl300.
        a.LineSpace = QStringLiteral(" 300 ");
        // With both flags at 0 the sub-description pane shows even when its text is empty.
        a.SubDscShow = 0;
        a.SubDscHide = 0;

        treeView = std::make_unique<vd::controls::TLumoTreeView>();
        navigator = std::make_unique<TreeNavigator>(*treeView, window->state().AppRec);
    }

    const vd::db::Database &book() const { return window->state().ADOConnection1; }

    // Values are bound by position from 1, so values[0] fills ?1. A failing statement is not
    // caught here.
    void sql(const QString &statement, const QVariantList &values = {}) const
    {
        vd::db::Statement s = book().prepare(statement);
        for (int i = 0; i < values.size(); ++i)
            s.bind(i + 1, values.at(i));
        s.exec();
    }

    // A parent of 0 means a top-level node and is stored as an empty string. A sort of 0 falls
    // back to the code itself, so nodes without one follow the order of their codes. Codes go
    // through codeText(), which gives the ten-digit form that handwritten SQL must also use, such
    // as '0000000061'.
    void node(qint64 cod, int level, qint64 parent, int type, const QString &name,
              const QString &dsc = {}, const QString &subDsc = {}, const QString &link = {},
              int sort = 0) const
    {
        sql(QStringLiteral("INSERT INTO BookTree (Cod, LevelId, Name, ParentCod, Type, SortIndex,"
                           " LinkCod, LangCod, Dsc, SubDsc) VALUES (?1,?2,?3,?4,?5,?6,?7,0,?8,?9)"),
            {vd::reader::codeText(cod), level, name,
             parent ? vd::reader::codeText(parent) : QString(), type, sort ? sort : int(cod), link,
             dsc, subDsc});
    }

    // Adds the extra settings of a page. The columns named must match the values in number and
    // order. The code takes ?1, so the marks for the values start at ?2: two values give "VALUES
    // (?1, ?2,?3)".
    void advanced(qint64 cod, const QString &columns, const QVariantList &values) const
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?%1").arg(i + 2);
        QVariantList all{vd::reader::codeText(cod)};
        all += values;
        sql(QStringLiteral("INSERT INTO BookTreeAdvanced (Cod, %1) VALUES (?1, %2)")
                .arg(columns, marks.join(QLatin1Char(','))),
            all);
    }

    void file(qint64 cod, const QString &reference, int type,
              const QVariant &commandAfter = {}) const
    {
        sql(QStringLiteral("INSERT INTO BookTreeFile (Cod, FilePath, FileType, CommandAfter)"
                           " VALUES (?1,?2,?3,?4)"),
            {vd::reader::codeText(cod), reference, type, commandAfter});
    }

    void buildTree() { navigator->FillTreeFromDataBase(book(), 1); }

    // The name may contain folders, which are created first. The result is the full path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    // Shows the window with its page area at a known size.
    void showPageArea(int width, int height)
    {
        // The window is made wider than the page area so that the area fits beside the tree.
        // Events are processed before the geometry is set, so that the layout started by showing
        // the window does not override it.
        window->resize(width + 400, height);
        window->show();
        QCoreApplication::processEvents();
        window->pageArea().PanelMain->setGeometry(0, 0, width, height);
        QCoreApplication::processEvents();
    }
};
