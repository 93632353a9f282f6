#pragma once
// Receives a data set as the bytes that came over the association, and parses them
// only once they are known not to be nested deeper than DCMTK's parser can follow.

#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>

#include <memory>
#include <vector>

class DcmDataset;

namespace fetchwell {

// The PDVs of the next data set on the context, gathered as they are into `bytes`
// (emptied first; its memory is reused).
OFCondition ReceiveDataSetBytes(T_ASC_Association* association, int timeoutSeconds,
                                T_ASC_PresentationContextID& contextId, std::vector<unsigned char>& bytes);

// The data set in `bytes` encoded in `transferSyntax`; a bad condition when it is
// nested too deep (nothing is parsed then) or DCMTK cannot read it.
OFCondition ParseDataSet(const std::vector<unsigned char>& bytes, E_TransferSyntax transferSyntax,
                         std::unique_ptr<DcmDataset>& dataset);

}  // namespace fetchwell
