#pragma once
// The library's exceptions. They are created on the heap, thrown as pointers and
// ended with Delete() by whoever catches them (ReportException does that for its
// caller), so one object can travel through layers that only know the base.

#include "common/app/ErrorTexts.h"

#include <QString>

namespace common {

class CExceptionBase {
public:
    virtual ~CExceptionBase() = default;

    // Copies the message into `buffer` (at most capacity - 1 characters and a
    // terminating zero) and sets *helpContext to 0 when given; true when there is one.
    virtual bool GetErrorMessage(char16_t* buffer, unsigned capacity, unsigned* helpContext = nullptr) const = 0;

    // Ends the exception: deletes it when it was made on the heap (the default).
    void Delete();

protected:
    CExceptionBase() = default;
    explicit CExceptionBase(bool autoDelete) : m_autoDelete(autoDelete) {}

private:
    bool m_autoDelete = true;
};

class CExceptionEx : public CExceptionBase {
public:
    // The context, a line break and "<system text> (HRESULT: <hex>)" (nothing after
    // the line break for E_FAIL). The message is written to the application log at
    // ERROR.
    CExceptionEx(const QString& context, HRESULT hr);
    // The text as the whole message; nothing is logged (the application log uses this
    // form from inside itself).
    explicit CExceptionEx(const QString& message);

    void GetMessage(QString& text) const;
    QString message() const { return m_message; }
    bool GetErrorMessage(char16_t* buffer, unsigned capacity, unsigned* helpContext = nullptr) const override;

private:
    QString m_message;
};

// Copies text into a zero-terminated buffer of `capacity` units, cutting it to fit.
void CopyToBuffer(const QString& text, char16_t* buffer, unsigned capacity);

}  // namespace common
