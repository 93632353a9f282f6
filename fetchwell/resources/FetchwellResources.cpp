/*
 * Keeps the program's version values, English texts and icon as constant data and hands them out
 * through lookup functions. The version values and texts are joined in one table, given out by
 * address for the resource module to work with. Text and title lookups go the other way: they ask
 * the resource module first and fall back to what is compiled in here when it returns nothing. The
 * data is constant, so the functions need no order of calls among themselves.
 */
#include "fetchwell/resources/FetchwellResources.h"

#include "fetchwell/resources/FetchwellStrings.h"
#include "common/dicomtext/PersonNameStrings.h"
#include "platform/ResourceModule.h"

// Placed by ProgramIcon.S, which includes the icon's PNG file.
extern "C" {
// Declared as arrays of unknown size so that the bare names give the addresses of the two labels.
// Declared as pointers, the first bytes of the icon would be read as an address. C linkage keeps
// the names as the assembler file spells them.
extern const char fetchwellProgramIconBegin[];
extern const char fetchwellProgramIconEnd[];
}

namespace fetchwell {

namespace {

// Two steps are needed because # does not expand its argument. With FETCHWELL_VERSION_MAJOR
// defined as 2, FETCHWELL_STR gives "2", while FETCHWELL_STR2 used directly would give
// "FETCHWELL_VERSION_MAJOR".
#define FETCHWELL_STR2(x) #x
#define FETCHWELL_STR(x) FETCHWELL_STR2(x)
#define FETCHWELL_VERSION_TEXT                                                                           \
    FETCHWELL_STR(FETCHWELL_VERSION_MAJOR) "." FETCHWELL_STR(FETCHWELL_VERSION_MINOR) "." FETCHWELL_STR( \
        FETCHWELL_VERSION_PATCH) "." FETCHWELL_STR(FETCHWELL_VERSION_TWEAK)

// FetchwellTitle asks the resource module for the key "ProductName", so that spelling must stay
// the same in both places.
const NorvaneVersionValue kVersionValues[] = {
    {"CompanyName", "Norvane"},
    {"FileDescription", "Fetchwell"},
    {"FileVersion", FETCHWELL_VERSION_TEXT},
    {"InternalName", "Fetchwell"},
    {"OriginalFilename", "fetchwell"},
    {"ProductName", "Fetchwell"},
    {"ProductVersion", FETCHWELL_VERSION_TEXT},
};

// Entries may stand in any order, but an id must occur once: the lookup below stops at the first
// match, and a second entry would never be found. Texts are read as UTF-8. Where a text holds %s,
// the number and order of the placeholders are tied to the arguments its user passes.
const NorvaneStringEntry kStrings[] = {
    {IDS_LOG_CANNOT_OPEN, "The log file %s cannot be opened."},
    {IDS_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
    {IDS_RANGE_ONE_DAY, "One day"},
    {IDS_RANGE_ONE_WEEK, "One week"},
    {IDS_RANGE_TWO_WEEKS, "Two weeks"},
    {IDS_RANGE_THREE_DAYS, "Three days"},
    {IDS_RANGE_THREE_WEEKS, "Three weeks"},
    {IDS_RANGE_FOUR_WEEKS, "Four weeks"},
    {IDS_ABOUT_MENU_ITEM, "&About Fetchwell..."},
    {IDS_COLUMN_ACCESSION, "Accession #"},
    {IDS_BROWSE_ROOT_TITLE, "Browse to the Image Root folder"},
    {IDS_STOP_ACTION_QUESTION, "Would you like to stop the ongoing action?"},
    {IDS_CANCEL_OPERATION, "Cancel operation"},
    {IDS_RETRIEVING_PATIENT_DATA, "Retrieving patient data from server..."},
    {IDS_SELECT_TRANSFER_SYNTAX, "Please select at least one transfer syntax used to receive dataset from server."},
    {IDS_QUERY_SUCCEEDED, "Study list was queried successfully."},
    {IDS_QUERY_FAILED, "Query module failed communicating with server."},
    {IDS_INVALID_COMMAND, "Invalid command received from server. Please try again."},
    {IDS_NO_DATA_FOUND, "No data found against the request"},
    {IDS_REQUEST_NOT_SENT, "Unable to send request to server. Please try again."},
    {IDS_QUERY_NOT_SUPPORTED, "Server doesn't support the querying service."},
    {IDS_CLEAR_LOG_QUESTION, "Do you want to clear the log?"},
    {IDS_CLOSING, "Closing application."},
    {IDS_INFORMATION, "Information"},
    {IDS_NOT_ALL_RETRIEVED, "Unable to retrieve all files for the study."},
    {IDS_RETRIEVAL_FAILED, "Communication with server failed. Study retrieval failed."},
    {IDS_INVALID_RECEIVE_ADDRESS, "Invalid retrieval IP address. Please select new one."},
    {IDS_RETRIEVE_NOT_SUPPORTED, "Server doesn't support the retrieval service."},
    {IDS_RETRIEVING_STUDY, "Retrieving selected study from server..."},
    {IDS_RETRIEVED, "Study was retrieved successfully."},
    {IDS_CONNECTING, "Connecting..."},
    {IDS_BEGIN_RETRIEVAL, "Begin the retrieval process..."},
    {IDS_WILDCARD_ACCESSION, "Cannot use wildcard character with accession number."},
    {IDS_WILDCARD_PATIENT_ID, "Cannot use wildcard character with patient ID."},
    {IDS_COLUMN_FIRST_NAME, "First Name"},
    {IDS_INCOMPLETE_INPUT, "Incomplete input."},
    {IDS_NO_STATION_CONFIGURATION, "Cannot find network configuration for selected server."},
    {IDS_MAKER_NAME, "NORVANE"},
    {IDS_COLUMN_LAST_NAME, "Last Name"},
    {IDS_LOG_CAPTION, "NorvaneLog"},
    {IDS_COLUMN_MODALITY, "Modality"},
    {IDS_MOVE_DESTINATION_UNKNOWN, "Move destination unknown."},
    {IDS_STATION_ADDED, "New server added to list."},
    {IDS_CANNOT_CONNECT, "Unable to connect to the server. Please check server configuration."},
    {IDS_INCOMPATIBLE_LANGUAGE_DLL,
     "The language DLL specified below is not compatible with the Fetchwell application.  All strings will be in "
     "English.\n\tLanguage DLL: %s\n\tLanguage Version: %s\n\tApplication Version: %s"},
    {IDS_OUT_OF_RESOURCE, "Out of resource."},
    {IDS_COLUMN_ID, "ID"},
    {IDS_STATION_DELETED, "Server configuration deleted."},
    {IDS_STATION_SAVED, "Server configuration saved."},
    {IDS_SOP_CLASS_MISMATCH, "SOP class doesn't match."},
    {IDS_STATION_ACTIVE, "%s is active."},
    {IDS_STATION_INACTIVE, "%s is inactive."},
    {IDS_CANNOT_START_RETRIEVAL, "Unable to start retrieval. Please check network configuration."},
    {IDS_WARNING, "Warning"},
    {IDS_COLUMN_STUDY_DATE, "Study Date"},
    {IDS_COLUMN_STUDY_ID, "Study ID"},
    {IDS_RANGE_TODAY, "Today"},
    {IDS_ROOT_NOT_WORKSTATION_ROOT,
     "Image Root Folder selected is not same as Halden WorkStation Image Root. Retrieved dataset will not appear in "
     "Halden Patient List. Do you want to proceed? "},
    {IDS_CANNOT_SAVE_DATASET,
     "Unable to save dataset. This may be because the Image Root Folder is not accessible. "},
    {IDS_INVALID_PORT, "The port must be a number from 1 to 65535."},
    {IDS_INVALID_AE_TITLE, "The AE title must have 1 to 16 ASCII characters, without backslash or control characters."},
    {IDS_STATION_FIELD_SEPARATOR, "Station name, IP address, AE title and port must not contain '|' or ','."},
    {IDS_CHOOSE_ROOT_FOLDER, "Please choose an Image Root folder."},
    NORVANE_PERSON_NAME_STRINGS
};

// Both counts are computed from the arrays, so a new entry is included without further change. The
// version numbers come from the same macros as the version text, which keeps the two in step.
const NorvaneResourceTable kTable = {
    1,
    {FETCHWELL_VERSION_MAJOR, FETCHWELL_VERSION_MINOR, FETCHWELL_VERSION_PATCH, FETCHWELL_VERSION_TWEAK},
    1,
    kVersionValues,
    sizeof kVersionValues / sizeof kVersionValues[0],
    kStrings,
    sizeof kStrings / sizeof kStrings[0],
};

}  // namespace

// The table has static storage: the pointer stays valid for the whole run, and the caller must not
// free it.
const NorvaneResourceTable* FetchwellResourceTable()
{
    return &kTable;
}

QString LoadFetchwellString(unsigned id)
{
    // The module is asked first so that a translation wins over the English text.
    const QString text = platform::ResourceModule::loadString(id);
    // Empty counts as missing, so a text that a language module leaves blank appears in English.
    if (!text.isEmpty())
        return text;
    for (const NorvaneStringEntry& entry : kStrings) {
        if (entry.id == id)
            return QString::fromUtf8(entry.text);
    }
    // An id found in neither place gives a null string and no error; isEmpty() is true for it.
    return QString();
}

QString FetchwellTitle()
{
    const QString name = platform::ResourceModule::versionString(QStringLiteral("ProductName"));
    // The fixed name keeps message boxes from having an empty caption when no version value can be
    // read.
    return name.isEmpty() ? QStringLiteral("Fetchwell") : name;
}

QByteArray FetchwellProgramIcon()
{
    // The array refers to bytes in the program image, which outlive any user of it; changing the
    // array makes Qt copy them first. The length is the distance between the labels: 0x1000 to
    // 0x1400 gives 1024 bytes.
    return QByteArray::fromRawData(fetchwellProgramIconBegin, int(fetchwellProgramIconEnd - fetchwellProgramIconBegin));
}

}  // namespace fetchwell
