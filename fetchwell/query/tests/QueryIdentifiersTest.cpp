// The records made from C-FIND response identifiers: each value without its padding,
// as DCMTK normalises it, texts cut to their byte limits, and a Patient's Name of very
// many values read in time linear in the response.

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "fetchwell/query/QueryIdentifiers.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>

#include <gtest/gtest.h>

#include <string>

using common::CDicomCharacterRepertoire;
using common::FindCharacterRepertoire;

namespace fetchwell {

namespace {

// An identifier holding `value` as stored bytes (padding included) under `tag`.
std::unique_ptr<DcmDataset> IdentifierWith(const DcmTagKey& tag, const std::string& value)
{
    auto identifier = std::make_unique<DcmDataset>();
    DcmElement* element = nullptr;
    identifier->insertEmptyElement(tag);
    identifier->findAndGetElement(tag, element);
    element->putString(value.c_str(), Uint32(value.size()));
    return identifier;
}

std::string Repeated(const std::string& value, int count)
{
    std::string values;
    for (int i = 0; i < count; ++i)
        values += (i ? "\\" : "") + value;
    return values;
}

const CDicomCharacterRepertoire& Latin1()
{
    return *FindCharacterRepertoire("ISO_IR 100");
}

TEST(QueryIdentifiers, ValuesLoseTheirPaddingAndKeepTheirLimits)
{
    struct Case {
        const char* name;
        DcmTagKey tag;
        std::string stored;
        QString CQueryData::*field;
        QString expected;
    };
    const Case cases[] = {
        {"LO, both ends", DCM_PatientID, " P1 \\ P2 ", &CQueryData::PatientID, "P1\\P2"},
        {"SH, both ends", DCM_StudyID, " S9  ", &CQueryData::StudyID, "S9"},
        {"SH cut to 16 bytes", DCM_AccessionNumber, "ACC1\\ACC2\\ACC3\\ACC4", &CQueryData::AccessionNumber,
         "ACC1\\ACC2\\ACC3\\A"},
        {"DA, trailing only", DCM_StudyDate, " 20240302 ", &CQueryData::StudyDate, " 20240302"},
        {"UI, null padding", DCM_StudyInstanceUID, std::string("1.2.3", 5) + '\0', &CQueryData::StudyInstanceUID,
         "1.2.3"},
        {"empty", DCM_PatientID, "", &CQueryData::PatientID, ""},
    };
    for (const Case& c : cases) {
        const CQueryData study = StudyFromResponse(IdentifierWith(c.tag, c.stored).get(), Latin1());
        EXPECT_EQ(study.*c.field, c.expected) << c.name;
    }
    const CQueryData named = StudyFromResponse(IdentifierWith(DCM_PatientName, "DOE^JOHN ").get(), Latin1());
    EXPECT_EQ(named.LastName, "DOE");
    EXPECT_EQ(named.FirstName, "JOHN");
    const CQueryDataSeries series =
        SeriesFromResponse(IdentifierWith(DCM_SeriesNumber, " 12 ").get(), QStringLiteral("1.2"));
    EXPECT_EQ(series.SeriesNumber, "12");
}

// 200,000 values took minutes a response when every value was fetched before the cut.
TEST(QueryIdentifiers, APatientsNameOfVeryManyValuesIsCutTo768Bytes)
{
    const std::string value = "DOE^JOHN";
    const CQueryData few = StudyFromResponse(IdentifierWith(DCM_PatientName, Repeated(value, 100)).get(), Latin1());
    const CQueryData many =
        StudyFromResponse(IdentifierWith(DCM_PatientName, Repeated(value, 200000)).get(), Latin1());
    EXPECT_EQ(many.LastName, few.LastName);
    EXPECT_EQ(many.FirstName, few.FirstName);
    EXPECT_FALSE(many.LastName.isEmpty());
}

}  // namespace

}  // namespace fetchwell
