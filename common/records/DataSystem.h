#pragma once
// The settings of a scanner workstation: institution, machine identity, folders and
// file-name patterns of raw and slice data, and three numeric options.
//
// It loads from two kinds of file, told apart by the document's root element:
// "KelpoSystem" (institution texts, "ReconCTJpegMode" 0-1, "OutputFormat" 0-2) and
// "KelpoConfig" (model name, raw-data folder, file-name patterns, "ImageDataClamped"),
// and saves only to the first kind (institution texts trimmed, "ReconCTJpegMode"
// always, "OutputFormat" when not 0). Every other member has no XML form.

#include "common/xml/PersistObject.h"

#include <QString>
#include <QtGlobal>

namespace common {

class CDataSystem : public CPersistObject {
public:
    // Element name "System", then the defaults.
    CDataSystem();

    // The defaults; StudyUid and KeyText keep their values.
    void SetDefaults() override;
    void Load(XmlDocumentContext& context, const QDomElement& element) override;
    void Save(XmlDocumentContext& context, QDomNode parent) override;

    QString StudyUid;
    QString InstitutionName;
    QString InstitutionAddress;
    QString ComputerName;  // default: the host name
    QString UserName;      // default: the login name
    QString MachineId;     // default: ten "?"
    QString MachineModelName;
    QString ImageRootFolder;  // default: ~/ImageRoot
    QString RawDataFolder;    // default: ~/RawData
    QString PrjNameFormat;
    QString SliceNameFormat;
    QString KeyText;
    qint32 ImageDataClamped = 1;
    qint32 OutputFormat = 0;     // 0 to 2
    qint32 ReconCTJpegMode = 0;  // 0 to 1

private:
    void LoadSystemValue(const QString& name, const QDomNode& child);
    void LoadConfigValue(const QString& name, const QDomNode& child);
    void TakeRawDataFolder(const QString& folder);
};

}  // namespace common
