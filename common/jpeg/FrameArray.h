#pragma once
// The uncompressed frames of one object that a CDcmConv holds between the conversion
// and the append of the compressed pixel data: rows x columns unsigned 16-bit samples
// per frame, row by row. The array points into buffers that its owner keeps alive.

#include "common/app/RuntimeClass.h"

#include <QtGlobal>

#include <vector>

namespace common {

class CFrameArray : public CRuntimeObject {
public:
    static const RuntimeClass kRuntimeClass;  // "CFrameArray", schema 1

    const RuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    std::vector<const quint16*> frames;
    qint32 columns = 0;
    qint32 rows = 0;
    qint32 bitsPerSample = 16;
};

}  // namespace common
