// The workbench's shared settings (AppPath, interface and option texts) and their INI files.
#pragma once

#include <string>

// Settings shared by every window of the workbench for the whole run, and the two INI
// files of the program folder. Texts are UTF-8; the files on disk are GBK.

// The program folder, ending in "/".
extern std::string AppPath;
extern std::string InterfaceAuthor;
extern std::string InterfaceEmail;
extern std::string InterfaceHttp;
extern std::string InterfaceHttpDoc;
extern std::string OptionGroup;
extern std::string OptionDataType;
extern std::string OptionDataDw;
extern std::string OptionDataTypeCompare;
extern std::string OptionDataDwCompare;
extern std::string OptionSkin;

// Folder of the running program with exactly one trailing "/".
std::string GetAppPath();

// Section `interface` of vrn.ini; changes nothing when the file does not exist.
void ReadInterfaceSettings();

// Section `option` of vrn_custom.ini; a missing file gives every default.
void ReadOptions();

// Writes the six options in their fixed order; a failure ends the writing silently.
void WriteOptions();

// Built-in `interface` defaults (build settings).
std::string DefaultInterfaceEmail();
std::string DefaultInterfaceHttp();
std::string DefaultInterfaceHttpDoc();
std::string DefaultInterfaceAuthor();
// Web address of the maker's other product (the status strip's second designed entry).
std::string OtherProductHttp();

inline constexpr const char* kSettingsFileName = "vrn.ini";
inline constexpr const char* kOptionsFileName = "vrn_custom.ini";
