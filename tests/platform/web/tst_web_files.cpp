// The parts of the web engine layer that need no engine: reading SWF files, what the player's
// private scheme serves, what the library pages' scheme serves, addresses of the web page
// viewer, and the SWF writer's movies.

#include "VdTest.h"

#include "platform/web/LibraryFiles.h"
#include "platform/web/PlayerFiles.h"
#include "platform/web/SwfFile.h"
#include "platform/web/WebPageView.h"
#include "swfwriter/SwfWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd::web;

namespace {

// A small movie of 100x50 at 12 frames a second: a red square appears in the first frame, the
// second carries an fscommand, and the third adds nothing. Uncompressed, it therefore ends with
// two bare ShowFrame tags and the End tag, two bytes each. The tests below that cut bytes off the
// end count on this layout.
QByteArray threeFrames(bool compressed = false)
{
    vd::swf::MovieWriter m({100, 50}, 12, Qt::blue);
    const int r = m.defineRect({0, 0, 10, 10}, Qt::red);
    m.place(r, 1);
    m.showFrame();
    m.doAction(vd::swf::Actions().fsCommand("two"));
    m.showFrame();
    m.showFrame();
    return m.finish(compressed);
}

// True only if the file was opened and every byte was accepted. The file is closed when f goes out
// of scope, so the caller can read it at once. Folders are not created here; the callers make them
// first.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// setPath takes its argument as plain text, so a percent sign would itself be encoded and not
// start an escape. That suits the ordinary names used with it; servesOnlyItsFolders parses a whole
// address instead.
QUrl playerUrl(const QString &path)
{
    QUrl u;
    u.setScheme(QStringLiteral("vdplayer"));
    u.setHost(QStringLiteral("player"));
    u.setPath(path);
    return u;
}

} // namespace

// Qt Test calls a slot named with _data before its partner, which then runs once for each row. One
// object serves the whole run, so the members keep their values from row to row, and so do the
// PlayerFiles and LibraryFiles instances, which are shared even more widely.
class TestWebFiles : public QObject
{
    Q_OBJECT

private slots:
    void inspectsWrittenMovies_data();
    void inspectsWrittenMovies();
    void refusesBrokenMovies_data();
    void refusesBrokenMovies();
    void acceptsMoviesWithoutEndTag_data();
    void acceptsMoviesWithoutEndTag();
    void stopAtEndAddsOneStopBeforeTheLastFrame();
    void stopAtEndLeavesOtherMoviesAlone();

    void servesOnlyItsFolders_data();
    void servesOnlyItsFolders();
    void servesTheMovieStoppedWhenAsked();
    void sitesAreSeparate();

    void viewerAddresses_data();
    void viewerAddresses();
    void libraryServesOnlyItsFolders_data();
    void libraryServesOnlyItsFolders();

    void descriptionErrors_data();
    void descriptionErrors();
    void descriptionBuildsMovie();
    void descriptionDrawsTextAndGoesToFrames();
    void commandMovieEndsWithItsCommand();

private:
    QTemporaryDir m_dir;
    // Empty until the first row of servesOnlyItsFolders has laid out its files in m_dir; the rows
    // after it reuse both.
    QString m_site;
};

void TestWebFiles::inspectsWrittenMovies_data()
{
    QTest::addColumn<bool>("compressed");
    QTest::newRow("plain") << false;
    QTest::newRow("zlib") << true;
}

void TestWebFiles::inspectsWrittenMovies()
{
    QFETCH(bool, compressed);
    // The same movie in both forms must give the same facts. Only the signature letter differs: F
    // for a plain body, C for one packed with zlib.
    const SwfInfo info = inspectSwf(threeFrames(compressed));
    QVERIFY2(info.valid, qPrintable(info.error));
    QCOMPARE(info.signature, compressed ? 'C' : 'F');
    QCOMPARE(info.version, 8);
    QCOMPARE(info.stage, QSize(100, 50));
    QCOMPARE(info.frameRate, 12.0);
    // Three for the three showFrame calls in threeFrames, both as the movie's stated count and as
    // the frames found in it.
    QCOMPARE(info.frameCount, 3);
    QCOMPARE(info.shownFrames, 3);
    QVERIFY(!info.actionScript3);
}

void TestWebFiles::refusesBrokenMovies_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray good = threeFrames();
    const QByteArray zipped = threeFrames(true);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("<html>not a movie</html>");
    // Eight bytes hold the signature, the version and the length; the stage size that should
    // follow is gone.
    QTest::newRow("header only") << good.left(8);
    // The last six bytes are ShowFrame, ShowFrame and End, so taking seven also removes the final
    // byte of the DoAction tag before them. That tag then claims more than the file holds.
    QTest::newRow("cut in the tags") << good.left(good.size() - 7);
    QTest::newRow("zlib cut") << zipped.left(zipped.size() / 2);
    QByteArray garbled = zipped;
    // Starting at 12 leaves the eight-byte movie header and the start of the zlib stream as they
    // were. The file still looks like a compressed movie, and the damage shows up only while
    // unpacking.
    for (qsizetype i = 12; i < garbled.size(); i += 3)
        garbled[i] = char(garbled[i] ^ 0x5a);
    QTest::newRow("zlib garbled") << garbled;
    QByteArray huge = good;
    // Bytes 4 to 7 are the length, low byte first, so this claims 0x7fffffff, about two billion
    // bytes, for a tiny file.
    huge[4] = huge[5] = huge[6] = char(0xff);
    huge[7] = char(0x7f);
    QTest::newRow("absurd length") << huge;
    // The explicit 13 is needed because the literal has zero bytes in it; without a count the
    // array would end at the first one.
    QTest::newRow("lzma cut") << QByteArray("ZWS\x0a\x40\x00\x00\x00\x30\x00\x00\x00\x5d", 13);
}

void TestWebFiles::refusesBrokenMovies()
{
    QFETCH(QByteArray, file);
    const SwfInfo info = inspectSwf(file);
    QVERIFY(!info.valid);
    // A refusal has to come with a reason, and no stopping copy may be made from a file that was
    // refused.
    QVERIFY(!info.error.isEmpty());
    QVERIFY(swfStoppingAtEnd(file).isEmpty());
}

void TestWebFiles::acceptsMoviesWithoutEndTag_data()
{
    QTest::addColumn<bool>("compressed");
    QTest::newRow("plain") << false;
    QTest::newRow("zlib") << true;
}

void TestWebFiles::acceptsMoviesWithoutEndTag()
{
    // Some tools leave out the End tag (two zero bytes); the player plays such a file, so
    // it is not refused as truncated. The stopping copy still gets its stop.
    QFETCH(bool, compressed);
    const QByteArray plain = threeFrames(false);
    QVERIFY(plain.endsWith(QByteArray(2, '\0')));
    QByteArray cut = plain.left(plain.size() - 2);
    // The header's length must shrink by the same two bytes. Otherwise the file would claim more
    // than it has, and the test would be about a wrong length instead of a missing End tag.
    qToLittleEndian<quint32>(quint32(cut.size()), cut.data() + 4);
    if (compressed) {
        // The first eight bytes of a movie are never packed, so compression starts at offset 8.
        QByteArray z = qCompress(cut.mid(8));
        // qCompress puts a four-byte size of its own before the zlib stream, which a movie does
        // not have, hence mid(4). Version and length are carried over from the plain file, since
        // the length field gives the unpacked size in a compressed movie too.
        cut = QByteArray("CWS") + cut.mid(3, 5) + z.mid(4);
    }
    const SwfInfo info = inspectSwf(cut);
    QVERIFY2(info.valid, qPrintable(info.error));
    QCOMPARE(info.shownFrames, 3);
    const QByteArray stopped = swfStoppingAtEnd(cut);
    QVERIFY(!stopped.isEmpty());
    QVERIFY(inspectSwf(stopped).valid);
    // A tag cut in its middle is still refused.
    QVERIFY(!inspectSwf(plain.left(plain.size() - 3)).valid);
}

void TestWebFiles::stopAtEndAddsOneStopBeforeTheLastFrame()
{
    // Both forms have to lead to the same bytes: the stopping copy is written unpacked even when
    // the original was compressed, which is why F is expected in both rounds.
    for (bool compressed : {false, true}) {
        const QByteArray original = threeFrames(compressed);
        const QByteArray stopped = swfStoppingAtEnd(original);
        const SwfInfo info = inspectSwf(stopped);
        QVERIFY2(info.valid, qPrintable(info.error));
        QCOMPARE(info.signature, 'F');
        QCOMPARE(info.shownFrames, 3);
        // Plain body + DoAction{Stop} (2-byte tag header, stop, end) before the last ShowFrame.
        const QByteArray plain = swfStoppingAtEnd(threeFrames(false));
        QCOMPARE(stopped, plain);
        const QByteArray tail = stopped.right(8);
        // A short tag header is the tag code times 64 plus the length, low byte first. DoAction
        // has code 12 and two bytes of content: 12 * 64 + 2 = 0x0302, stored as 02 03. ShowFrame
        // has code 1 and no content, giving 40 00, and the End tag is 00 00.
        QCOMPARE(tail, QByteArray("\x02\x03\x07\x00\x40\x00\x00\x00", 8));
        // The added tag makes the file four bytes longer, so the length in the header has to be
        // written anew.
        QCOMPARE(qFromLittleEndian<quint32>(stopped.constData() + 4), quint32(stopped.size()));
    }
}

void TestWebFiles::stopAtEndLeavesOtherMoviesAlone()
{
    // Turns the plain test movie into one marked as ActionScript 3 by changing a single flag byte.
    // The Stop that swfStoppingAtEnd inserts is an action of the older script kind, which such a
    // movie does not run, so an empty result is expected instead of a changed copy.
    QByteArray as3 = threeFrames();
    // FileAttributes is the first tag after the header (offset 8 + rect 5... found by scan).
    const qsizetype at = as3.indexOf(QByteArray("\x44\x11", 2)); // code 69, length 4
    QVERIFY(at > 0);
    // Two bytes on from the match, past the tag's header, lies the first byte of its flags; 69 *
    // 64 + 4 = 0x1144 is why the search looks for 44 11.
    as3[at + 2] = char(0x08);
    QVERIFY(inspectSwf(as3).actionScript3);
    QVERIFY(swfStoppingAtEnd(as3).isEmpty());
}

void TestWebFiles::servesOnlyItsFolders_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // The statuses are kept as plain int because the column is one. NotFound is for a well-formed
    // path with nothing behind it, Denied for a path that is refused for its form or for where it
    // leads.
    const int ok = PlayerFiles::Reply::Ok, missing = PlayerFiles::Reply::NotFound,
              denied = PlayerFiles::Reply::Denied;
    // SITE is replaced by the real name in the test itself, since the site does not exist yet when
    // the rows are made.
    const QString v = QStringLiteral("/v/SITE/");
    QTest::newRow("movie") << v + "movie.swf" << ok;
    QTest::newRow("file beside it") << v + "pic.png" << ok;
    QTest::newRow("file below it") << v + "sub/inner.txt" << ok;
    QTest::newRow("missing file") << v + "nothing.swf" << missing;
    QTest::newRow("dot dot") << v + "../secret.txt" << denied;
    // The dots must be seen after decoding, or this row would slip past a check that looks for a
    // literal "..".
    QTest::newRow("encoded dot dot") << v + "%2e%2e/secret.txt" << denied;
    // This would lead to the movie itself, yet dot segments are refused as such and not tidied up.
    QTest::newRow("dot") << v + "./movie.swf" << denied;
    QTest::newRow("backslash") << v + "..\\secret.txt" << denied;
    QTest::newRow("empty segment") << v + "sub//inner.txt" << denied;
    // The name is harmless and the file lies in the served folder, but it is a link to secret.txt
    // outside it. The answer has to come from where the link ends.
    QTest::newRow("link out of the folder") << v + "escape.txt" << denied;
    // A folder is refused even though it exists and lies inside the served one.
    QTest::newRow("folder itself") << v + "sub" << denied;
    QTest::newRow("unknown site") << QStringLiteral("/v/0123456789abcdef/movie.swf") << denied;
    QTest::newRow("player page") << QStringLiteral("/page/player.html") << ok;
    QTest::newRow("player script") << QStringLiteral("/page/player.js") << ok;
    QTest::newRow("web channel script") << QStringLiteral("/page/qwebchannel.js") << ok;
    QTest::newRow("wasm sharing worker") << QStringLiteral("/page/wasmshare.js") << ok;
    QTest::newRow("other resource") << QStringLiteral("/page/other.js") << missing;
    QTest::newRow("ruffle file") << QStringLiteral("/ruffle/ruffle.js") << ok;
    QTest::newRow("ruffle subfolder") << QStringLiteral("/ruffle/x/ruffle.js") << missing;
    // Tidied up, this would be the ruffle file that is served above; it is refused because the
    // path climbs at all.
    QTest::newRow("ruffle up") << QStringLiteral("/ruffle/../ruffle/ruffle.js") << denied;
    QTest::newRow("unknown area") << QStringLiteral("/etc/passwd") << denied;
    QTest::newRow("root") << QStringLiteral("/") << denied;
}

void TestWebFiles::servesOnlyItsFolders()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    // The files are laid out once, by whichever row runs first, so a row picked on its own works
    // too. The site name doubles as the mark that this has been done.
    if (m_site.isEmpty()) {
        QVERIFY(m_dir.isValid());
        QDir root(m_dir.path());
        QVERIFY(root.mkpath("movies/sub"));
        QVERIFY(root.mkpath("ruffle"));
        QVERIFY(writeFile(root.filePath("movies/movie.swf"), threeFrames()));
        QVERIFY(writeFile(root.filePath("movies/pic.png"), "png"));
        QVERIFY(writeFile(root.filePath("movies/sub/inner.txt"), "inner"));
        QVERIFY(writeFile(root.filePath("secret.txt"), "secret"));
        QVERIFY(writeFile(root.filePath("ruffle/ruffle.js"), "// player"));
        // secret.txt lies one level above the movie's folder, so it can be reached by climbing or
        // through this link, and the rows try both.
        QVERIFY(QFile::link(root.filePath("secret.txt"), root.filePath("movies/escape.txt")));
        PlayerFiles::instance().setRuffleDir(root.filePath("ruffle"));
        m_site = PlayerFiles::instance().newSite();
        // Setting the movie also opens the folder around it: pic.png and sub/inner.txt are served
        // without being named anywhere.
        PlayerFiles::instance().setMovie(m_site, root.filePath("movies/movie.swf"), false);
    }
    // Built from text so that encoded and odd segments reach the resolver as written.
    const QUrl url(QStringLiteral("vdplayer://player") + QString(path).replace("SITE", m_site),
                   QUrl::StrictMode);
    const PlayerFiles::Reply r = PlayerFiles::instance().resolve(url);
    QCOMPARE(int(r.status), status);
    // An Ok reply carries either the bytes themselves or the path of a file to read, so one of the
    // two must be there.
    if (r.status == PlayerFiles::Reply::Ok)
        QVERIFY(!r.data.isEmpty() || QFileInfo(r.filePath).isFile());
}

void TestWebFiles::servesTheMovieStoppedWhenAsked()
{
    QTemporaryDir dir;
    const QString movie = dir.filePath("m.swf");
    QVERIFY(writeFile(movie, threeFrames(true)));
    PlayerFiles &files = PlayerFiles::instance();
    const QString site = files.newSite();
    // With true the reply holds the changed copy in memory; with false, further down, it just
    // names the file. The address stays the same, so what it serves follows the latest setMovie
    // call.
    const QUrl url = files.setMovie(site, movie, true);
    PlayerFiles::Reply r = files.resolve(url);
    QCOMPARE(int(r.status), int(PlayerFiles::Reply::Ok));
    QCOMPARE(r.mimeType, QByteArray("application/x-shockwave-flash"));
    QCOMPARE(r.data, swfStoppingAtEnd(threeFrames(true)));
    files.setMovie(site, movie, false);
    r = files.resolve(url);
    QVERIFY(r.data.isEmpty());
    // The path comes back with links resolved. The temporary folder may itself be reached through
    // a link, so the expected path is resolved in the same way.
    QCOMPARE(r.filePath, QFileInfo(movie).canonicalFilePath());
    // Once its site is gone, the address is refused, not reported as a missing file.
    files.removeSite(site);
    QCOMPARE(int(files.resolve(url).status), int(PlayerFiles::Reply::Denied));
}

void TestWebFiles::sitesAreSeparate()
{
    QTemporaryDir a, b;
    QVERIFY(writeFile(a.filePath("a.swf"), threeFrames()));
    QVERIFY(writeFile(b.filePath("b.swf"), threeFrames()));
    PlayerFiles &files = PlayerFiles::instance();
    const QString siteA = files.newSite(), siteB = files.newSite();
    QVERIFY(siteA != siteB);
    // The name is the only thing in an address that tells one site from another.
    QCOMPARE(siteA.size(), 32);
    files.setMovie(siteA, a.filePath("a.swf"), false);
    files.setMovie(siteB, b.filePath("b.swf"), false);
    QCOMPARE(int(files.resolve(playerUrl("/v/" + siteA + "/a.swf")).status),
             int(PlayerFiles::Reply::Ok));
    // The site is known but b.swf is not in its folder, hence NotFound; the other site's files do
    // not show through.
    QCOMPARE(int(files.resolve(playerUrl("/v/" + siteA + "/b.swf")).status),
             int(PlayerFiles::Reply::NotFound));
    // Without a movie the site has no folder to serve, so even its former address is refused.
    files.clearMovie(siteB);
    QCOMPARE(int(files.resolve(playerUrl("/v/" + siteB + "/b.swf")).status),
             int(PlayerFiles::Reply::Denied));
    // A path that was served a moment ago, under another host: the host is checked too.
    QUrl other = playerUrl("/v/" + siteA + "/a.swf");
    other.setHost("elsewhere");
    QCOMPARE(int(files.resolve(other).status), int(PlayerFiles::Reply::Denied));
    files.removeSite(siteA);
    files.removeSite(siteB);
}

void TestWebFiles::viewerAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // "LIB" and "OUT" stand for files in and out
    // The space in the file name must come out as %20. LIB and OUT are swapped for real paths in
    // the test, because its temporary folder is not known here.
    QTest::newRow("library file") << "LIB"
                                  << "vdlibrary://library/Data/page%20one.html";
    QTest::newRow("file outside the library") << "OUT"
                                              << "";
    QTest::newRow("web address") << "https://example.org/a.html"
                                 << "https://example.org/a.html";
    // Blanks around an address are dropped before it is looked at.
    QTest::newRow("plain web address") << " http://example.org/ "
                                       << "http://example.org/";
    // No scheme is guessed: a name without one gives an empty address.
    QTest::newRow("bare host is no address") << "example.org"
                                             << "";
    QTest::newRow("file address") << "file:///etc/passwd"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "   "
                           << "";
    QTest::newRow("player scheme") << "vdplayer://player/page/player.html"
                                   << "";
    // The same address that the first row expects as a result is refused as input. It can be had
    // by naming a file in the library, not by typing it.
    QTest::newRow("library scheme typed in") << "vdlibrary://library/Data/page%20one.html"
                                             << "";
    QTest::newRow("script") << "javascript:alert(1)"
                            << "";
}

void TestWebFiles::viewerAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("library/Data"));
    const QString inside = dir.filePath("library/Data/page one.html");
    const QString outside = dir.filePath("page.html");
    QVERIFY(writeFile(inside, "<p>x</p>"));
    QVERIFY(writeFile(outside, "<p>x</p>"));
    // Has to come before urlFor, which tells inside from outside by these roots. There is no
    // medium here, so the second one stays empty.
    LibraryFiles::instance().setRoots(dir.filePath("library"), {});
    const QUrl url = WebPageView::urlFor(text == "LIB" ? inside : text == "OUT" ? outside : text);
    // Fully encoded text keeps %20; the default form would show a space and not match the row.
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    // The roots belong to the shared instance and would otherwise point into a folder that is
    // deleted when this row ends.
    LibraryFiles::instance().setRoots({}, {});
}

void TestWebFiles::libraryServesOnlyItsFolders_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("status");
    const int ok = LibraryFiles::Reply::Ok, missing = LibraryFiles::Reply::NotFound,
              denied = LibraryFiles::Reply::Denied;
    // The host picks the root: library for the program's folder, datacd for the medium.
    const QString lib = QStringLiteral("vdlibrary://library/");
    QTest::newRow("page") << lib + "Data/page.htm" << ok;
    // On disk this is Data/pics/a.png. Names are matched without case, also where the file system
    // itself is strict about it.
    QTest::newRow("other case") << lib + "data/PICS/A.PNG" << ok;
    QTest::newRow("missing") << lib + "Data/none.htm" << missing;
    QTest::newRow("dot dot") << lib + "Data/../../secret.txt" << denied;
    QTest::newRow("encoded dot dot") << lib + "Data/%2e%2e/%2e%2e/secret.txt" << denied;
    // %5c is a backslash, which must not work as a way to climb even though it arrives encoded.
    QTest::newRow("backslash") << lib + "Data%5c..%5c..%5csecret.txt" << denied;
    QTest::newRow("folder listing") << lib + "Data/" << denied;
    QTest::newRow("folder") << lib + "Data" << denied;
    QTest::newRow("root") << lib << denied;
    QTest::newRow("link out") << lib + "Data/escape.txt" << denied;
    // The file exists in the served folder and the answer is still Denied, not Ok or NotFound. The
    // next row shows that a withheld file cannot be had by spelling its name in another case.
    QTest::newRow("book database") << lib + "VellaDex.vdb" << denied;
    QTest::newRow("user database, other case") << lib + "velladexuser.VDB" << denied;
    // This one and the four rows after it are not on the withheld list; they are refused for being
    // databases or the side files of one.
    QTest::newRow("any database") << lib + "Data/copy.db" << denied;
    QTest::newRow("database journal") << lib + "Data/copy.db-journal" << denied;
    QTest::newRow("write-ahead log") << lib + "Data/copy.db-wal" << denied;
    QTest::newRow("Access database") << lib + "Data/old.mdb" << denied;
    QTest::newRow("Access 2007 database") << lib + "Data/new.accdb" << denied;
    QTest::newRow("medium") << QStringLiteral("vdlibrary://datacd/voice/3.wav") << ok;
    // Climbing from the medium would lead to its parent folder; each root is closed in the same
    // way.
    QTest::newRow("medium up") << QStringLiteral("vdlibrary://datacd/../secret.txt") << denied;
    QTest::newRow("other host") << QStringLiteral("vdlibrary://elsewhere/Data/page.htm") << denied;
    QTest::newRow("other scheme") << QStringLiteral("file:///etc/passwd") << denied;
}

void TestWebFiles::libraryServesOnlyItsFolders()
{
    QFETCH(QString, url);
    QFETCH(int, status);
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath("app/Data/pics"));
    QVERIFY(root.mkpath("cd/DataCd/voice"));
    QVERIFY(writeFile(root.filePath("app/Data/page.htm"), "<p>page</p>"));
    QVERIFY(writeFile(root.filePath("app/Data/pics/a.png"), "png"));
    QVERIFY(writeFile(root.filePath("cd/DataCd/voice/3.wav"), "RIFF"));
    QVERIFY(writeFile(root.filePath("secret.txt"), "secret"));
    // Withheld by name, whatever is in them; other databases by their first bytes.
    QVERIFY(writeFile(root.filePath("app/VellaDex.vdb"), "book"));
    QVERIFY(writeFile(root.filePath("app/VellaDexUser.vdb"), "user"));
    // The count of 16 takes in the zero byte that ends this header; without it the array would
    // stop one byte short.
    QVERIFY(writeFile(root.filePath("app/Data/copy.db"), QByteArray("SQLite format 3\0", 16)));
    QVERIFY(writeFile(root.filePath("app/Data/copy.db-journal"),
                      QByteArray::fromHex("d9d505f920a163d700000000")));
    QVERIFY(
        writeFile(root.filePath("app/Data/copy.db-wal"), QByteArray::fromHex("377f068200000000")));
    // The content starts with a zero byte, so without the count of 20 the file would be written
    // empty.
    QVERIFY(writeFile(root.filePath("app/Data/old.mdb"),
                      QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)));
    QVERIFY(writeFile(root.filePath("app/Data/new.accdb"),
                      QByteArray("\x00\x01\x00\x00Standard ACE DB\x00", 20)));
    QVERIFY(QFile::link(root.filePath("secret.txt"), root.filePath("app/Data/escape.txt")));
    LibraryFiles &files = LibraryFiles::instance();
    files.setRoots(root.filePath("app"), root.filePath("cd/DataCd"));
    // These two hold a few plain letters and no database header, so their refusal can come only
    // from this list.
    files.setWithheld({root.filePath("app/VellaDex.vdb"), root.filePath("app/VellaDexUser.vdb")});
    // Strict parsing keeps the odd rows as they are written instead of mending them on the way to
    // resolve.
    const LibraryFiles::Reply r = files.resolve(QUrl(url, QUrl::StrictMode));
    QCOMPARE(int(r.status), status);
    if (r.status == LibraryFiles::Reply::Ok)
        QVERIFY(QFileInfo(r.filePath).isFile());
    // The way back, from a file to its address, is checked in every row: a file under a root gets
    // the host of that root, and one outside both gets an empty address.
    QCOMPARE(files.urlFor(root.filePath("cd/DataCd/voice/3.wav")),
             QUrl("vdlibrary://datacd/voice/3.wav"));
    QVERIFY(files.urlFor(root.filePath("secret.txt")).isEmpty());
    // Clears the shared instance, so that no later test meets these roots or withheld names.
    files.setRoots({}, {});
    files.setWithheld({});
}

void TestWebFiles::descriptionErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("no movie line") << "rect a 0 0 1 1 #ff0000"
                                   << "line 1: the first line must be 'movie'";
    QTest::newRow("nothing") << "# only a comment\n"
                             << "line 1: no 'movie' line";
    // The form is right but the width of 0 lies below the allowed range of 1 to 4000.
    QTest::newRow("bad size") << "movie 0x10"
                              << "line 1: stage size must be WIDTHxHEIGHT, 1..4000";
    // Colours are given as # and hex digits, not by name. One bad value is reported for the rect
    // as a whole.
    QTest::newRow("bad colour") << "movie 10x10\nrect a 0 0 5 5 red"
                                << "line 2: bad rect values";
    QTest::newRow("unknown shape") << "movie 10x10\nplace b 1"
                                   << "line 2: unknown shape 'b'";
    QTest::newRow("twice") << "movie 10x10\nrect a 0 0 5 5 #ff0000\nrect a 0 0 5 5 #ff0000"
                           << "line 3: 'a' is defined twice";
    // Moving needs something already placed at that depth, so the order of the lines matters.
    QTest::newRow("move nothing") << "movie 10x10\nmove 3 at 1 1"
                                  << "line 2: nothing placed at depth 3";
    QTest::newRow("quote") << "movie 10x10\nfscommand \"QUIT"
                           << "line 2: unterminated quote";
    QTest::newRow("unknown") << "movie 10x10\nspin 3"
                             << "line 2: unknown command 'spin'";
    QTest::newRow("frame zero") << "movie 10x10\ngoto 0"
                                << "line 2: frame numbers start at 1";
    // Seven values are there: the name, four numbers, the colour and the size. The eighth would be
    // the words.
    QTest::newRow("text without words") << "movie 10x10\ntext t 0 0 5 5 #ffffff 12"
                                        << "line 2: 'text' needs 8 values";
    QTest::newRow("text size") << "movie 10x10\ntext t 0 0 5 5 #ffffff 0 \"a\""
                               << "line 2: bad text values";
    // The frame number inside a button's action is checked as well, with a message of its own that
    // quotes the number.
    QTest::newRow("button to frame zero")
        << "movie 10x10\nrect a 0 0 5 5 #ff0000\nbutton b a rollover goto 0"
        << "line 3: bad frame '0'";
}

void TestWebFiles::descriptionErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString why;
    // An empty result means failure, and the message is compared word for word, so a change of
    // wording or of line counting has to be made in the rows too.
    QVERIFY(vd::swf::compileDescription(text, &why).isEmpty());
    QCOMPARE(why, error);
}

void TestWebFiles::descriptionBuildsMovie()
{
    // Walks through most of the commands at once. The first line also has a comment after its
    // values, where # starts a colour in one place and a comment in another. The shape tri is
    // defined and never placed, which is no error.
    const QString text =
        QStringLiteral("movie 320x200 fps 20 background #102030 compressed # a comment\n"
                       "ellipse sun -10 -10 20 20 #ffcc00\n"
                       "polygon tri #00ff00 0,0 10,0 5,8\n"
                       "rect up 0 0 40 20 #445566 line #ffffff 2\n"
                       "button b up release fscommand VELLANEXT \"\" ; key a fscommand key \"\"\n"
                       "place sun 1 at 20 20\n"
                       "place b 2 at 100 100\n"
                       "frame\n"
                       "tween 1 9 at 300 20 scale 2 alpha 0.5\n"
                       "fscommand QUIT \"the end\"\n"
                       "stop\n"
                       "frame\n");
    QString why;
    const QByteArray movie = vd::swf::compileDescription(text, &why);
    QVERIFY2(!movie.isEmpty(), qPrintable(why));
    const SwfInfo info = inspectSwf(movie);
    QVERIFY2(info.valid, qPrintable(info.error));
    QCOMPARE(info.signature, 'C');
    QCOMPARE(info.stage, QSize(320, 200));
    QCOMPARE(info.frameRate, 20.0);
    // One frame from the first frame line, nine from the tween and one from the last frame line
    // make 11.
    QCOMPARE(info.frameCount, 11);
    QCOMPARE(info.shownFrames, 11);
}

// Words drawn as outlines (Persian shaped, right to left), and buttons that go to a frame
// under the pointer: the side movie's captions and hints.
void TestWebFiles::descriptionDrawsTextAndGoesToFrames()
{
    const QString text =
        QStringLiteral("movie 128x100 fps 12 background #22223b\n"
                       "rect up 0 0 112 36 #4a4e69\n"
                       "text caption 8 10 112 36 #ffffff 15 \"صفحه اول\"\n"
                       "text hint 4 50 120 40 #f2e9e4 12 \"نمایش صفحه نخست کتابخانه\"\n"
                       "button home up release fscommand VELLAHOME \"\" ; rollover goto 2 ; "
                       "rollout goto 1\n"
                       "place home 1 at 8 10\nplace caption 2\nstop\nframe\n"
                       "place hint 3\nstop\nframe\n");
    QString why;
    const QByteArray movie = vd::swf::compileDescription(text, &why);
    QVERIFY2(!movie.isEmpty(), qPrintable(why));
    const SwfInfo info = inspectSwf(movie);
    QVERIFY2(info.valid, qPrintable(info.error));
    // Text and buttons add no frames; the two come from the two frame lines.
    QCOMPARE(info.frameCount, 2);
    // ActionGotoFrame 1 and 0 (frames count from 0 in the file).
    QVERIFY(movie.contains(QByteArray("\x81\x02\x00\x01\x00", 5)));
    // Looking for raw bytes works because this movie line does not ask for compression. The count
    // of 5 keeps the zero bytes in the pattern.
    QVERIFY(movie.contains(QByteArray("\x81\x02\x00\x00\x00", 5)));
    // The words are outlines of many edges: the movie holds far more than two rectangles.
    QVERIFY(movie.size() > 1500);
    // The same words in another face size give another outline.
    QString bigger = text;
    // Changes the caption alone, since the hint is set in size 12. If the size were ignored, both
    // movies would be equal.
    bigger.replace(QStringLiteral("#ffffff 15"), QStringLiteral("#ffffff 30"));
    QVERIFY(vd::swf::compileDescription(bigger, &why) != movie);
}

void TestWebFiles::commandMovieEndsWithItsCommand()
{
    // The command goes into the last of the five frames and does not add a sixth.
    const QByteArray movie = vd::swf::commandAfterFrames(5, "QUIT", "now");
    const SwfInfo info = inspectSwf(movie);
    QVERIFY2(info.valid, qPrintable(info.error));
    QCOMPARE(info.frameCount, 5);
    // The last frame: DoAction { GetURL "FSCommand:QUIT" "now"; Stop; End }, ShowFrame, End.
    const QByteArray action = QByteArray("\x83\x13\x00", 3) + "FSCommand:QUIT" + '\0' + "now" +
                              '\0' + QByteArray("\x07\x00", 2);
    // The 0x13 in the pattern is the length of the two strings with their closing zeros: 14 + 1 +
    // 3 + 1 = 19. A longer command or argument would need another number there.
    QVERIFY(movie.indexOf(action) > 0);
    QVERIFY(movie.endsWith(QByteArray("\x40\x00\x00\x00", 4)));
    // The command must be given once, at the end, not again in each frame before it.
    QCOMPARE(movie.count(QByteArray("FSCommand:")), 1);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for the test to link.
VD_TEST_MAIN(TestWebFiles)
#include "tst_web_files.moc"
