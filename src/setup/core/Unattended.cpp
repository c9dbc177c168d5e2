/*
 * Runs the installation from the command line and writes to a report stream whatever the
 * installation has to say. parseUnattended turns the arguments into an UnattendedRequest, whose
 * error and unattended fields the caller must look at before passing its options on.
 * runUnattendedSetup then fills a SetupState in a fixed order (configuration, application section,
 * language) and hands it to Installer with a ReportingHost that answers in place of a user. The
 * host's problems flag and the outcome of start() together decide the exit code.
 */
#include "setup/core/Unattended.h"

#include "setup/core/Installer.h"

#include <QDir>

namespace vd::setup {

namespace {

constexpr char kProgram[] = "Setup";

// The installation's messages, said on the report stream instead of in boxes.
class ReportingHost final : public InstallerHost
{
public:
    explicit ReportingHost(std::FILE *report) : m_report(report) {}

    // Set by the disk space warning, errors and notices, but not by the overwrite answer or the
    // note on a registration elsewhere. An installation that finishes with it set still ends with
    // 1.
    bool problems = false;

    void warnDiskSpace(const QString &text) override
    {
        say(text.isEmpty() ? QStringLiteral("not enough free disk space") : text);
        problems = true;
    }
    bool askOverwrite(const QString &) override
    {
        say(QStringLiteral("the folder exists; installing over it"));
        return true;
    }
    void showError(const QString &text) override
    {
        say(text);
        problems = true;
    }
    void showNotice(const QString &text) override
    {
        say(text);
        problems = true;
    }
    void beginProgress() override {}
    void setProgressText(const QString &text) override
    {
        // A text is said once while it repeats: "A", "A", "", "A" prints A twice, because the
        // blank text is stored as well and ends the run of repeats.
        if (!text.trimmed().isEmpty() && text != m_lastText)
            say(text.trimmed());
        m_lastText = text;
    }
    void setOverall(int) override {}
    void setFileRange(int) override {}
    void setFileValue(int) override {}
    void pumpEvents() override {}
    void endProgress() override {}
    void noteRegisteredElsewhere(const QString &text) override { say(text); }

private:
    void say(const QString &text) { reportLine(m_report, kProgram, text); }

    std::FILE *m_report;
    QString m_lastText;
};

} // namespace

UnattendedRequest parseUnattended(const QStringList &arguments)
{
    UnattendedRequest request;
    // Without the flag nothing else is checked, so the caller gets a request with default options
    // and no error.
    if (!arguments.contains(QStringLiteral("--unattended")))
        return request;
    request.unattended = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--unattended")) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--"))) {
                request.error = QStringLiteral("--unattended needs the installation folder");
                return request;
            }
            request.options.folder = arguments.at(++i);
        } else if (argument == QLatin1String("--language")) {
            bool ok = false;
            // A missing number leaves ok false, and --language --full fails too, since the next
            // argument is taken as the number. The upper limit is checked in runUnattendedSetup,
            // once the offered languages are known.
            request.options.language = i + 1 < arguments.size() ? arguments.at(++i).toInt(&ok) : 0;
            if (!ok || request.options.language < 0) {
                request.error = QStringLiteral("--language needs a list position (0 is the first)");
                return request;
            }
        } else if (argument == QLatin1String("--full")) {
            request.options.full = true;
        } else {
            request.error = QStringLiteral("unknown argument \"%1\"").arg(argument);
            return request;
        }
    }
    return request;
}

int runUnattendedSetup(const QString &sourceDir, const UnattendedOptions &options,
                       const FreeSpaceProbe &freeSpace, sysconfig::SystemSettings settings,
                       std::FILE *report)
{
    SetupState state;
    QString source = QDir::fromNativeSeparators(sourceDir);
    while (source.size() > 1 && source.endsWith(QLatin1Char('/')))
        source.chop(1);
    state.SourceDir = source;
    state.WindowsVersion = GetmyWindowsVersion();
    const QString config = SetupState::configPath(source);
    QString error;
    const ini::IniFile ini = loadSetupIni(config, &error);
    if (!error.isEmpty()) {
        reportLine(report, kProgram, error);
        return 1;
    }
    state.readApplication(ini);
    // Positions count from 0: with two languages offered, 1 passes and 2 is refused.
    if (!state.offered.isEmpty() && options.language >= state.offered.size()) {
        reportLine(report, kProgram,
                   QStringLiteral("there is no language at position %1 (%2 offered)")
                       .arg(options.language)
                       .arg(state.offered.size()));
        return 1;
    }
    state.selectLanguage(ini, options.language);
    state.FullInstall = options.full;

    ReportingHost host(report);
    Installer installer(state, host, freeSpace, std::move(settings));
    QString field = options.folder;
    // Checked before start(), so a relative folder is refused before the installation begins.
    if (!QDir::isAbsolutePath(QDir::fromNativeSeparators(field.trimmed()))) {
        reportLine(
            report, kProgram,
            QStringLiteral("the installation folder \"%1\" is not an absolute path").arg(field));
        return 1;
    }
    const Installer::Outcome outcome = installer.start(field);
    if (outcome != Installer::Outcome::Installed)
        return 1;
    reportLine(report, kProgram,
               QStringLiteral("installed into %1").arg(QDir::toNativeSeparators(state.InstallDir)));
    return host.problems ? 1 : 0;
}

} // namespace vd::setup
