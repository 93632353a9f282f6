/*
 * Holds a workstation's settings and loads them from one of two kinds of file, told apart by the
 * name of the document's root and not by the element passed in. Each kind has its own reader,
 * which ignores names that belong to the other. Values that a file leaves out keep what they had,
 * so the defaults from construction survive a partial file. Reading a raw-data folder also touches
 * the disk, because the folder is created on the spot.
 */
#include "common/records/DataSystem.h"

#include "common/app/CommonConstants.h"
#include "common/records/HostIdentity.h"
#include "common/xml/XmlNodes.h"
#include "common/xml/XmlValues.h"

#include <QDir>

namespace common {

CDataSystem::CDataSystem()
{
    elementName = QStringLiteral("System");
    SetDefaults();
}

void CDataSystem::SetDefaults()
{
    InstitutionName.clear();
    InstitutionAddress.clear();
    // Host and user are asked for again at each reset, so they describe the process that runs now
    // and not a loaded file.
    ComputerName = LocalComputerName();
    UserName = LoginUserName();
    MachineId = QStringLiteral("??????????");
    MachineModelName = QStringLiteral("xxxxx");
    // The default folders are only paths in memory; neither is created here.
    ImageRootFolder = QDir::homePath() + QStringLiteral("/ImageRoot");
    RawDataFolder = QDir::homePath() + QStringLiteral("/RawData");
    // Printf-style patterns: number 7 gives "proj0007.raw", and "0007.slice" with the next one.
    PrjNameFormat = QStringLiteral("proj%04d.raw");
    SliceNameFormat = QStringLiteral("%04i.slice");
    ImageDataClamped = 1;
    OutputFormat = 0;
    ReconCTJpegMode = 0;
}

void CDataSystem::Load(XmlDocumentContext& context, const QDomElement& element)
{
    // With any other root nothing is read, and all members stay as they are.
    const QString root = GetXmlNodeName(context.root);
    if (root == common::kKelpoSystem)
        VisitXmlChildren(element, [this](const QString& name, const QDomNode& child) { LoadSystemValue(name, child); });
    else if (root == common::kKelpoConfig)
        VisitXmlChildren(element, [this](const QString& name, const QDomNode& child) { LoadConfigValue(name, child); });
}

// Numbers are clamped instead of refused: an OutputFormat of 5 is taken as 2, and -3 as 0.
void CDataSystem::LoadSystemValue(const QString& name, const QDomNode& child)
{
    if (name == QLatin1String("InstitutionName"))
        InstitutionName = GetXmlNodeText(child);
    else if (name == QLatin1String("InstitutionAddress"))
        InstitutionAddress = GetXmlNodeText(child);
    else if (name == QLatin1String("ReconCTJpegMode"))
        ReconCTJpegMode = qBound(0, XmlTextToInt(GetXmlNodeText(child)), 1);
    else if (name == QLatin1String("OutputFormat"))
        OutputFormat = qBound(0, XmlTextToInt(GetXmlNodeText(child)), 2);
}

void CDataSystem::LoadConfigValue(const QString& name, const QDomNode& child)
{
    if (name == QLatin1String("MachineModelName"))
        MachineModelName = GetXmlNodeText(child);
    else if (name == QLatin1String("RawDataFolder"))
        TakeRawDataFolder(GetXmlNodeText(child));
    else if (name == QLatin1String("PrjNameFormat"))
        PrjNameFormat = GetXmlNodeText(child);
    else if (name == QLatin1String("SliceNameFormat"))
        SliceNameFormat = GetXmlNodeText(child);
    else if (name == QLatin1String("ImageDataClamped"))
        ImageDataClamped = XmlTextToBool(GetXmlNodeText(child)) ? 1 : 0;
}

void CDataSystem::TakeRawDataFolder(const QString& folder)
{
    // The path is stored before the checks below, so it is kept even when no folder is made for
    // it.
    RawDataFolder = folder;
    // The folder and its "bak" are made one level each; an existing folder is fine.
    // An empty or relative path (a Windows path, say) would land below the current
    // folder or in the root of the file system, so it creates nothing.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return;
    // The parent must already exist: for "/data/raw" without "/data", neither this folder nor its
    // "bak" is made, and the load goes on.
    QDir().mkdir(folder);
    QDir().mkdir(QDir(folder).filePath(QStringLiteral("bak")));
}

void CDataSystem::Save(XmlDocumentContext& context, QDomNode parent)
{
    if (GetXmlNodeName(context.root) != common::kKelpoSystem)
        return;
    const QDomElement element = AddXmlTextElement(context, elementName, nullptr, parent);
    // Trimming changes the member itself, so object and file agree after a save. A text of blanks
    // alone becomes empty and gets no element.
    InstitutionName = InstitutionName.trimmed();
    if (!InstitutionName.isEmpty())
        AddXmlTextElement(context, QStringLiteral("InstitutionName"), InstitutionName, element);
    InstitutionAddress = InstitutionAddress.trimmed();
    if (!InstitutionAddress.isEmpty())
        AddXmlTextElement(context, QStringLiteral("InstitutionAddress"), InstitutionAddress, element);
    // Options are written as they stand. The ranges apply on loading, so a 7 set in code is
    // written as 7 and read back as 1.
    AddXmlTextElement(context, QStringLiteral("ReconCTJpegMode"), QString::number(ReconCTJpegMode), element);
    if (OutputFormat != 0)
        AddXmlTextElement(context, QStringLiteral("OutputFormat"), QString::number(OutputFormat), element);
}

}  // namespace common
