/*
 * Holds every text the operator sees as a compile-time C string in its untranslated form, and each
 * one is also the gettext msgid under which a catalogue stores its translation. initTranslations
 * must run before the first tr call that should come out translated. It binds the domain to the
 * catalogue folder, and when LC_MESSAGES is C or POSIX it switches to C.UTF-8 so that LANGUAGE is
 * honoured. tr then looks up the exact bytes of a constant through dgettext and falls back to the
 * msgid itself, so editing a constant's text leaves its existing translations unmatched. The two
 * version constants are tied together by a static_assert in the implementation.
 */
#pragma once
// The string table: every text the operator sees, in its untranslated form, and the
// translation layer (GNU gettext, domain "lorvane") every one of them passes through.

#include <QString>

namespace lorvane {

// Binds the catalogue folder (a "locale" folder beside the executable, else
// ../share/locale) and makes LANGUAGE work even under the plain C locale.
void initTranslations(const QString &executableDir);
// The translation of msgid (UTF-8), or msgid itself when the catalogue has none.
QString tr(const char *msgid);

namespace res {
// Application and windows
inline constexpr const char *AppTitle = "Lorvane2  Professional";
// Differs from AppTitle only in having a single space, so the two are separate msgids and each
// needs its own catalogue entry.
inline constexpr const char *Form1Caption = "Lorvane2 Professional";
inline constexpr const char *Form2Caption = "Lorvane Quick Edit";
inline constexpr const char *Form3Caption = "Remote Lorvane Display";
inline constexpr const char *Form4Caption = "Lorvane Options";
inline constexpr const char *AboutCaption = "About Lorvane2";
// Must stay the tail of VersionText. A static_assert checks ends_with at compile time, so changing
// the number here alone stops the build.
inline constexpr const char *VersionNumber = "2.2.1";
// Ends with "2.2.1", matching VersionNumber exactly. Anything appended after the number would make
// the compile-time check fail.
inline constexpr const char *VersionText = "Lorvane Pro version 2.2.1";

// Prompter window
inline constexpr const char *KeyHelp =
    "W-Increase Speed | S-Decrease Speed | Q-Pause | E-Reverse Direction | F-Reset | "
    "A-Load Prev. Script | D-Load Next Script";
inline constexpr const char *RightClickForMenu = "Right click for menu.";
// The trailing space belongs to the msgid, so a catalogue entry is found only if it repeats that
// space. CoarseLabel, Elapsed and Remaining follow the same rule.
inline constexpr const char *SpeedLabel = "Speed ";
inline constexpr const char *CoarseLabel = "Coarse: ";
inline constexpr const char *Paused = "Paused...";
inline constexpr const char *NoScript = "No Script.";
// The two spaces on each side are part of the text and are looked up with it.
inline constexpr const char *Separator = "  |  ";
inline constexpr const char *Elapsed = "Elapsed: ";
inline constexpr const char *Remaining = "Remaining: ";

// Popup menu
inline constexpr const char *MenuOpen = "&Open Single Script";
// Unlike its neighbours it has no ampersand. Elsewhere the ampersand is part of the msgid, and a
// catalogue entry has to carry it in the same place to match.
inline constexpr const char *MenuFont = "Font";
inline constexpr const char *MenuOptions = "O&ptions and Multi-Scripting";
inline constexpr const char *MenuEdit = "&Quick Edit Script";
inline constexpr const char *MenuPrint = "&Print Script";
inline constexpr const char *MenuStatusBar = "&Show Status Bar";
inline constexpr const char *MenuAbout = "About";
inline constexpr const char *MenuExit = "&Exit";

// Control bar hints
inline constexpr const char *HintIncrease = "Increase Speed";
inline constexpr const char *HintDecrease = "Decrease Speed";
inline constexpr const char *HintCoarseSlower = "Coarse Slower";
inline constexpr const char *HintCoarseFaster = "Coarse Faster";
inline constexpr const char *HintPause = "Pause";
inline constexpr const char *HintReverse = "Reverse Direction";
inline constexpr const char *HintReset = "Reset";
inline constexpr const char *HintPrev = "Load Previous Script";
inline constexpr const char *HintNext = "Load Next Script";
inline constexpr const char *HintDual = "Toggle Dual Display";
inline constexpr const char *HintHelp = "Toggle Help";
inline constexpr const char *HintMirror = "Toggle Mirror Text";
inline constexpr const char *HintRotate = "Toggle Rotate Text";

// Messages
inline constexpr const char *NoSpecialChars =
    "Unable to locate Specialchars.dat!\r\n\r\nConversion of special characters will be "
    "unavialble.\n\rPlease reinstall Lorvane.";
inline constexpr const char *UnrecognizedFormat = "Unrecognized file format.";
// The quoted %1 stands where the file name goes and %2 where the line limit goes. A translation
// has to keep both markers so the values can still be filled in.
inline constexpr const char *ScriptTooLong =
    "Cannot open file \"%1\". Scripts of this kind are limited to %2 lines.";
inline constexpr const char *ParagraphTooLong =
    "Cannot open file \"%1\". A paragraph of a rich script is limited to %2 characters.";
// The CR LF pairs are bytes of the msgid, so a catalogue entry matches only if it has the same
// line breaks.
inline constexpr const char *RichFontQuestion =
    "Font sizes for Lorvane format files can only be changed via the quick editor.\r\n\r\n"
    "Do you wish to edit this file now?";
inline constexpr const char *ReadableName = "Lorvane Readable";
inline constexpr const char *ConvertingToScript = "Converting to Script";

// Options dialog
inline constexpr const char *Queue = "Queue";
inline constexpr const char *AddScript = "Add Script";
inline constexpr const char *RemoveScript = "Remove Script";
inline constexpr const char *LoadQueue = "Load Queue";
inline constexpr const char *SaveQueue = "Save Queue";
inline constexpr const char *Placement = "Lorvane Placement";
inline constexpr const char *AlignTop = "Align Top";
inline constexpr const char *AlignBottom = "Align Bottom";
inline constexpr const char *CapitalizeScript = "Capitalize Script";
// Short words such as No and Yes are single msgids, so one translation serves every place that
// passes the same text.
inline constexpr const char *No = "No";
inline constexpr const char *Yes = "Yes";
inline constexpr const char *DisplayToMirror = "Display to Mirror";
inline constexpr const char *DisplayToRotate = "Display to Rotate";
inline constexpr const char *Local = "Local";
inline constexpr const char *Remote = "Remote";
inline constexpr const char *Both = "Both";
inline constexpr const char *Ok = "Ok";
inline constexpr const char *Cancel = "Cancel";
inline constexpr const char *QueueFilesName = "Lorvane Scripts";
inline constexpr const char *NothingToSave = "Nothing to save.";
inline constexpr const char *MoreOptions = "More Options";
inline constexpr const char *SmoothScrolling = "Smooth scrolling";
inline constexpr const char *RemoteScreen = "Remote Display";
inline constexpr const char *RemoteBeside = "Beside the prompter";
// Both numbered markers have to survive translation, and the colon between them is part of the
// looked-up text.
inline constexpr const char *RemoteFullScreen = "Full screen on %1: %2";
inline constexpr const char *RemoteFullScreenAbsent = "Full screen on %1 (not connected)";

// Quick editor
inline constexpr const char *EdFile = "&File";
inline constexpr const char *EdNew = "&New";
inline constexpr const char *EdOpen = "&Open...";
inline constexpr const char *EdImport = "&Import";
inline constexpr const char *EdExport = "&Export";
inline constexpr const char *EdSave = "&Save";
inline constexpr const char *EdSaveAs = "Save &As...";
inline constexpr const char *EdExit = "E&xit";
inline constexpr const char *EdEdit = "&Edit";
// The bracketed shortcut is plain text within the msgid, not a key binding. EdPopUndo and its
// neighbours are separate texts without it.
inline constexpr const char *EdUndo = "&Undo - [Ctl-Z]";
// Has two spaces before the bracket where EdUndo has one. The spacing is part of the msgid and is
// matched byte for byte.
inline constexpr const char *EdRedo = "R&edo -  [Ctl-Y]";
inline constexpr const char *EdCut = "&Cut - [Ctl-X]";
inline constexpr const char *EdCopy = "C&opy - [Ctl-C]";
inline constexpr const char *EdPaste = "&Paste - [Ctl-V]";
inline constexpr const char *EdFind = "&Find";
inline constexpr const char *EdReplace = "&Replace";
inline constexpr const char *EdDateTime = "&Date/Time";
inline constexpr const char *EdFormat = "F&ormat";
inline constexpr const char *EdFont = "&Font";
inline constexpr const char *EdPopUndo = "&Undo";
inline constexpr const char *EdPopCut = "C&ut";
inline constexpr const char *EdPopCopy = "&Copy";
inline constexpr const char *EdPopPaste = "&Paste";
inline constexpr const char *EdPopDelete = "&Delete";
inline constexpr const char *EdPopSelectAll = "&Select All";
inline constexpr const char *EdPopFont = "Fo&nt";
inline constexpr const char *EdHintNew = "New Script";
inline constexpr const char *EdHintOpen = "Open a script";
inline constexpr const char *EdHintSave = "Save current script";
inline constexpr const char *EdHintCut = "Cut seleted text";
inline constexpr const char *EdHintCopy = "Copy to clipboard";
inline constexpr const char *EdHintPaste = "Paste from clipboard";
inline constexpr const char *EdHintFind = "Find";
inline constexpr const char *EdHintFont = "Font properties";
inline constexpr const char *EdOpenTitle = "Lorvane2 File Open/Import";
inline constexpr const char *EdSaveTitle = "Lorvane2 File Save/Export";
inline constexpr const char *EdFilterScripts = "Lorvane Scripts *.lvs";
inline constexpr const char *EdFilterText = "Text Files *.txt";
inline constexpr const char *EdFilterRich = "Rich Text *.rtf";
inline constexpr const char *EdFilterAll = "All Files *.*";
inline constexpr const char *EdFilterFiles = "Lorvane Files *.lvs";
// EdSaveThemFirst and EdSaveItFirst differ by one word and are separate msgids, each translated on
// its own. The double space after the first sentence belongs to both.
inline constexpr const char *EdSaveThemFirst =
    "You have made changes to this script.  Do you wish to save them first?";
inline constexpr const char *EdSaveItFirst =
    "You have made changes to this script.  Do you wish to save it first?";
inline constexpr const char *EdLoseChanges = "Warning: You will lose all changes to this script if "
                                             "you do not save it.  Do you still wish to exit?";
// Differs from NothingToSave only by the missing full stop, so the two are looked up and
// translated separately.
inline constexpr const char *EdNothingToSave = "Nothing to save";
inline constexpr const char *EdScriptSaved = "Script Saved";
inline constexpr const char *EdNotFound = "Not found.";
inline constexpr const char *EdNothingSelected = "Nothing selected to replace.";
inline constexpr const char *EdConverted = "Lorvane has converted this script to .lvs format.";
inline constexpr const char *EdFindTitle = "Find";
inline constexpr const char *EdReplaceTitle = "Replace";
inline constexpr const char *EdFindWhat = "Find what:";
inline constexpr const char *EdReplaceWith = "Replace with:";
inline constexpr const char *EdMatchCase = "Match case";
inline constexpr const char *EdFindNext = "Find Next";
inline constexpr const char *EdReplaceOne = "Replace";
inline constexpr const char *EdReplaceAll = "Replace All";
// Online services
inline constexpr const char *VersionNotice =
    "A new version of Lorvane is available and this version is no longer supported.\r\n\r\n"
    "Please click the download links in the teleprompter display window to install the latest "
    "version of Lorvane.";
inline constexpr const char *HelpNoInternet =
    "Lorvane Help files are Internet based.\n\rNo Internet connection was detected.";
inline constexpr const char *AboutLatest = "The latest version of Lorvane can be found at";
inline constexpr const char *AboutVersion = "v2.1.0";
inline constexpr const char *AboutNotice =
    "Lorvane teleprompter, by the Lorvane developers.\nProvided as is, without any warranty.";
// Command line and the hand-over to a running copy
inline constexpr const char *CliUsage = "Usage: lorvane [options] [FILE...]";
// The embedded newline splits the purpose into two lines and is part of the msgid.
inline constexpr const char *CliPurpose =
    "Opens scripts (.txt, .rtf, .lvs) in the teleprompter; several files or a queue (.lvq) "
    "become the queue.\nWith a copy already running, the files open in that copy.";
inline constexpr const char *CliHelpOption = "Show this help and exit.";
inline constexpr const char *CliVersionOption = "Show the version and exit.";
inline constexpr const char *CliRemoteOption =
    "Show the remote display from the start; with SCREEN (a number from 1, or a name), full "
    "screen on that screen for this run.";
inline constexpr const char *CliNoScreenGiven = "--remote-display= names no screen";
// The %1 sits inside quotes, so the screen appears exactly as the text around it frames it. A
// translation keeps the marker.
inline constexpr const char *CliNoSuchScreen =
    "there is no screen \"%1\"; the remote display goes where the options say";
inline constexpr const char *CliBottomOption =
    "Place the prompter at the bottom of the screen for this run.";
inline constexpr const char *CliNewInstanceOption =
    "Start a copy of its own, even when one is running.";
inline constexpr const char *CliTryHelp = "Try \"lorvane --help\" for the options.";
inline constexpr const char *CliUnknownOption = "unknown option \"%1\"";
inline constexpr const char *CliNoSuchFile = "file not found: \"%1\"";
inline constexpr const char *CliFolderGiven = "\"%1\" is a folder, not a file";
inline constexpr const char *InstanceNoAnswer =
    "The running Lorvane did not take the files (it does not answer).";
inline constexpr const char *InstanceSocketTaken =
    "\"%1\" is in the way and is not a Lorvane socket of this user; this copy runs on its own.";
// Two markers, the second in parentheses after the quoted first. A translation that drops either
// loses that value from the message.
inline constexpr const char *InstanceSocketFailed =
    "Cannot listen at \"%1\" (%2); this copy runs on its own.";
// Print header and footer: &w page title, &u page address, &d date, &p page, &P page count,
// &b separates the left, centred and right parts.
inline constexpr const char *PrintHeader = "&w&bPage &p of &P";
// Traced through the codes listed above: the header "&w&bPage &p of &P" puts the page title in the
// left part and, for page 2 of 5, "Page 2 of 5" in the centre. The footer puts the address on the
// left and the date in the centre. A translation keeps every code letter untouched.
inline constexpr const char *PrintFooter = "&u&b&d";
} // namespace res

} // namespace lorvane
