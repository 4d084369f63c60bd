/*
 * Defines the workbench's shared setting strings and the routines that fill them. GetAppPath finds
 * the program folder; ReadInterfaceSettings and ReadOptions load the two INI files from it;
 * WriteOptions stores the options back. Every file path is AppPath plus a file name, so AppPath
 * must be set before any read or write.
 */
#include "workbench/settings/settings.h"

#include "build_settings.h"
#include "platform/ini/ini_file.h"
#include "platform/sys/program_folder.h"

using vrn::platform::TIniFile;

std::string AppPath;
std::string InterfaceAuthor;
std::string InterfaceEmail;
std::string InterfaceHttp;
std::string InterfaceHttpDoc;
std::string OptionGroup;
std::string OptionDataType;
std::string OptionDataDw;
std::string OptionDataTypeCompare;
std::string OptionDataDwCompare;
std::string OptionSkin;

std::string DefaultInterfaceEmail()
{
    return VRN_DEFAULT_EMAIL;
}

std::string DefaultInterfaceHttp()
{
    return VRN_DEFAULT_HTTP;
}

std::string DefaultInterfaceHttpDoc()
{
    // The documentation address is the web address with "/doc.html" appended.
    return DefaultInterfaceHttp() + "/doc.html";
}

std::string DefaultInterfaceAuthor()
{
    return VRN_DEFAULT_AUTHOR;
}

std::string OtherProductHttp()
{
    return VRN_OTHER_PRODUCT_HTTP;
}

std::string GetAppPath()
{
    return vrn::platform::FolderOfFile(vrn::platform::ExecutablePath());
}

void ReadInterfaceSettings()
{
    const std::string path = AppPath + kSettingsFileName;
    // Without the file the interface texts keep their current values, and the built-in defaults
    // are not applied.
    if (!vrn::platform::FileExists(path))
        return;
    const TIniFile ini(path);
    InterfaceEmail = ini.ReadString("interface", "email", DefaultInterfaceEmail());
    InterfaceHttp = ini.ReadString("interface", "http", DefaultInterfaceHttp());
    InterfaceHttpDoc = ini.ReadString("interface", "httpdoc", DefaultInterfaceHttpDoc());
    InterfaceAuthor = ini.ReadString("interface", "author", DefaultInterfaceAuthor());
}

void ReadOptions()
{
    const TIniFile ini(AppPath + kOptionsFileName);
    // All six options are set whether or not the file exists; each missing key gets its default,
    // "1" for the skin and "0" for the rest.
    OptionSkin = ini.ReadString("option", "skin", "1");
    OptionGroup = ini.ReadString("option", "option_group", "0");
    OptionDataType = ini.ReadString("option", "option_data_type", "0");
    OptionDataDw = ini.ReadString("option", "option_data_dw", "0");
    OptionDataTypeCompare = ini.ReadString("option", "option_data_type_compare", "0");
    OptionDataDwCompare = ini.ReadString("option", "option_data_dw_compare", "0");
}

void WriteOptions()
{
    TIniFile ini(AppPath + kOptionsFileName);
    const std::pair<const char*, const std::string*> keys[] = {
        {"option_group", &OptionGroup},
        {"option_data_type", &OptionDataType},
        {"option_data_dw", &OptionDataDw},
        {"option_data_type_compare", &OptionDataTypeCompare},
        {"option_data_dw_compare", &OptionDataDwCompare},
        {"skin", &OptionSkin},
    };
    // Keys are written in the listed order, and the first failed write stops the loop, so the keys
    // after it are not written.
    for (const auto& [key, value] : keys)
        if (!ini.WriteString("option", key, *value))
            return;
}
