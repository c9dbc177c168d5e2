// The reading schemes: contrast as WCAG measures it, colours moved just far enough to read,
// a document recoloured and given back its library colours exactly; and the night page as
// the reader paints it (body text, a word in an RTF colour, a note marker and a search
// hit each at 4.5:1 or more, from the panes' pixels), chosen by its key, kept in the user
// settings, and the library's colours back on the library's scheme.
#include "../print/ModalWatch.h"
#include "../print/PdfText.h"
#include "DemoReader.h"
#include "VdTest.h"
#include "reader/core/ReaderControls.h"
#include "reader/core/page/ReadingColours.h"
#include "reader/notes/NoteMarks.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace vd::reader;

namespace {

struct FragmentColours
{
    QBrush foreground;
    QBrush background;
    friend bool operator==(const FragmentColours &, const FragmentColours &) = default;
};

QList<FragmentColours> coloursOf(const QTextDocument &document)
{
    QList<FragmentColours> list;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            list.append(
                {it.fragment().charFormat().foreground(), it.fragment().charFormat().background()});
    return list;
}

// The contrast the pane paints the characters from `position` to `position + length` with:
// the pixel that stands out most from the ground behind them (a glyph's fully covered
// pixel has the text's colour) against that ground (the pixel seen most often).
double paintedContrast(QTextEdit &pane, int position, int length)
{
    QTextCursor from(pane.document());
    from.setPosition(position);
    QTextCursor to(pane.document());
    to.setPosition(position + length);
    const QRect a = pane.cursorRect(from);
    const QRect b = pane.cursorRect(to);
    const QRect rect = QRect(QPoint(qMin(a.left(), b.left()), a.top()),
                             QPoint(qMax(a.right(), b.right()), a.bottom()))
                           .intersected(pane.viewport()->rect());
    const QImage image = pane.viewport()->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    QHash<QRgb, int> seen;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++seen[image.pixel(int(x * ratio), int(y * ratio))];
    QRgb ground = 0;
    int most = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    double best = 1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(ground)));
    return best;
}

} // namespace

class TestReadingSchemes : public QObject
{
    Q_OBJECT
    QTemporaryDir m_settings;

private slots:
    void initTestCase() { qputenv("VELLADEX_SETTINGS_DIR", m_settings.path().toUtf8()); }

    void contrast_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
        QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("red on black") << QColor(Qt::red) << QColor(Qt::black) << 5.25;
    }
    void contrast()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, expected);
        QVERIFY(qAbs(contrastRatio(a, b) - expected) < 0.01);
        QVERIFY(qAbs(contrastRatio(b, a) - expected) < 0.01);
    }

    void readable_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("scheme");
        for (const auto scheme : {ReadingScheme::Sepia, ReadingScheme::Dark}) {
            const QString s = schemeName(scheme) + QLatin1Char(' ');
            QTest::newRow(qPrintable(s + "note blue")) << QColor(0, 0, 255) << int(scheme);
            QTest::newRow(qPrintable(s + "hit red")) << QColor(255, 0, 0) << int(scheme);
            QTest::newRow(qPrintable(s + "hit green")) << QColor(0, 128, 0) << int(scheme);
            QTest::newRow(qPrintable(s + "pale yellow")) << QColor(255, 255, 160) << int(scheme);
            QTest::newRow(qPrintable(s + "black")) << QColor(Qt::black) << int(scheme);
            QTest::newRow(qPrintable(s + "white")) << QColor(Qt::white) << int(scheme);
        }
    }
    void readable()
    {
        QFETCH(QColor, color);
        QFETCH(int, scheme);
        const QColor ground = schemeColours(ReadingScheme(scheme)).ground;
        const QColor got = readableOn(color, ground);
        QVERIFY2(contrastRatio(got, ground) >= kReadableContrast, qPrintable(got.name()));
        // The hue stays (a grey stays grey); a colour that read already is not touched.
        if (color.hslSaturation() > 0 && got.hslSaturation() > 0 && got.lightness() > 10 &&
            got.lightness() < 245)
            QVERIFY(qAbs(got.hslHue() - color.hslHue()) <= 2);
        if (contrastRatio(color, ground) >= kReadableContrast)
            QCOMPARE(got, color);
    }

    // Every colour readable on what it stands on; the library's back exactly; pictures
    // left alone; applying twice is applying once.
    void documentRoundTrip()
    {
        QTextDocument document;
        document.setHtml(QStringLiteral(
            "<p>متن <span style='color:#0000ff'>آبی</span> و <span style='color:#ffff99'>زرد</span>"
            " <span style='background:#ffff00;color:#000000'>نشان</span>"
            " <a href='x'>پیوند</a> <img src='data:,'/> پایان</p>"));
        const QList<FragmentColours> library = coloursOf(document);
        for (const auto scheme : {ReadingScheme::Dark, ReadingScheme::Sepia, ReadingScheme::Dark}) {
            applyScheme(document, scheme);
            const QColor ground = schemeColours(scheme).ground;
            for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat f = it.fragment().charFormat();
                    if (f.isImageFormat())
                        continue;
                    const QColor behind =
                        f.background().style() != Qt::NoBrush ? f.background().color() : ground;
                    QVERIFY2(contrastRatio(f.foreground().color(), behind) >= kReadableContrast,
                             qPrintable(it.fragment().text()));
                }
            }
        }
        restoreLibraryColours(document);
        QCOMPARE(coloursOf(document), library);
        applyScheme(document, ReadingScheme::Dark);
        applyScheme(document, ReadingScheme::Library);
        QCOMPARE(coloursOf(document), library);
    }

    void nightPageAsPainted()
    {
        vd::test::DemoReaderOptions o;
        o.waitActive = true;
        auto r = vd::test::startDemoReader(o);
        QVERIFY(r);
        QTextEdit &pane = *r->w->pageArea().RichDsc;
        const QString home = r->node();
        // A search hit and a note marker, as the search and the notes put them on the page.
        const QString plain = pane.toPlainText();
        const QString word = plain.section(QLatin1Char(' '), 0, 0);
        QVERIFY(word.size() >= 2);
        QVERIFY(openStartPage(*r->parts, home, word));
        vd::reader::NoteMarks marks;
        marks.insert(pane.document(), {qint64(plain.indexOf(QLatin1Char(' ')) + 3)});
        const QList<FragmentColours> library = coloursOf(*pane.document());

        // Where they are: the hit (red), the marker (blue), a word of the library's own RTF
        // colour, and body text.
        int hit = -1, marker = -1, coloured = -1, body = -1;
        for (QTextBlock b = pane.document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QColor c = f.charFormat().foreground().color();
                const bool letters = f.text().trimmed().size() >= 1;
                if (f.charFormat().hasProperty(vd::reader::NoteMarks::kMarkerProperty))
                    marker = f.position();
                else if (c == QColor(Qt::red) && hit < 0)
                    hit = f.position();
                else if (letters && f.charFormat().foreground().style() != Qt::NoBrush &&
                         c != QColor(Qt::black) && coloured < 0)
                    coloured = f.position();
                else if (letters && body < 0 && f.length() > 3)
                    body = f.position();
            }
        }
        QVERIFY(hit >= 0 && marker >= 0 && coloured >= 0 && body >= 0);

        // The key twice: sepia, then dark.
        QTest::keyClick(r->w.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(r->w.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        const QColor dark = schemeColours(ReadingScheme::Dark).ground;
        QTRY_COMPARE(pane.palette().color(QPalette::Base), dark);
        QTRY_VERIFY(pane.viewport()->grab().toImage().pixelColor(2, 2) == dark);
        for (const auto &[what, at, length] :
             {std::tuple{"body text", body, 3}, std::tuple{"RTF colour", coloured, 1},
              std::tuple{"note marker", marker, 1}, std::tuple{"search hit", hit, 2}}) {
            const double c = paintedContrast(pane, at, length);
            QVERIFY2(c >= kReadableContrast, qPrintable(QStringLiteral("%1: %2").arg(what).arg(c)));
        }
        // The tree reads on the dark ground too: its text colour, and the ground it is
        // painted on below its last row.
        const QPalette tree = r->w->sidePanel().MainTree->palette();
        QVERIFY(contrastRatio(tree.color(QPalette::Text), tree.color(QPalette::Base)) >=
                kReadableContrast);
        QWidget *treeView = r->w->sidePanel().MainTree->viewport();
        QTRY_VERIFY(contrastRatio(tree.color(QPalette::Text), treeView->grab().toImage().pixelColor(
                                                                  3, treeView->height() - 3)) >=
                    kReadableContrast);

        // Kept for the next start.
        QSettings file(m_settings.filePath(QStringLiteral("user/VellaDexRead.ini")),
                       QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Reading/Scheme")).toString(), QStringLiteral("dark"));

        // Once more: the library's colours, exactly.
        QTest::keyClick(r->w.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(coloursOf(*pane.document()) == library);
        QVERIFY(pane.palette().color(QPalette::Base) != dark);
    }

    // Read on the dark page, printed in the library's colours on white: the printed
    // page's text is dark on a white sheet.
    void printsOnWhite()
    {
        if (pdfTool("pdftoppm").isEmpty())
            QFAIL("pdftoppm (poppler-utils) is needed; scripts/setup.sh installs it");
        {
            QSettings file(m_settings.filePath(QStringLiteral("user/VellaDexRead.ini")),
                           QSettings::IniFormat);
            file.setValue(QStringLiteral("Reading/Scheme"), QStringLiteral("dark"));
        }
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        QTRY_COMPARE(r->w->pageArea().RichDsc->palette().color(QPalette::Base),
                     schemeColours(ReadingScheme::Dark).ground);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("page.pdf"));
        ModalWatch<QPrintPreviewDialog> watch(previewReady, [&](QPrintPreviewDialog &dialog) {
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            dialog.findChild<QPrintPreviewWidget *>()->print();
            dialog.reject();
        });
        r->parts->skin->FlashFSCommand(nullptr, QStringLiteral("VELLAPRN"));
        QVERIFY2(watch.seen, "the preview opened");
        QProcess render;
        render.start(pdfTool("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-gray"),
                      QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                      out.filePath(QStringLiteral("page"))});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        const QImage sheet(out.filePath(QStringLiteral("page.png")));
        QVERIFY(!sheet.isNull());
        QCOMPARE(qGray(sheet.pixel(2, 2)), 255); // the sheet is white
        int darkest = 255;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                darkest = std::min(darkest, qGray(sheet.pixel(x, y)));
        QVERIFY2(darkest < 40, qPrintable(QString::number(darkest))); // the library's black
        // The pane reads dark again once the preview is gone.
        QCOMPARE(r->w->pageArea().RichDsc->palette().color(QPalette::Base),
                 schemeColours(ReadingScheme::Dark).ground);
    }

    // A reader started after the choice starts in it.
    void startsInTheKeptScheme()
    {
        {
            QSettings file(m_settings.filePath(QStringLiteral("user/VellaDexRead.ini")),
                           QSettings::IniFormat);
            file.setValue(QStringLiteral("Reading/Scheme"), QStringLiteral("sepia"));
        }
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        const QColor sepia = schemeColours(ReadingScheme::Sepia).ground;
        QTRY_COMPARE(r->w->pageArea().RichDsc->palette().color(QPalette::Base), sepia);
        QVERIFY(paintedContrast(*r->w->pageArea().RichDsc, 0, 3) >= kReadableContrast);
    }
};

VD_TEST_MAIN(TestReadingSchemes)
#include "tst_reading_schemes.moc"
