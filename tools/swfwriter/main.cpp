// swfwriter: writes SWF test movies.
//
//   swfwriter DESCRIPTION.movie OUT.swf     compile a movie description
//   swfwriter --quit-after N [--command QUIT] [--argument A] [--size 320x240] [--fps 24] OUT.swf
//                                           a movie that sends the command on frame N and stops

#include "SwfWriter.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Returns 1 so that main can print the reason and end with a failing exit status in a single
// return statement.
int failWith(const QString &text)
{
    std::fprintf(stderr, "swfwriter: %s\n", qPrintable(text));
    return 1;
}

// QSaveFile collects the bytes in a temporary file and puts it in place of the target only on
// commit, so a failed write leaves an existing file at path as it was. Sets *error only on
// failure; error must not be null.
bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    // The order matters: each step runs only if the one before succeeded, and a short write counts
    // as a failure, so a partial movie is never committed.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Text is drawn with the system's fonts, which need the GUI part of Qt (no display).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads QT_QPA_PLATFORM while this object is constructed, so the variable has to be set
    // before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("swfwriter"));
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral(
        "Writes SWF movies from a description file, or a movie that sends an FSCommand "
        "after a number of frames."));
    cl.addHelpOption();
    QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                 QStringLiteral("Frames before the command is sent."),
                                 QStringLiteral("frames"));
    QCommandLineOption command(QStringLiteral("command"), QStringLiteral("Command (QUIT)."),
                               QStringLiteral("text"), QStringLiteral("QUIT"));
    QCommandLineOption argument(QStringLiteral("argument"), QStringLiteral("Command argument."),
                                QStringLiteral("text"));
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Stage size (320x240)."),
                            QStringLiteral("WxH"), QStringLiteral("320x240"));
    QCommandLineOption fps(QStringLiteral("fps"), QStringLiteral("Frame rate (24)."),
                           QStringLiteral("rate"), QStringLiteral("24"));
    cl.addOptions({quitAfter, command, argument, size, fps});
    cl.addPositionalArgument(QStringLiteral("input"), QStringLiteral("Movie description."),
                             QStringLiteral("[DESCRIPTION]"));
    cl.addPositionalArgument(QStringLiteral("output"), QStringLiteral("SWF file to write."));
    // Needs all options added first. It ends the program itself for --help or an unknown option.
    cl.process(app);
    const QStringList args = cl.positionalArguments();

    QByteArray movie;
    QString error;
    if (cl.isSet(quitAfter)) {
        if (args.size() != 1)
            return failWith(QStringLiteral("--quit-after takes one output file"));
        bool ok = false;
        const int frames = cl.value(quitAfter).toInt(&ok);
        if (!ok || frames < 1 || frames > 100000)
            return failWith(QStringLiteral("--quit-after needs 1..100000 frames"));
        const QStringList wh = cl.value(size).toLower().split(u'x');
        // "320x240" gives 320 and 240. A part that is not a number, or a count of parts other than
        // two, gives 0, so the range check below rejects those cases too.
        const int w = wh.size() == 2 ? wh[0].toInt() : 0, h = wh.size() == 2 ? wh[1].toInt() : 0;
        if (w <= 0 || h <= 0 || w > 4000 || h > 4000)
            return failWith(QStringLiteral("--size must be WIDTHxHEIGHT"));
        const double rate = cl.value(fps).toDouble(&ok);
        if (!ok || rate <= 0 || rate > 120)
            return failWith(QStringLiteral("--fps must be 0..120"));
        movie = vd::swf::commandAfterFrames(frames, cl.value(command), cl.value(argument),
                                            QSize(w, h), rate);
    } else {
        // showHelp prints the usage and exits with status 1 without returning, so args[0] and
        // args[1] exist below.
        if (args.size() != 2)
            cl.showHelp(1);
        QFile in(args[0]);
        if (!in.open(QIODevice::ReadOnly))
            return failWith(QStringLiteral("cannot read %1: %2").arg(args[0], in.errorString()));
        movie = vd::swf::compileDescription(QString::fromUtf8(in.readAll()), &error);
        if (movie.isEmpty())
            return failWith(QStringLiteral("%1: %2").arg(args[0], error));
    }
    // The output is the last argument in both modes: the only one with --quit-after, otherwise the
    // second. It is opened only once the movie is built, so a bad description doesn't touch it.
    if (!write(args.last(), movie, &error))
        return failWith(error);
    return 0;
}
