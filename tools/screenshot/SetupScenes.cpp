#include "SetupScenes.h"

#include "Shots.h"
#include "cdimage/CdImage.h"
#include "platform/shell/Restart.h"
#include "setup/ui/SetupWizard.h"
#include "setup/ui/TfrmCustomize.h"
#include "setup/ui/TfrmLang.h"
#include "setup/ui/TfrmLicense.h"
#include "setup/ui/TfrmSelectFolder.h"
#include "wizard/ui/TfrmFinish.h"
#include "wizard/ui/TfrmSplash.h"
#include "wizard/ui/TfrmWelcome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace vd::screenshot {

namespace {

// Clicks a wizard button and waits until `page` is the one shown.
bool press(QPushButton *button, QWidget *page)
{
    if (!button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return QTest::qWaitFor([page] { return page->isVisible(); }, 5000) &&
           QTest::qWaitForWindowExposed(page);
}

} // namespace

void shootSetup(const QString &build, const QString &library, const QString &work,
                ShotWriter &shots)
{
    // The CD a build makes, of the demo library with the checkout's installer
    // configuration (the installation needs the reader in its cabinet).
    const QString cd = QDir(work).filePath(QStringLiteral("cd"));
    cdimage::CdImageOptions options = cdimage::optionsForBuild(build, cd);
    options.library = library;
    const cdimage::CdImageResult image = cdimage::buildCdImage(options);
    if (!image.ok)
        return shots.fail(QStringLiteral("setup"), image.error);

    setup::SetupWizard::Services services;
    // The finish page's restart button is never pressed; should it be, nothing restarts.
    services.restarter = std::make_shared<shell::RecordingRestarter>();
    // The demo CD offers two languages: the window is shown, pictured and answered with
    // the first of them, as a click on OK would.
    services.runLanguageWindow = [&shots](setup::TfrmLang &window) {
        window.show();
        if (QTest::qWaitForWindowExposed(&window))
            shots.save(QStringLiteral("setup-language"), &window);
        window.cboLang->setCurrentIndex(0);
        window.hide();
        return true;
    };
    setup::SetupWizard wizard(std::move(services));
    bool ended = false;
    QObject::connect(&wizard, &setup::SetupWizard::ended, &wizard, [&ended] { ended = true; });
    if (!wizard.FormPrepare(cd, {}))
        return shots.fail(QStringLiteral("setup"), QStringLiteral("the installer did not start"));
    wizard.start();
    if (!QTest::qWaitForWindowExposed(wizard.frmSplash))
        return shots.fail(QStringLiteral("setup-welcome"), QStringLiteral("no splash"));
    // A click ends the splash at once instead of after its two seconds.
    QTest::mouseClick(wizard.frmSplash->imgSplash, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return wizard.frmWelcome->isVisible(); }, 5000) ||
        !QTest::qWaitForWindowExposed(wizard.frmWelcome))
        return shots.fail(QStringLiteral("setup-welcome"), QStringLiteral("no welcome page"));
    shots.save(QStringLiteral("setup-welcome"), wizard.frmWelcome);

    if (!press(wizard.frmWelcome->cmdNext, wizard.frmLicense))
        return shots.fail(QStringLiteral("setup-license"), QStringLiteral("no agreement page"));
    // On the box itself, as a user clicks it: the check box spans the page's width and
    // its middle may lie beside its caption.
    {
        QCheckBox *accept = wizard.frmLicense->chkAccept;
        QStyleOptionButton option;
        option.initFrom(accept);
        const QRect box =
            accept->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, accept);
        QTest::mouseClick(accept, Qt::LeftButton, {}, box.center());
    }
    shots.save(QStringLiteral("setup-license"), wizard.frmLicense);

    if (!press(wizard.frmLicense->cmdNext, wizard.frmCustomize))
        return shots.fail(QStringLiteral("setup-customize"), QStringLiteral("no items page"));
    shots.save(QStringLiteral("setup-customize"), wizard.frmCustomize);

    if (!press(wizard.frmCustomize->cmdNext, wizard.frmSelectFolder))
        return shots.fail(QStringLiteral("setup-finish"), QStringLiteral("no folder page"));
    // The folder page is not pictured: its tree shows the folders of the machine that
    // takes the pictures, and its field a folder of this run's temporary home.

    // Installs into the proposed folder, which lies in this run's own home.
    QTest::mouseClick(wizard.frmSelectFolder->cmdStart, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return ended || wizard.frmFinish->cmdFinish->isVisible(); },
                         120000) ||
        ended)
        return shots.fail(QStringLiteral("setup-finish"),
                          QStringLiteral("the installation did not finish"));
    shots.save(QStringLiteral("setup-finish"), wizard.frmFinish);
    QTest::mouseClick(wizard.frmFinish->cmdFinish, Qt::LeftButton);
}

} // namespace vd::screenshot
