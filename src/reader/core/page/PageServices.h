#pragma once

// What the page display asks of the subsystems around it. Each is a narrow interface so
// that the display is built and tested with the real tree and viewers and without the
// media players, which plug in when they are part of the build.

#include "controls/tree/TLumoTreeNode.h"
#include "reader/core/page/PageRecords.h"

#include <QString>
#include <QStringList>

namespace vd::reader {

// The content tree as the page display sees it.
class PageTree
{
public:
    virtual ~PageTree() = default;
    // The node of a code (trimmed, any padding); a null node when there is none.
    virtual controls::TLumoTreeNode GetNodeOfCod(QStringView cod) const = 0;
    virtual qint64 NodeType(controls::TLumoTreeNode node) const = 0;
    virtual QString NodeLinkCod(controls::TLumoTreeNode node) const = 0;
    // FindChildNodesInChildArray: the titles of the node's children, in order.
    virtual QStringList childTitles(controls::TLumoTreeNode node) = 0;
    // The navigator's move to the next node (ImgNextClick).
    virtual void ImgNextClick() = 0;
};

// The viewers of attached files (file types 1, 2, 3, 5, 7).
class PageFileViewers
{
public:
    virtual ~PageFileViewers() = default;
    // A full display hides every viewer first; a movie keeps playing while hidden.
    virtual void hideViewers() = 0;
    // `path` is the resolved file, empty when the reference did not resolve: the viewer
    // is shown with what it held and nothing is loaded.
    virtual void showRichText(const QString &path) = 0;
    virtual void showHtml(const QString &path) = 0;
    virtual void showPicture(const QString &path, bool firstDisplay) = 0;
    virtual void showFlash(const QString &path, bool firstDisplay) = 0;
    virtual void startProgram(const QString &path) = 0;
};

// The players: page narration and the audio and video viewer (file type 6).
class PageMedia
{
public:
    virtual ~PageMedia() = default;
    // The narration steps of a page change (its settings; play = a full display).
    virtual void applyNarration(const PageAdvanced &settings, bool play) = 0;
    // A full display closes the file player.
    virtual void closeFilePlayer() = 0;
    virtual void showMedia(const QString &path, bool firstDisplay) = 0;
    // The end of a full display: the total-time display reads "00:00:00" when neither
    // player has a file open.
    virtual void afterFullDisplay() = 0;
};

} // namespace vd::reader
