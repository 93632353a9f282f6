// The integrity stamp's sum, computed by hand for a small data set.

#include "common/dicom/PrivateDictionary.h"
#include "fetchwell/receiver/IntegrityStamp.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <gtest/gtest.h>

#include <string>

using common::RegisterPrivateTags;

namespace fetchwell {

namespace {

quint64 Bytes(const char* text)
{
    quint64 sum = 0;
    for (const char* c = text; *c; ++c)
        sum += static_cast<unsigned char>(*c);
    return sum;
}

TEST(IntegrityStamp, SumsTheListedValuesTheFixedTextAndTheTransferSyntax)
{
    DcmDataset dataset;
    dataset.putAndInsertString(DCM_PatientName, "Doe^J\xe9");  // bytes above 127 count as unsigned
    dataset.putAndInsertString(DCM_Manufacturer, "ACME ");    // trailing padding is not part of the text
    dataset.putAndInsertString(DCM_SOPInstanceUID, "1.2.3");
    dataset.putAndInsertString(DCM_Modality, "CT");           // not a stamped value
    const quint64 values = Bytes("Doe^J\xe9") + Bytes("ACME") + Bytes("1.2.3") + Bytes(kIntegrityStampText);

    struct Case { E_TransferSyntax transferSyntax; const char* uid; };
    const Case cases[] = {
        {EXS_LittleEndianImplicit, "1.2.840.10008.1.2"},
        {EXS_Unknown, "1.2.840.10008.1.2"},  // an object without pixel data
        {EXS_LittleEndianExplicit, "1.2.840.10008.1.2.1"},
        {EXS_JPEGProcess14SV1, "1.2.840.10008.1.2.4.70"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeIntegrityStamp(dataset, c.transferSyntax), values + Bytes(c.uid)) << c.uid;

    RegisterPrivateTags();  // the stamp's VR comes from the private dictionary
    ASSERT_TRUE(StampIntegrity(dataset, EXS_LittleEndianExplicit));
    OFString stamp;
    dataset.findAndGetOFString(DcmTagKey(0x0009, 0x0100), stamp);
    EXPECT_EQ(QByteArray(stamp.c_str()), QByteArray::number(values + Bytes("1.2.840.10008.1.2.1")));
    EXPECT_EQ(IntegrityStampText(0x1'8000'0000ull), QByteArray("-2147483648"));  // low 32 bits, signed
}

TEST(IntegrityStamp, CountsTheSourceAeTitleAndAtMost1024BytesAValue)
{
    DcmDataset dataset;
    dataset.putAndInsertString(DCM_SourceApplicationEntityTitle, "SENDER_AE");
    const std::string longText(1500, 'A');
    dataset.putAndInsertString(DCM_DerivationDescription, longText.c_str());
    const quint64 expected = Bytes("SENDER_AE") + 1024 * quint64('A') + Bytes(kIntegrityStampText)
        + Bytes("1.2.840.10008.1.2.1");
    EXPECT_EQ(ComputeIntegrityStamp(dataset, EXS_LittleEndianExplicit), expected);
}

}  // namespace

}  // namespace fetchwell
