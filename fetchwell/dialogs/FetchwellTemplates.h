#pragma once
// The templates of Fetchwell's dialogs and the IDs of their controls.

#include "platform/widgets/DialogTemplate.h"

namespace fetchwell {

enum DialogControlId : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDC_STATIC = -1,
    // Main dialog 20038.
    IDC_ACCESSION_NUMBER = 20002,
    IDC_CLEAR_LOG = 20005,
    IDC_CONFIG = 20007,
    IDC_TO_DATE = 20008,
    IDC_DATE_RANGE = 20010,
    IDC_FROM_DATE = 20011,
    IDC_FIRST_NAME = 20015,
    IDC_FIXED_RANGE = 20016,
    IDC_LAST_NAME = 20019,
    IDC_MODALITY = 20021,
    IDC_OPTIONS = 20022,
    IDC_RESULT_LIST = 20023,
    IDC_PATIENT_ID = 20024,
    IDC_QUERY = 20026,
    IDC_MODALITY_LABEL = 20027,
    IDC_STATION = 20030,
    IDC_STATUS = 20032,
    IDC_STUDY_ID = 20033,
    IDC_VIEW_LOG = 20035,
    // About box 20036. Its icon is a static without a number of its own there; it gets
    // one here so that the box can put the picture in.
    IDC_VERSION = 20100,
    IDC_ABOUT_ICON = 20110,
    // Options 20037.
    IDC_AUTO_CLOSE = 20003,
    IDC_BROWSE = 20004,
    IDC_IP_ADDRESS_COMBO = 20006,
    IDC_DATE_FORMAT = 20009,
    IDC_LOCAL_AE = 20020,
    IDC_RECEIVE_PORT = 20025,
    IDC_ROOT_FOLDER = 20028,
    IDC_JPEG_LOSSLESS = 20103,
    IDC_EXPLICIT_VR = 20104,
    IDC_IMPLICIT_VR = 20105,
    // Remote configurations 20039 (station combo 20030, message 20032).
    IDC_DELETE_STATION = 20012,
    IDC_AE_TITLE = 20013,
    IDC_PORT = 20014,
    IDC_IP_ADDRESS_LABEL = 20017,
    IDC_IP_ADDRESS = 20018,
    IDC_SAVE_STATION = 20029,
    IDC_STATION_LABEL = 20031,
    IDC_TEST_STATION = 20034,
};

// The command of the About item (the system menu's on Windows).
constexpr int IDM_ABOUTBOX = 16;

platform::DialogTemplate FetchwellDlgTemplate();  // 20038
platform::DialogTemplate AboutDlgTemplate();      // 20036
platform::DialogTemplate OptionsTemplate();       // 20037
platform::DialogTemplate RemoteNodeTemplate();    // 20039

}  // namespace fetchwell
