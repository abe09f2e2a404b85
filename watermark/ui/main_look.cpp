/*
 * Supplies the main window's whole style as one literal: TForm1 sets it on itself and Qt applies
 * it to the child widgets too, matching rules by class and by the names given with setObjectName,
 * so renaming a widget there drops its style here.
 */
#include "watermark/ui/main_look.h"

QString MainWindowStyleSheet()
{
    // The more specific rule wins where two match: EmptyHint takes rgb(130,138,150), not the
    // general label colour. The QMenu rules carry no object name and so reach any menu under the
    // window. Adjacent strings join without a separator, so a rule split over two, like TopBar,
    // must keep its braces balanced.
    return QStringLiteral(
        "QMainWindow#Form1, QWidget#ClientArea { background: rgb(30,33,38); }"
        "QWidget#ClientArea QLabel { color: rgb(205,210,218); background: transparent; }"
        "QWidget#ClientArea QLabel#EmptyHint, QLabel#DisplayBack { color: rgb(130,138,150); }"
        "QLabel#DisplayBack { background: rgb(12,13,15); border: 1px solid rgb(52,57,65); }"
        "QWidget#Display { background: black; }"
        "QListView#PaintBox1 { background: rgb(34,37,43); border: none; }"
        "QWidget#TopBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(46,51,59), stop:1 rgb(36,40,46));"
        " border-bottom: 1px solid rgb(20,22,26); }"
        "QScrollBar#ScrollBar1:vertical { background: rgb(30,33,38); width: 10px; margin: 0; }"
        "QScrollBar#ScrollBar1::handle:vertical { background: rgb(80,88,100); border-radius: 4px; min-height: 24px; }"
        "QScrollBar#ScrollBar1::handle:vertical:hover { background: rgb(40,118,212); }"
        "QScrollBar#ScrollBar1::add-line, QScrollBar#ScrollBar1::sub-line { height: 0; }"
        "QScrollBar#ScrollBar1::add-page, QScrollBar#ScrollBar1::sub-page { background: none; }"
        "QFrame#JD_WIDTH, QFrame#AUDIO_WIDTH { background: rgb(40,118,212); border: none; }"
        "QProgressBar#AddProgress { background: rgb(40,44,51); border: 1px solid rgb(60,66,76); border-radius: 3px; }"
        "QMainWindow#Form1 QMenuBar { background: rgb(40,44,51); color: rgb(220,224,230); }"
        "QMainWindow#Form1 QMenuBar::item:selected { background: rgb(40,118,212); color: white; }"
        "QMenu { background: rgb(44,48,55); color: rgb(220,224,230); border: 1px solid rgb(24,26,30); }"
        "QMenu::item:selected { background: rgb(40,118,212); color: white; }"
        "QMenu::item:disabled { color: rgb(110,116,126); }"
        "QMenu::separator { height: 1px; background: rgb(60,66,76); margin: 3px 6px; }");
}
