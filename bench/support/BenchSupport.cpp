#include "BenchSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace vd::bench {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString unrtfProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("unrtf"));
}

QByteArray unrtfToHtml(const QByteArray &rtf, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("page.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        return {};
    file.close();
    QProcess unrtf;
    unrtf.start(unrtfProgram(), {QStringLiteral("--html"), path});
    if (!unrtf.waitForFinished(-1) || unrtf.exitStatus() != QProcess::NormalExit)
        return {};
    return unrtf.readAllStandardOutput();
}

} // namespace vd::bench
