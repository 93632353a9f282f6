/*
 * Translates between two error worlds by linear search through two constant tables. An errno value
 * goes through windowsErrorFromErrno to a Windows code, and systemErrorText turns such a code into
 * English text with a line end. The tables are tied together by their codes: each code in
 * kErrnoMap, and the fallback code, has a row in kErrorTexts, so a translated errno always yields
 * some text. Keep that so when adding a mapping. Nothing here changes at run time, so the
 * functions can be called in any order.
 */
#include "platform/SystemError.h"

#include <cerrno>

namespace platform {

namespace {

// One row of the text table. Codes are kept in the form stripWin32Facility returns, so the row for
// 5 also serves 0x80070005, and a row written as 0x8007xxxx would never be found. The text has no
// line end because systemErrorText adds it, and it is read as Latin-1.
struct ErrorText {
    quint32 code;
    const char* text;
};

// The English wording of the system's message table, without the line end.
const ErrorText kErrorTexts[] = {
    {kErrorSuccess, "The operation completed successfully."},
    {kErrorInvalidFunction, "Incorrect function."},
    {kErrorFileNotFound, "The system cannot find the file specified."},
    {kErrorPathNotFound, "The system cannot find the path specified."},
    {kErrorTooManyOpenFiles, "The system cannot open the file."},
    {kErrorAccessDenied, "Access is denied."},
    {kErrorInvalidHandle, "The handle is invalid."},
    {kErrorNotEnoughMemory, "Not enough memory resources are available to process this command."},
    {14, "Not enough memory resources are available to complete this operation."},
    {17, "The system cannot move the file to a different disk drive."},
    {kErrorNoMoreFiles, "There are no more files."},
    {kErrorWriteFault, "The system cannot write to the specified device."},
    {kErrorReadFault, "The system cannot read from the specified device."},
    {kErrorSharingViolation, "The process cannot access the file because it is being used by another process."},
    {kErrorHandleDiskFull, "The disk is full."},
    {kErrorNotSupported, "The request is not supported."},
    {kErrorFileExists, "The file exists."},
    {kErrorInvalidParameter, "The parameter is incorrect."},
    {kErrorBrokenPipe, "The pipe has been ended."},
    {kErrorDiskFull, "There is not enough space on the disk."},
    {kErrorInvalidName, "The filename, directory name, or volume label syntax is incorrect."},
    {kErrorDirNotEmpty, "The directory is not empty."},
    {kErrorBusy, "The requested resource is in use."},
    {kErrorAlreadyExists, "Cannot create a file when that file already exists."},
    {kErrorFilenameExcedRange, "The filename or extension is too long."},
    {223, "The file size exceeds the limit allowed and cannot be saved."},
    {kErrorWaitTimeout, "The wait operation timed out."},
    {kErrorDirectory, "The directory name is invalid."},
    {kErrorNoUnicodeTranslation, "No mapping for the Unicode character exists in the target multi-byte code page."},
    {1117, "The request could not be performed because of an I/O device error."},
    {kErrorTimeout, "This operation returned because the timeout period expired."},
    {1462, "Incorrect size argument."},
    {1921, "The name of the file cannot be resolved by the system."},
    {kWsaAddressInUse, "Only one usage of each socket address (protocol/network address/port) is normally permitted."},
    {kWsaAddressNotAvailable, "The requested address is not valid in its context."},
    {kWsaConnectionReset, "An existing connection was forcibly closed by the remote host."},
    {kWsaTimedOut, "A connection attempt failed because the connected party did not properly respond after a "
                   "period of time, or established connection failed because connected host has failed to respond."},
    {kWsaConnectionRefused, "No connection could be made because the target machine actively refused it."},
    {kHresultFail, "Unspecified error"},
};

// One row of the errno table. Several errno values may share a Windows code (EACCES, EPERM and
// EROFS all give 5), so the table cannot be read backwards to recover the errno.
struct ErrnoMapping {
    int posix;
    quint32 windows;
};

// Searched from the top, and the first match wins. Rows use the errno macros because their numbers
// differ between systems. The bare numbers 17, 223, 1117 and 1921 have no name in the enum and
// must match the same bare numbers in kErrorTexts. ETIMEDOUT gives the socket code 10060, not
// kErrorTimeout or kErrorWaitTimeout, so its text speaks of a connection.
const ErrnoMapping kErrnoMap[] = {
    {0, kErrorSuccess},
    {ENOENT, kErrorFileNotFound},
    // A path through a regular file: Windows finds no such path.
    {ENOTDIR, kErrorPathNotFound},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {EROFS, kErrorAccessDenied},
    // Windows refuses to open a folder as a file with "Access is denied."
    {EISDIR, kErrorAccessDenied},
    // The calls that meet an existing target here create folders or rename.
    {EEXIST, kErrorAlreadyExists},
    {ENOTEMPTY, kErrorDirNotEmpty},
    {ENOSPC, kErrorDiskFull},
    {EDQUOT, kErrorDiskFull},
    {EFBIG, 223},
    {EMFILE, kErrorTooManyOpenFiles},
    {ENFILE, kErrorTooManyOpenFiles},
    {EBADF, kErrorInvalidHandle},
    {ENOMEM, kErrorNotEnoughMemory},
    {EINVAL, kErrorInvalidParameter},
    {ENAMETOOLONG, kErrorFilenameExcedRange},
    {ELOOP, 1921},
    {EXDEV, 17},
    {EBUSY, kErrorBusy},
    {ETXTBSY, kErrorSharingViolation},
    {EAGAIN, kErrorBusy},
    {EPIPE, kErrorBrokenPipe},
    {EIO, 1117},
    {ENOSYS, kErrorNotSupported},
    {EOPNOTSUPP, kErrorNotSupported},
    {EILSEQ, kErrorNoUnicodeTranslation},
    {ETIMEDOUT, kWsaTimedOut},
    {EADDRINUSE, kWsaAddressInUse},
    {EADDRNOTAVAIL, kWsaAddressNotAvailable},
    {ECONNRESET, kWsaConnectionReset},
    {ECONNREFUSED, kWsaConnectionRefused},
};

// Compares the upper 16 bits only. 0x80070005 has the upper half 0x8007 and becomes 5; 0x80004005
// has 0x8000 and stays whole, which is why E_FAIL has a row of its own; a plain 5 has an upper
// half of zero and also passes unchanged.
quint32 stripWin32Facility(quint32 code)
{
    return (code & 0xFFFF0000u) == 0x80070000u ? (code & 0xFFFFu) : code;
}

}  // namespace

quint32 windowsErrorFromErrno(int posixError)
{
    for (const ErrnoMapping& entry : kErrnoMap) {
        if (entry.posix == posixError)
            return entry.windows;
    }
    // The fallback is not zero, so a failure without a row is never taken for kErrorSuccess.
    return kErrorInvalidFunction;
}

QString systemErrorText(quint32 code)
{
    // Unwrapping comes before the search, since the table holds the bare codes.
    const quint32 windowsCode = stripWin32Facility(code);
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == windowsCode)
            return QString::fromLatin1(entry.text) + QStringLiteral("\r\n");
    }
    // An unknown code gets no line end either, so a caller can test for an empty string.
    return {};
}

}  // namespace platform
