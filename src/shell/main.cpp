/*
 * Program entry. It holds end requests before anything else runs, creates and sets up the Qt
 * application, and allows ending on request. It installs the Qt message-box, help and printer
 * providers, which live on main's stack until the program ends. It then shows the start menu, runs
 * the event loop, and calls kiv::End once the loop returns.
 */
#include "platform/print/printer_qt.h"
#include "platform/program_end.h"
#include "platform/qt_dialogs.h"
#include "shell/app_setup.h"
#include "shell/module1.h"
#include "shell/frm_start_menu.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread holds them.
    kiv::holdEndRequests();
    QApplication app(argc, argv);
    kiv::setupApplication(app);
    kiv::endOnRequest();
    // The lambda hands the dialog provider the current gLanguage whenever it asks, so the boxes
    // follow a language change.
    kiv::QtDialogProvider dialogs([] { return static_cast<int>(gLanguage); });
    kiv::setDialogProvider(&dialogs);
    kiv::QtHelpProvider help;
    kiv::setHelpProvider(&help);
    kiv::QtPrinter printer;
    kiv::setPrinter(&printer);

    frmStartMenu().Show();
    app.exec();
    kiv::End();
}
