/*
 * The print-all dialog prints, for the selected edition, one report per industry (ratios, balance
 * sheets or both) or the industry index. Form_Load sets the texts and Form_Activate enables the
 * choices that fit the edition kind. cmdOK_Click asks for confirmation and drives the report
 * control. The opener is set by the window that shows the dialog and waits disabled meanwhile.
 * releaseOpener raises it and enables it again, and it is called on every way out: OK, Cancel and
 * closing the window.
 */
#include "industry/frm_print_all.h"

#include "industry/industry_module.h"
#include "industry/industry_reports.h"
#include "platform/db/database.h"
#include "platform/language.h"
#include "platform/pointer_guard.h"
#include "platform/dialogs.h"
#include "shell/edition_choice.h"
#include "shell/module1.h"

FrmPrintAll::FrmPrintAll()
    : Form(QStringLiteral("frmPrintAll"))
{
    setWindowFlag(Qt::Dialog);
    setDesignSize(6990, 3885);
    using K = kiv::fit::Kind;
    lblMessage = addControl(new kiv::Label(QStringLiteral("lblMessage"), this), K::Label, 600, 480, 4335, 375);
    optPrintFR = addControl(new kiv::OptionButton(QStringLiteral("optPrintFR"), this), K::OptionButton, 600, 1320, 1950, 495);
    optPrintBS = addControl(new kiv::OptionButton(QStringLiteral("optPrintBS"), this), K::OptionButton, 2745, 1320, 2160, 495);
    optPrintBoth = addControl(new kiv::OptionButton(QStringLiteral("optPrintBoth"), this), K::OptionButton, 4995, 1335, 1605, 495);
    optPrintIndex = addControl(new kiv::OptionButton(QStringLiteral("optPrintIndex"), this), K::OptionButton, 2745, 1935, 2565, 495);
    cmdOK = addControl(new kiv::CommandButton(QStringLiteral("cmdOK"), this), K::CommandButton, 2190, 2775, 1215, 375);
    cmdCancel = addControl(new kiv::CommandButton(QStringLiteral("cmdCancel"), this), K::CommandButton, 3615, 2775, 1215, 375);
    CrystalReport1 = new kiv::report::ReportControl(this);
    CrystalReport1->setObjectName(QStringLiteral("CrystalReport1"));
    // The report control gets the same edition list that the startup window's report control uses.
    CrystalReport1->setEditions(kiv::industry::reportEditions());
    addInvisibleControl(CrystalReport1, K::ReportControl);
    // Ratios start checked, so OK always has a choice to act on.
    optPrintFR->setChecked(true);
    connect(cmdOK, &kiv::CommandButton::Click, this, &FrmPrintAll::cmdOK_Click);
    connect(cmdCancel, &kiv::CommandButton::Click, this, &FrmPrintAll::cmdCancel_Click);
}

void FrmPrintAll::Form_Load()
{
    setCaption(kiv::text(354));
    lblMessage->setText(kiv::text(428));
    optPrintFR->setText(kiv::text(422));
    optPrintBS->setText(kiv::text(424));
    optPrintBoth->setText(kiv::text(426));
    optPrintIndex->setText(kiv::text(444));
    cmdOK->setText(QStringLiteral("OK"));
    cmdCancel->setText(QStringLiteral("Cancel"));
}

void FrmPrintAll::Form_Activate()
{
    const kiv::Edition* e = kiv::selectedEdition();
    // Only a one-year edition offers balance sheets. With any other edition, or none selected,
    // Ratios is forced on, so a disabled option can never stay checked. The index option is
    // enabled in both cases.
    if (e && e->kind == kiv::EditionKind::OneYear) {
        optPrintFR->setEnabled(true);
        optPrintBS->setEnabled(true);
        optPrintBoth->setEnabled(true);
    } else {
        optPrintBS->setEnabled(false);
        optPrintBoth->setEnabled(false);
        optPrintFR->setEnabled(true);
        optPrintFR->setChecked(true);
    }
}

void FrmPrintAll::releaseOpener()
{
    // Without an opener there is nothing to give back. ZOrder(0) brings the opener to the front
    // before enabling it.
    if (!opener_)
        return;
    opener_->ZOrder(0);
    opener_->setEnabled(true);
}

void FrmPrintAll::cmdOK_Click()
{
    // The dialog hides first, so the question and any print messages are not covered by it.
    Hide();
    // A failure is told to the user (the printer tells its own); the industry selection is
    // usable again whatever happens.
    QString failure;
    try {
        if (!optPrintIndex->isChecked()) {
            // One page per industry and report kind. For example, 150 industries with Both give
            // 300 pages.
            const int pages = optPrintBoth->isChecked() ? 2 * gIndustryCount : gIndustryCount;
            const QString prompt = inLanguage(u"You will print %1 pages.  Continue ?", u"Vous avez choisi d'imprimer %1 pages.  Continuer ?")
                                       .arg(pages);
            const int answer = kiv::MsgBox(prompt, kiv::vbOKCancel + kiv::vbQuestion, QStringLiteral("Kivob"));
            // The opener is released as soon as the question is answered, since a Cancel returns
            // right away. The second call after printing only raises and enables it again.
            releaseOpener();
            if (answer != kiv::vbOK)
                return;
            // Shows the busy pointer while printing and restores the pointer when the guard leaves
            // scope.
            kiv::PointerGuard hourglass;
            QStringList kinds;
            // Both adds the two kinds, ratios first and then balance sheets; each single option
            // adds one.
            if (optPrintFR->isChecked() || optPrintBoth->isChecked())
                kinds << QStringLiteral("Ratios");
            if (optPrintBS->isChecked() || optPrintBoth->isChecked())
                kinds << QStringLiteral("BalanceSheet");
            // The reports are one run: a Cancel of the second names it, the first being printed.
            const kiv::PrintRun run;
            for (const QString& kind : kinds) { // a failed run ends the printing
                // Each kind's report file is looked up under gDataPath and printed from the
                // current data set; setAction(1) starts the run.
                CrystalReport1->setReportFileName(gDataPath + kiv::GetReportFileName(kind));
                CrystalReport1->setDataSource(gRSData);
                CrystalReport1->setDestination(kiv::report::crptToPrinter);
                CrystalReport1->setAction(1);
            }
        } else {
            kiv::PointerGuard hourglass;
            kiv::PrintIndustryIndex();
        }
    } catch (const kiv::report::ReportError& e) {
        // An error the printer has already shown leaves failure empty, so the user never sees it
        // twice.
        if (!e.reported())
            failure = e.message();
    } catch (const kiv::db::DbError& e) {
        // The language text is chosen first, then the database detail fills in %1.
        failure = inLanguage(u"The industry index could not be printed: the edition's data could not be read (%1).",
                             u"L'index des industries n'a pas pu être imprimé : les données de l'édition n'ont pas pu être lues (%1).");
        failure = failure.arg(e.detail());
    }
    // This is reached after success and after either caught error, so the opener is enabled again
    // before any message appears.
    releaseOpener();
    if (!failure.isEmpty())
        kiv::MsgBox(failure, kiv::vbOKOnly + kiv::vbExclamation);
}

void FrmPrintAll::cmdCancel_Click()
{
    Hide();
    releaseOpener();
}

void FrmPrintAll::Form_Unload()
{
    // Closing the window acts as Cancel: the dialog hides and the opener is released.
    cmdCancel_Click();
}
