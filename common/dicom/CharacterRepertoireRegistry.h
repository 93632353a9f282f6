#pragma once
// The process-wide registry of DICOM character repertoires, keyed by the defined term
// of (0008,0005). It is built before main() runs and torn down after it returns;
// in between it never changes, so lookups need no lock on any thread.
//
// After start-up it holds exactly: "" (the default repertoire), "ISO_IR 100" and
// "ISO_IR 192". A caller that finds no repertoire for an object's value falls back to
// "ISO_IR 100" itself.

#include "common/dicom/CharacterRepertoire.h"

#include <QByteArray>
#include <QString>

namespace common {

// The registered default repertoire, for values that are always in the basic set
// (UIDs, dates, numbers). Not owning.
extern CDicomCharacterRepertoire* g_pDicomCRDefault;

// The repertoire registered under the term exactly as given (no trimming, case
// matters), or null.
CDicomCharacterRepertoire* FindCharacterRepertoire(const QByteArray& definedTerm);
// The same after converting the term to the locale's 8-bit code page.
CDicomCharacterRepertoire* FindCharacterRepertoire(const QString& definedTerm);
CDicomCharacterRepertoire* FindCharacterRepertoire(const char* definedTerm);

// Enters the repertoire under its GetName() and takes it over; false (and nothing taken
// over) when that term is already registered.
bool AddCharacterRepertoire(CDicomCharacterRepertoire* repertoire);

// Build and tear down the registry; both run once, from static initialisation and exit.
void RegisterCharacterRepertoires();
void UnregisterCharacterRepertoires();

}  // namespace common
