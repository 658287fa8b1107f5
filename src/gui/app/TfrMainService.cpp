// The Service menu's commands after the highlighter submenu (the hidden script
// command and the settings dialog) and the Help menu's commands after the help
// files (the site, the mail and the about box); TMainMenus makes their items.
#include "gui/app/Commands.h"
#include "gui/app/ShellOpen.h"
#include "gui/app/TfrMain.h"
#include "gui/dialogs/TfrAbout.h"
#include "gui/dialogs/TfrSetup.h"

namespace pelm {

void TfrMain::pnkServiceSetupClick() {
    // Without a settings file (a start-up that failed early) there is nothing to edit.
    if (!settingsFile_) return;
    run([&] {
        TfrSetup dialog(*this, *prompts_, this);
        if (OnSetupShown)
            OnSetupShown(dialog);
        else
            dialog.exec();
    });
    // Whatever closed the dialog, the file's settings are applied once more.
    run([&] { ApplyOptions(); });
}

void TfrMain::pnkServiceScriptRunClick() {
    run([&] {
        FileDialogRequest request;
        request.caption = QStringLiteral("Запустить скрипт");
        request.filters = {{QStringLiteral("Скрипт Pelm2 (*.pel)"), QStringLiteral("*.pel")},
                           {QStringLiteral("Все файлы (*.*)"), QStringLiteral("*")}};
        request.defaultExt = QStringLiteral("pel");
        request.folder = programDir_ + QStringLiteral("Library/Scripts");
        const QString chosen = prompts_->openFileName(this, request);
        if (!chosen.isEmpty()) RunScript(chosen);
    });
}

void TfrMain::RunScript(const QString&) {
    // Scripts are not run: the command only lets the user choose one.
}

void TfrMain::pnkHelpSiteClick() { ShellOpen(this, MakerSite); }

void TfrMain::pnkHelpMailClick() {
    ShellOpen(this, AuthorMailLink());
}

void TfrMain::pnkHelpSearchClick() { ShellOpen(this, programDir_ + QStringLiteral("Help/Search.html")); }

void TfrMain::pnkHelpAboutClick() {
    run([&] {
        TfrAbout about(this);
        connect(&about, &TfrAbout::donateClicked, this, &TfrMain::btnDonateClick);
        connect(&about, &TfrAbout::siteClicked, this, &TfrMain::pnkHelpSiteClick);
        connect(&about, &TfrAbout::mailClicked, this, &TfrMain::pnkHelpMailClick);
        about.exec();
    });
}

}  // namespace pelm
