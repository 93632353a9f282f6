#pragma once
// Windows error codes, as the system's messages show them, and their English texts.
// POSIX errors map to the nearest Windows code.

#include <QString>
#include <QtGlobal>

namespace platform {

enum WindowsError : quint32 {
    kErrorSuccess = 0,
    kErrorInvalidFunction = 1,
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorNoMoreFiles = 18,
    kErrorWriteFault = 29,
    kErrorReadFault = 30,
    kErrorSharingViolation = 32,
    kErrorHandleDiskFull = 39,
    kErrorNotSupported = 50,
    kErrorFileExists = 80,
    kErrorInvalidParameter = 87,
    kErrorBrokenPipe = 109,
    kErrorDiskFull = 112,
    kErrorInvalidName = 123,
    kErrorDirNotEmpty = 145,
    kErrorBusy = 170,
    kErrorAlreadyExists = 183,
    kErrorFilenameExcedRange = 206,
    kErrorWaitTimeout = 258,
    kErrorDirectory = 267,
    kErrorNoUnicodeTranslation = 1113,
    kErrorTimeout = 1460,
    kWsaAddressInUse = 10048,
    kWsaAddressNotAvailable = 10049,
    kWsaConnectionReset = 10054,
    kWsaTimedOut = 10060,
    kWsaConnectionRefused = 10061,
};

// HRESULTs whose texts the system's messages show.
constexpr quint32 kHresultFail = 0x80004005u;  // E_FAIL

// The Windows code for a POSIX errno value (kErrorInvalidFunction when none fits).
quint32 windowsErrorFromErrno(int posixError);

// The system's English text for a code, ending in "\r\n" as the system's message
// table gives it ("The system cannot find the path specified.\r\n"); empty for a code
// that has no text. An HRESULT that wraps a Windows code (0x8007xxxx) has that
// code's text, E_FAIL has "Unspecified error".
QString systemErrorText(quint32 code);

}  // namespace platform
