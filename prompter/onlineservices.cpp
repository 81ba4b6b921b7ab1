// The prompter window's online services: the connectivity probe, the announcement page
// requested when the window is first shown, the version-notice check of every completed page,
// the help toggle, the print preview and the about box.

#include "unit1.h"

#include "globals.h"
#include "htmlview.h"
#include "imagebutton.h"
#include "messagebox.h"
#include "onlineaddresses.h"
#include "probe.h"
#include "resourceunit.h"
#include "unit5.h"

using namespace lorvane;

bool TForm1::testhttp() {
    const OnlineSettings s = OnlineSettings::read();
    return probeAddress(s.probeAddress, s.probeTimeLimitMs);
}

void TForm1::announcementRequest() {
    const OnlineSettings s = OnlineSettings::read();
    const QString address = announcementAddress(s.announcementHost, globals().announcequery);
    // Without an announcement server there is nothing to probe for: start-up neither waits nor
    // reaches out.
    if (address.isEmpty()) return;
    if (testhttp()) wb1->GoToAddress(address);
}

void TForm1::versionNoticeCheck() {
    if (!isVersionNotice(wb1->PageAddress())) return;
    // The control bar and the menu stay off for the rest of the run.
    Panel5->setEnabled(false);
    Panel2->setEnabled(false);
    showMessage(lorvane::tr(res::VersionNotice), this);
}

void TForm1::Image13MouseUp() {
    auto &g = globals();
    if (g.helpshown) {
        reloadwb();
        g.helpshown = false;
        return;
    }
    const OnlineSettings s = OnlineSettings::read();
    const QString address = helpAddress(s.helpHost);
    if (address.isEmpty()) {
        // The help page shipped with the program needs no network.
        wb1->GoToAddress(QString::fromLatin1(LocalHelpAddress));
        g.helpshown = true;
    } else if (testhttp()) {
        wb1->GoToAddress(address);
        g.helpshown = true;
    } else {
        showMessage(lorvane::tr(res::HelpNoInternet), this);
    }
}

void TForm1::PrintScript2Click() {
    wb1->ShowPrintPreview();
    wb1->SetFocus();
}

void TForm1::About1Click() {
    if (Taboutform *about = globals().aboutform) about->showModalOver(this);
}
