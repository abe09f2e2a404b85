#pragma once
// WireHelpCommands: the "Help" menu of quorvane's main window: the help
// pages beside the program, the vendor's web pages and support address (all
// three addresses are "Setup.ini" settings), "Check Update" (a user's
// request to the update check); "About" is ServiceDialogs'.
//
// The menus and the settings file belong to the main window and outlive the
// connections. Thread: interface thread.

class IniFile;
class MainMenus;
class QWidget;
class UpdateCommand;

void WireHelpCommands(MainMenus& menus, IniFile& setup, UpdateCommand& updates, QWidget* window);
