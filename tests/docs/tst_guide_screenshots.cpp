// The user guide's screenshots: the build made every picture the guide shows, each shows
// its window (not an empty or cut-off picture) at the window's size, and the copies in
// docs/screenshots that the guide links are there with the same size, so they were taken
// from windows laid out as the build's are.

#include "VdTestCore.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSize>

namespace {

const QString kBuilt = QStringLiteral(VD_BINARY_DIR "/docs/screenshots/");
const QString kCommitted = QStringLiteral(VD_SOURCE_DIR "/docs/screenshots/");
const QString kGuide = QStringLiteral(VD_SOURCE_DIR "/docs/user-guide.md");

// The main window's size in the demo library's first template (its window row, kind 20).
QSize demoWindowSize()
{
    QFile file(QStringLiteral(VD_SOURCE_DIR "/samples/demo/db/Template1.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).object()[u"rows"].toArray();
    for (const QJsonValue &row : rows) {
        const QJsonObject r = row.toObject();
        if (r[u"Kind"].toInt() == 20)
            return QSize(r[u"Width"].toInt(), r[u"Height"].toInt());
    }
    return {};
}

struct Expected
{
    QSize size;    // exactly this size, when valid
    QSize atLeast; // otherwise at least this one (a window laid out by its contents)
};

// Every picture of the guide and the size of its window.
QHash<QString, Expected> expectedPictures()
{
    const QSize main = demoWindowSize();
    const Expected reader{main, {}};
    return {
        {QStringLiteral("reading"), reader},
        {QStringLiteral("index"), reader},
        {QStringLiteral("search"), reader},
        {QStringLiteral("search-page"), reader},
        {QStringLiteral("notes"), reader},
        {QStringLiteral("preferences"), reader},
        {QStringLiteral("page-sepia"), reader},
        {QStringLiteral("page-dark"), reader},
        {QStringLiteral("find-in-page"), reader},
        // The results window and the list windows have fixed sizes.
        {QStringLiteral("search-results"), {QSize(556, 268), {}}},
        {QStringLiteral("favourites"), {QSize(581, 306), {}}},
        // The shelf opens at its own size.
        {QStringLiteral("shelf"), {QSize(720, 520), {}}},
        // Windows that their contents may make larger than they start.
        {QStringLiteral("lineage"), {{}, QSize(398, 248)}},
        {QStringLiteral("note-editor"), {{}, QSize(520, 360)}},
        {QStringLiteral("print-preview"), {{}, QSize(400, 300)}},
        {QStringLiteral("setup-language"), {{}, QSize(120, 60)}},
        {QStringLiteral("setup-welcome"), {{}, QSize(500, 360)}},
        {QStringLiteral("setup-license"), {{}, QSize(500, 360)}},
        {QStringLiteral("setup-customize"), {{}, QSize(500, 360)}},
        {QStringLiteral("setup-finish"), {{}, QSize(500, 360)}},
    };
}

// The pictures the guide links, by name, in the order they appear.
QStringList linkedPictures()
{
    QFile file(kGuide);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList names;
    static const QRegularExpression link(QStringLiteral(R"(\]\(screenshots/([\w-]+)\.png\))"));
    for (auto it = link.globalMatch(text); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

// A picture of a window: no colour covers (almost) all of it, and it has the shades that
// text and pictures bring. An empty grab is one colour; a window drawn before its
// contents is a few flat panels. A window of a few lines of text (the lineage) is mostly
// its background, so the first rule leaves a margin.
QString blankness(const QImage &image)
{
    QHash<QRgb, qint64> counts;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x]];
    }
    qint64 most = 0;
    for (qint64 n : std::as_const(counts))
        most = qMax(most, n);
    const qint64 all = qint64(rgb.width()) * rgb.height();
    if (most * 1000 > all * 995)
        return QStringLiteral("one colour covers %1 of %2 pixels").arg(most).arg(all);
    if (counts.size() < 16)
        return QStringLiteral("only %1 colours").arg(counts.size());
    return {};
}

} // namespace

class TestGuideScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theGuideLinksEveryPicture()
    {
        QVERIFY2(demoWindowSize().isValid(), "the demo template has a window row");
        const QStringList linked = linkedPictures();
        QVERIFY2(!linked.isEmpty(), qPrintable(kGuide));
        const QStringList expected = expectedPictures().keys();
        QCOMPARE(QSet<QString>(linked.begin(), linked.end()),
                 QSet<QString>(expected.begin(), expected.end()));
    }

    void eachPictureShowsItsWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("atLeast");
        const QHash<QString, Expected> pictures = expectedPictures();
        QStringList names = pictures.keys();
        names.sort();
        for (const QString &name : names)
            QTest::newRow(qPrintable(name))
                << name << pictures[name].size << pictures[name].atLeast;
    }
    void eachPictureShowsItsWindow()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QSize, atLeast);
        const QString file = kBuilt + name + QStringLiteral(".png");
        const QImage built(file);
        QVERIFY2(!built.isNull(), qPrintable(file + QStringLiteral(" was not made")));
        const QSize logical = built.size();
        if (size.isValid())
            QCOMPARE(logical, size);
        else
            QVERIFY2(
                logical.width() >= atLeast.width() && logical.height() >= atLeast.height(),
                qPrintable(QStringLiteral("%1 x %2").arg(logical.width()).arg(logical.height())));
        const QString blank = blankness(built);
        QVERIFY2(blank.isEmpty(), qPrintable(blank));

        // The guide's copy: there, and taken from a window of the same size. Its pixels
        // differ with the fonts of the machine that took it, so they are not compared.
        const QImage committed(kCommitted + name + QStringLiteral(".png"));
        QVERIFY2(!committed.isNull(),
                 qPrintable(QStringLiteral("docs/screenshots/%1.png is missing: build the "
                                           "target update-screenshots")
                                .arg(name)));
        QVERIFY2(committed.size() == built.size(),
                 qPrintable(QStringLiteral("docs/screenshots/%1.png is out of date: build the "
                                           "target update-screenshots")
                                .arg(name)));
    }

    void blanknessTellsAnEmptyPicture_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("blank");
        QImage empty(200, 100, QImage::Format_RGB32);
        empty.fill(Qt::white);
        QTest::newRow("one colour") << empty << true;
        QImage panels = empty;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                panels.setPixel(x, y, qRgb(40 * (x / 25), 0, 0));
        QTest::newRow("four flat panels") << panels << true;
        QImage shaded = empty;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 100; ++y)
                shaded.setPixel(x, y, qRgb(x, y, (x * y) % 256));
        QTest::newRow("shaded") << shaded << false;
    }
    void blanknessTellsAnEmptyPicture()
    {
        QFETCH(QImage, image);
        QFETCH(bool, blank);
        QCOMPARE(!blankness(image).isEmpty(), blank);
    }
};

VD_TEST_GUI_MAIN(TestGuideScreenshots)

#include "tst_guide_screenshots.moc"
