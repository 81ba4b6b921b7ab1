#pragma once
// The program-wide state every window shares. One instance, reached through globals();
// everything runs on the GUI thread, so nothing here is locked.

#include <QString>
#include <QStringList>

class QWidget;

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm7;
class Taboutform;

namespace lorvane {

class HtmlView;

struct Globals {
    int scrollspeed = 0;
    bool scrollforward = false;
    bool mirroron = false;
    bool rotateon = false;
    bool helpshown = false;
    bool notstarted = false;
    QStringList specialchars;
    QStringList pagelines;
    QStringList scriptlines;
    QString scriptfile;
    int holddirection = 0;
    int queuepos = 0;
    int docextent = 0;
    QString announcequery;
    bool richscript = false;
    QString versiontext;
    int mainheight = 0;
    int remotewidth = 0;
    // quick editor
    bool editdirty = false;
    bool editsaved = false;
    int searchline = 0;
    QString searchtext;
    int searchpos = 0;

    // The six single-instance windows, set as each is created and cleared as it goes.
    TForm1 *Form1 = nullptr;
    TForm2 *Form2 = nullptr;
    TForm7 *Form7 = nullptr;
    TForm3 *Form3 = nullptr;
    TForm4 *Form4 = nullptr;
    Taboutform *aboutform = nullptr;
    // Where specialchars.dat is looked for; empty means the program's own folder.
    QString tableFolder;
    // The prompter's local display (TForm1's wb1), whose width the remote view follows.
    HtmlView *localDisplay = nullptr;
};

Globals &globals();
// Back to the values the process starts with (tests create several prompter windows).
void resetGlobals();

} // namespace lorvane
