/*
 * Cuts a byte buffer into fragments and hands each to DCMTK in a one-entry list of its own,
 * stopping at the first write that fails.
 */
#include "PdvWriter.h"

#include <dcmtk/dcmnet/dul.h>

namespace fetchwell::testpeer {

bool WritePdvs(T_ASC_Association* association, T_ASC_PresentationContextID contextId, const QByteArray& bytes,
               bool command)
{
    constexpr qsizetype kFragment = 8192;
    // The `offset == 0` test lets empty input still send one empty PDV marked last; 8192 bytes
    // give one PDV, 8193 give two.
    for (qsizetype offset = 0; offset < bytes.size() || offset == 0; offset += kFragment) {
        QByteArray fragment = bytes.mid(offset, kFragment);
        DUL_PDV pdv;
        pdv.fragmentLength = static_cast<unsigned long>(fragment.size());
        pdv.presentationContextID = contextId;
        pdv.pdvType = command ? DUL_COMMANDPDV : DUL_DATASETPDV;
        pdv.lastPDV = offset + kFragment >= bytes.size() ? OFTrue : OFFalse;
        pdv.data = fragment.data();
        DUL_PDVLIST list;
        list.count = 1;
        list.pdv = &pdv;
        if (DUL_WritePDVs(&association->DULassociation, &list).bad())
            return false;
    }
    return true;
}

}  // namespace fetchwell::testpeer
