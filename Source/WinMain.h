// The program's entry: prepares the process, builds the save folder, opens the logs, creates the engine
// core and the application object, runs it and puts the desktop back.
#pragma once
#include <string>

// 0 after an ordinary run; 1 when start-up failed (logged).
int WinMain();
void CreateEngineCore();
// Splits a full path into drive plus folder (appended to `folder`) and name plus extension (appended to `file`).
void SplitModulePath(const std::wstring& fullPath, std::wstring& folder, std::wstring& file);
// The save folder for an application-data folder and a configured folder name (empty for none).
std::wstring BuildSavePath(const std::wstring& appDataFolder, const std::wstring& saveDir);
enum class ESaveDirUse { Used, NotPlain, TooLong };
// The save folder for the configured folder name: the name when it is one plain folder name of at most 255
// bytes in UTF-8 and the whole path stays within 259 characters (and, in bytes, well within the system's path
// limit); otherwise the company folder alone (and which rule refused the name).
ESaveDirUse ChooseSavePath(const std::wstring& appDataFolder, const std::wstring& configuredSaveDir,
                           std::wstring& path);
// The application-data folder for these settings: `xdgDataHome` when absolute, else <home>/.local/share, the
// home being `home` when absolute, else `accountHome` (the account's home in the password database). With no
// home at all, or one that cannot be written in, a folder of the account's own in `tempFolder` (made for it,
// not a link, no other account may write in it), the first of a fixed row of names that is ours or can be made
// ours, so that every start finds the same one; when others hold all of them, a folder of a random name for
// this run alone, and with none at all a folder that cannot be made, so that the game plays without saves. A
// temporary folder that other accounts may change (it, or a folder above it, may be written by others and has
// no sticky bit) has no folder of the account's own either.
// `lasting` (when given) is false in those two cases: what is saved there is not found by a later start.
std::wstring AppDataFolder(const char* xdgDataHome, const char* home, const char* accountHome,
                           const std::string& tempFolder, bool* lasting = nullptr);
// The user's application-data folder: $XDG_DATA_HOME when absolute, else ~/.local/share; the temporary
// folder is $TMPDIR when absolute, else /tmp, and /tmp also when other accounts may change $TMPDIR.
std::wstring GetAppDataFolder(bool* lasting = nullptr);
