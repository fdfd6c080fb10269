// TImplant's key-path records: the object record of the project document, the summary of
// the ".stlinfo" side document, the sleeve record, the model and part records with their
// embedded meshes, and the deciphered-copies folder those meshes are written to.
#include "OrvanView/objects/TImplant.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/ImageDataRecord.h"
#include "OrvanView/objects/vtk/TImplantVTK.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/SimpleLogger.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
namespace implant_io_detail {

TImplantLibrary *g_ioLibrary = nullptr;

QString IoTr(const char *text)
{
    return QCoreApplication::translate("TImplant", text);
}

QByteArray IoKey(const QString &prefix, const char *key)
{
    return implant_records::Key(prefix, key);
}

void IoReadText(CXml &document, const QString &prefix, const char *key, std::string &field)
{
    implant_records::ReadText(document, prefix, key, field);
}

void IoReadNumber(CXml &document, const QString &prefix, const char *key, double &field)
{
    implant_records::ReadNumber(document, prefix, key, field);
}

void IoReadNumber(CXml &document, const QString &prefix, const char *key, int &field)
{
    implant_records::ReadNumber(document, prefix, key, field);
}

bool IoReadTriple(CXml &document, const QString &prefix, const char *key, double out[3])
{
    return implant_records::ReadTriple(document, prefix, key, out);
}

void IoWriteTriple(CXml &document, const QString &prefix, const char *key, const double values[3])
{
    document.SetDoubleArray(IoKey(prefix, key).constData(), values, 3);
}

void IoWriteText(CXml &document, const QString &prefix, const char *key, const std::string &text)
{
    document.SetString(IoKey(prefix, key).constData(), text.c_str());
}

void IoWriteMatrix(CXml &document, const QString &prefix, const char *key, vtkMatrix4x4 *matrix)
{
    double values[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            values[r * 4 + c] = matrix->GetElement(r, c);
    document.SetDoubleArray(IoKey(prefix, key).constData(), values, 16);
}

void IoReadMatrix(CXml &document, const QString &prefix, const char *key, vtkMatrix4x4 *matrix)
{
    double values[16];
    if (implant_records::ReadMatrix(document, prefix, key, values))
        matrix->DeepCopy(values);
}

QColor IoUnpacked(int packed)
{
    return QColor((packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF, 255);
}

QString IoCopiesFolder()
{
    return ViewerDataFolder() + QStringLiteral("tmp/decs/");
}

QString IoPlainName(const QString &name)
{
    return implant_records::PlainName(name);
}

void IoCriticalBox(const QString &text)
{
    LogLine(text);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QMessageBox::critical(nullptr, IoTr("Critical error"), text, QMessageBox::Ok);
}


const char *const kIoPartColorGroups[5] = {"ABUTMENT_CL::", "SEC_SCAN_ABUTMENT_CL::", "MODEL_ANA_CL::",
                                         "SCAN_ABUTMENT_CL::", "SEC_ABUTMENT_CL::"};

} // namespace implant_io_detail
} // namespace

using namespace implant_io_detail;

// ------------------------------------------------------------------ library and copies

void TImplant::SetLibrary(TImplantLibrary *library)
{
    g_ioLibrary = library;
}

TImplantLibrary *TImplant::Library()
{
    return g_ioLibrary;
}

QString TImplant::GetPartDecipheredPath(const TPartModelInfo &info)
{
    // The GUID comes from the project: only a plain name may name the copy.
    const QString guid = QString::fromLocal8Bit(info.GUID.c_str());
    if (guid.isEmpty() || IoPlainName(guid) != guid)
        return QString();
    return IoCopiesFolder() + guid;
}

QString TImplant::GetModelCopyPath(const std::string &fileName) const
{
    const int type = GetObjectType();
    QString plain;
    if (type == kImplantObject || type == kPinObject) {
        if (fileName.empty())
            return QString();
        plain = IoPlainName(QString::fromLocal8Bit(fileName.c_str()));
    } else {
        plain = IoPlainName(GetName());
    }
    if (plain.isEmpty())
        return QString();
    QString path = IoCopiesFolder() + plain;
    while (QFile::exists(path))
        path += QLatin1Char('N');
    return path;
}

void TImplant::GetStoredAxes(double origin[3], double normal[3], double viewUp[3]) const
{
    std::copy(m_modelVectors.begin(), m_modelVectors.begin() + 3, origin);
    std::copy(m_modelVectors.begin() + 3, m_modelVectors.begin() + 6, normal);
    std::copy(m_modelVectors.begin() + 6, m_modelVectors.end(), viewUp);
}

void TImplant::SetStoredAxes(const double origin[3], const double normal[3], const double viewUp[3])
{
    std::copy(origin, origin + 3, m_modelVectors.begin());
    std::copy(normal, normal + 3, m_modelVectors.begin() + 3);
    std::copy(viewUp, viewUp + 3, m_modelVectors.begin() + 6);
}

// ------------------------------------------------------------------ model and part records

void TImplant::SaveModelInfoToXML(CXml &document, const QString &group, const TImplantModelInfo &info)
{
    TObject3D::SaveHeaderToXml(document, group);
    IoWriteText(document, group, "IMPLANT_ORIGINAL_NAME", info.IMPLANT_ORIGINAL_NAME);
    IoWriteText(document, group, "MODEL_NAME", info.MODEL_NAME);
    IoWriteText(document, group, "MANUFACTURER_NAME", info.MANUFACTURER_NAME);
    IoWriteText(document, group, "FILE_NAME", info.FILE_NAME);
    IoWriteText(document, group, "NAME", info.NAME);
    IoWriteText(document, group, "SAME_MANUFACTURER_IMPLANTS", info.SAME_MANUFACTURER_IMPLANTS);
    IoWriteText(document, group, "GUID", info.GUID);
    document.SetInt(IoKey(group, "ORIENTATION").constData(), info.ORIENTATION);
    document.SetDouble(IoKey(group, "IMPLANT_CONECTOR_HEIGHT").constData(), info.IMPLANT_CONECTOR_HEIGHT);
    IoWriteText(document, group, "IMPLANT_SELLING_CODE", info.IMPLANT_SELLING_CODE);
    document.SetDouble(IoKey(group, "DIAMETER").constData(), info.DIAMETER);
    document.SetDouble(IoKey(group, "LENGTH").constData(), info.LENGTH);
    document.SetInt(IoKey(group, "COLOR").constData(), info.COLOR);
    if (!m_modelFilePath.isEmpty())
        document.SetFileData(group + QStringLiteral("STLFile"), m_modelFilePath);
}

void TImplant::LoadFromXML(CXml &document, const QString &group, TImplantModelInfo &info)
{
    implant_records::ReadModelFields(document, group, info);

    m_modelFilePath = GetModelCopyPath(info.FILE_NAME);
    const QString stlKey = group + QStringLiteral("STLFile");
    bool haveMesh = false;
    if (document.TagExists(stlKey)) {
        LogLine(QStringLiteral("TImplant::LoadFromXML TagExists(STLFile)"));
        haveMesh = true;
        // A name refused as a copy path cannot take the mesh either.
        if (m_modelFilePath.isEmpty() || document.GetFileData(stlKey, m_modelFilePath) != 0)
            ShowExceptionMessage(QStringLiteral("LoadImplantInfo GetFileData Error - can not read file: ") + group);
        else
            info.FILE_NAME = m_modelFilePath.toLocal8Bit().toStdString();
    } else if (!info.MANUFACTURER_NAME.empty() && g_ioLibrary) {
        const QString copy = g_ioLibrary->FindImplantModelCopy(QString::fromLocal8Bit(info.MANUFACTURER_NAME.c_str()),
                                                             QString::fromLocal8Bit(info.MODEL_NAME.c_str()),
                                                             QString::fromLocal8Bit(info.IMPLANT_ORIGINAL_NAME.c_str()));
        if (!copy.isEmpty()) {
            info.FILE_NAME = copy.toLocal8Bit().toStdString();
            m_modelFilePath = copy;
            haveMesh = true;
            LogLine(QStringLiteral("TImplant::LoadFromXML decryptImplantStlFile"));
        }
    }
    if (!haveMesh) {
        SetDeleted(1);
        IoCriticalBox(IoTr("STL data not found: ") + GetName() + QString::fromLocal8Bit(info.MANUFACTURER_NAME.c_str()) +
                    QLatin1Char(' ') + QString::fromLocal8Bit(info.MODEL_NAME.c_str()) + QLatin1Char(' ') +
                    QString::fromLocal8Bit(info.IMPLANT_ORIGINAL_NAME.c_str()) + QLatin1Char(' ') +
                    IoTr(" Please contact support."));
    }
}

void TImplant::SavePartInfoToXML(CXml &document, const QString &group, const TPartModelInfo &info)
{
    IoWriteText(document, group, "MANUFACTURER_NAME", info.MANUFACTURER_NAME);
    IoWriteText(document, group, "MODEL_NAME", info.MODEL_NAME);
    IoWriteText(document, group, "FILE_NAME", info.FILE_NAME);
    IoWriteText(document, group, "NAME", info.NAME);
    IoWriteText(document, group, "GUID", info.GUID);
    document.SetInt(IoKey(group, "COLOR").constData(), info.COLOR);
    document.SetDouble(IoKey(group, "ANGLE").constData(), info.ANGLE);
    document.SetDouble(IoKey(group, "CONNECTION_HEIGHT").constData(), info.CONNECTION_HEIGHT);
    IoWriteText(document, group, "ABUTMENT_SELLING_CODE", info.ABUTMENT_SELLING_CODE);
    document.SetDouble(IoKey(group, "ROTATION_Z").constData(), info.ROTATION_Z);
    const QString copy = GetPartDecipheredPath(info);
    if (!copy.isEmpty())
        document.SetFileData(group + QStringLiteral("STLFile"), copy);
}

void TImplant::LoadPartInfoFromXML(CXml &document, const QString &group, TPartModelInfo &info)
{
    implant_records::ReadPartFields(document, group, info);
    const QString stlKey = group + QStringLiteral("STLFile");
    if (document.TagExists(stlKey)) {
        const QString copy = GetPartDecipheredPath(info);
        if (copy.isEmpty()) {
            // A GUID that is no plain name: the mesh is not written anywhere.
            ShowExceptionMessage(QStringLiteral("LoadImplantInfo GetFileData Error - can not read file: ") + group);
            info.GUID.clear();
        } else {
            QDir().mkpath(IoCopiesFolder());
            document.GetFileData(stlKey, copy);
        }
    } else if (!info.MANUFACTURER_NAME.empty()) {
        QString copy;
        if (g_ioLibrary)
            copy = g_ioLibrary->FindAbutmentCopy(QString::fromLocal8Bit(info.MANUFACTURER_NAME.c_str()),
                                               QString::fromLocal8Bit(info.MODEL_NAME.c_str()),
                                               QString::fromLocal8Bit(info.NAME.c_str()));
        info.GUID = copy.isEmpty() ? std::string() : QFileInfo(copy).fileName().toLocal8Bit().toStdString();
    }
}

void TImplant::SavePartColorToXML(CXml &document, const QString &group, const QColor &color)
{
    document.SetInt(IoKey(group, "RED").constData(), color.red());
    document.SetInt(IoKey(group, "GREEN").constData(), color.green());
    document.SetInt(IoKey(group, "BLUE").constData(), color.blue());
    document.SetInt(IoKey(group, "ALPHA").constData(), color.alpha());
}

void TImplant::LoadPartColorFromXML(CXml &document, const QString &group, QColor &color)
{
    // A group short of a component keeps the colour as it was.
    int c[4];
    const char *keys[4] = {"RED", "GREEN", "BLUE", "ALPHA"};
    for (int i = 0; i < 4; ++i)
        if (document.GetInt(IoKey(group, keys[i]).constData(), c[i]) != 0)
            return;
    color = QColor(std::clamp(c[0], 0, 255), std::clamp(c[1], 0, 255), std::clamp(c[2], 0, 255),
                   std::clamp(c[3], 0, 255));
}

// ------------------------------------------------------------------ sleeve record

void TImplant::SaveSleeveInfo(CXml &document, const QString &prefix)
{
    implant_records::WriteSleeveRecord(document, prefix, m_sleeveInfo);
}

void TImplant::LoadSleeveInfo(CXml &document, const QString &prefix)
{
    TSleeveInfo sleeve;
    if (implant_records::ReadSleeveRecord(document, prefix, sleeve))
        SetSleeveInfo(sleeve, true);
}

// ------------------------------------------------------------------ object record

void TImplant::SaveToXml(CXml &document, const QString &prefix)
{
    TObject3D::SaveToXml(document, prefix);
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    double origin[3], normal[3], viewUp[3], third[3];
    model->GetPosition(origin);
    GetDirections(normal, viewUp, third);
    const double tangent[3] = {normal[1] * viewUp[2] - normal[2] * viewUp[1],
                               normal[2] * viewUp[0] - normal[0] * viewUp[2],
                               normal[0] * viewUp[1] - normal[1] * viewUp[0]};
    IoWriteTriple(document, prefix, "ORIGIN", origin);
    IoWriteTriple(document, prefix, "NORMAL", normal);
    IoWriteTriple(document, prefix, "TANGENT", tangent);
    IoWriteTriple(document, prefix, "VIEWUP", viewUp);
    WriteColor(document, prefix, m_ownColor);
    double storedOrigin[3], storedNormal[3], storedViewUp[3];
    GetStoredAxes(storedOrigin, storedNormal, storedViewUp);
    IoWriteTriple(document, prefix, "STORED_NORMAL", storedNormal);
    IoWriteTriple(document, prefix, "STORED_VIEWUP", storedViewUp);
    IoWriteTriple(document, prefix, "STORED_ORIGIN", storedOrigin);
    IoWriteMatrix(document, prefix, "REGISTRATION_MATRIX", m_registration);
    IoWriteMatrix(document, prefix, "REGISTRATION_MATRIX_INVERSE", m_registrationInverse);
    document.SetDouble(IoKey(prefix, "DIAMETER").constData(), m_implantInfo.DIAMETER);
    document.SetDouble(IoKey(prefix, "DIAMETER2").constData(), TPolyObjectVTK::ToMillimetres(2 * model->GetRadius(0)));
    document.SetDouble(IoKey(prefix, "HEIGHT").constData(), m_implantInfo.LENGTH);
    SaveModelInfoToXML(document, prefix + QStringLiteral("IMPLANT::"), m_implantInfo);
    const bool implant = GetObjectType() == kImplantObject;
    if (implant) {
        SavePartInfoToXML(document, prefix + QStringLiteral("ABUTMENT::"), m_abutmentInfo);
        SavePartInfoToXML(document, prefix + QStringLiteral("SECONDARY_ABUTMENT::"), m_secondaryAbutmentInfo);
        SavePartInfoToXML(document, prefix + QStringLiteral("SECONDARY_SCAN_ABUTMENT::"), m_secondaryScanAbutmentInfo);
        SavePartInfoToXML(document, prefix + QStringLiteral("MODELANALOG::"), m_modelAnalogInfo);
        SavePartInfoToXML(document, prefix + QStringLiteral("SCAN_ABUTMENT::"), m_scanAbutmentInfo);
    }
    document.SetDouble(IoKey(prefix, "ROTATION").constData(), GetRotationAngle());
    document.SetInt(IoKey(prefix, "IMPLANT_TYPE").constData(), m_implantKind);
    document.SetInt(IoKey(prefix, "CAD_TYPE").constData(), m_cadType);
    document.SetString(IoKey(prefix, "TOOTH_POSITION").constData(), m_toothPosition.toLocal8Bit().constData());
    if (implant) {
        SaveSleeveInfo(document, prefix + QStringLiteral("SLEEVE_INFO::"));
        if (!m_modelToolName.isEmpty())
            SaveImplantModel(document, prefix);
        document.SetDouble(IoKey(prefix, "DRILL_LENGTH").constData(), m_drillLength);
        document.SetDouble(IoKey(prefix, "DRILL_LENGTH_MM").constData(), GetDrillLengthMM());
        document.SetInt(IoKey(prefix, "sleeveManuallyChanged").constData(), m_sleeveManuallyChanged);
        document.SetInt(IoKey(prefix, "trackingType").constData(), m_trackingType);
        document.SetInt(IoKey(prefix, "SAME_MANUFACTURER_IMPLANTS_COUNT").constData(), int(m_sameManufacturer.size()));
        for (int i = 0; i < m_sameManufacturer.size(); ++i)
            document.SetString((prefix + QStringLiteral("SAME_MANUFACTURER_IMPLANTS_%1").arg(i)).toLocal8Bit().constData(),
                               m_sameManufacturer[i].toLocal8Bit().constData());
    } else if (!m_modelFilePath.isEmpty()) {
        if (!QFile::exists(m_modelFilePath))
            ShowExceptionMessage(QStringLiteral("Error saving Project. Can not read file: ") + m_modelFilePath);
        LogLine(QStringLiteral("Saving STL object:") + m_modelFilePath);
        int index = -1;
        if (TMainForm *form = ViewerMainForm())
            if (form->items3D())
                index = form->items3D()->GetIndexOf(this);
        QString stored = QString::fromLocal8Bit(m_implantInfo.IMPLANT_ORIGINAL_NAME.c_str()) + m_toothPosition +
                         GetName() + QString::number(index);
        for (QChar c : {QLatin1Char(' '), QLatin1Char(':'), QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('?')})
            stored.replace(c, QLatin1Char('_'));
        document.SetString(IoKey(prefix, "STLFileName").constData(), stored.toLocal8Bit().constData());
        document.SetFileData(prefix + QStringLiteral("STLFile"), m_modelFilePath);
        QString storedName;
        document.GetString(prefix + QStringLiteral("STLFile::FileName"), storedName);
        LogLine(QStringLiteral("Testing STL object saving:") + storedName);
        if (GetObjectType() == kWaxupToothObject) {
            double scale[3] = {1, 1, 1};
            GetModelScale(scale);
            document.SetDouble(IoKey(prefix, "SCALE_X").constData(), scale[0]);
            document.SetDouble(IoKey(prefix, "SCALE_Y").constData(), scale[1]);
            document.SetDouble(IoKey(prefix, "SCALE_Z").constData(), scale[2]);
        }
    }
    const struct {
        const QString *path;
        const char *name;
        const TImplantVTK *part;
    } meshes[4] = {{&m_secondaryScanAbutmentFile, "SecondaryScanAbutment", m_secondaryScanAbutment.get()},
                   {&m_modelAnalogFile, "ModelAnalog", m_modelAnalog.get()},
                   {&m_scanAbutmentFile, "ScanAbutment", m_scanAbutment.get()},
                   {&m_secondaryAbutmentFile, "SecondaryAbutment", m_secondaryAbutment.get()}};
    for (const auto &mesh : meshes) {
        if (mesh.path->isEmpty())
            continue;
        const QString base = prefix + QLatin1String(mesh.name);
        document.SetString(base + QStringLiteral("STLFileName"), QFileInfo(*mesh.path).completeBaseName());
        document.SetFileData(base + QStringLiteral("STLFile"), *mesh.path);
        if (mesh.part)
            document.SetInt(base + QStringLiteral("Visibility"), 1);
    }
    const QColor *colors[5] = {&m_abutmentColor, &m_secondaryScanAbutmentColor, &m_modelAnalogColor,
                               &m_scanAbutmentColor, &m_secondaryAbutmentColor};
    for (int i = 0; i < 5; ++i)
        SavePartColorToXML(document, prefix + QLatin1String(kIoPartColorGroups[i]), *colors[i]);
    SaveVolumeRecord(document, prefix);
}

void TImplant::LoadFromXml(CXml &document, const QString &prefix)
{
    LogLine(QStringLiteral("LoadFromXML START") + prefix);
    TObject3D::LoadFromXml(document, prefix);
    SetColor(m_color);
    double origin[3];
    if (!IoReadTriple(document, prefix, "ORIGIN", origin)) {
        ShowExceptionMessage(IoTr("Invalid object data in project file:") + prefix);
        // Nothing of the object can be shown: it stays out of the scene.
        SetDeleted(1);
        return;
    }
    // Missing directions keep the defaults: along z, referenced on x.
    double normal[3] = {0, 0, 1}, tangent[3] = {0, 1, 0}, viewUp[3] = {1, 0, 0};
    IoReadTriple(document, prefix, "NORMAL", normal);
    IoReadTriple(document, prefix, "TANGENT", tangent);
    IoReadTriple(document, prefix, "VIEWUP", viewUp);
    double storedOrigin[3], storedNormal[3], storedViewUp[3];
    GetStoredAxes(storedOrigin, storedNormal, storedViewUp);
    IoReadTriple(document, prefix, "STORED_NORMAL", storedNormal);
    IoReadTriple(document, prefix, "STORED_VIEWUP", storedViewUp);
    IoReadTriple(document, prefix, "STORED_ORIGIN", storedOrigin);
    SetStoredAxes(storedOrigin, storedNormal, storedViewUp);
    QColor *colors[5] = {&m_abutmentColor, &m_secondaryScanAbutmentColor, &m_modelAnalogColor, &m_scanAbutmentColor,
                         &m_secondaryAbutmentColor};
    for (int i = 0; i < 5; ++i)
        LoadPartColorFromXML(document, prefix + QLatin1String(kIoPartColorGroups[i]), *colors[i]);
    IoReadMatrix(document, prefix, "REGISTRATION_MATRIX", m_registration);
    IoReadMatrix(document, prefix, "REGISTRATION_MATRIX_INVERSE", m_registrationInverse);
    IoReadNumber(document, prefix, "DIAMETER", m_implantInfo.DIAMETER);
    IoReadNumber(document, prefix, "HEIGHT", m_implantInfo.LENGTH);
    IoReadNumber(document, prefix, "IMPLANT_CONNECTION_HEIGHT", m_implantInfo.IMPLANT_CONECTOR_HEIGHT);
    double rotation = 0;
    IoReadNumber(document, prefix, "ROTATION", rotation);
    IoReadNumber(document, prefix, "MODELANALOG_CONNECTION_HEIGHT", m_modelAnalogInfo.CONNECTION_HEIGHT);
    IoReadNumber(document, prefix, "SCANABUTMENT_CONNECTION_HEIGHT", m_scanAbutmentInfo.CONNECTION_HEIGHT);
    IoReadNumber(document, prefix, "IMPLANT_TYPE", m_implantKind);
    IoReadNumber(document, prefix, "CAD_TYPE", m_cadType);
    QString tooth;
    document.GetLocal8BitString(IoKey(prefix, "TOOTH_POSITION").constData(), tooth);
    m_toothPosition = tooth;
    QDir().mkpath(IoCopiesFolder());
    LoadFromXML(document, prefix + QStringLiteral("IMPLANT::"), m_implantInfo);
    const bool implant = GetObjectType() == kImplantObject;
    if (implant) {
        LoadPartInfoFromXML(document, prefix + QStringLiteral("ABUTMENT::"), m_abutmentInfo);
        LoadPartInfoFromXML(document, prefix + QStringLiteral("SECONDARY_ABUTMENT::"), m_secondaryAbutmentInfo);
        LoadPartInfoFromXML(document, prefix + QStringLiteral("SECONDARY_SCAN_ABUTMENT::"),
                            m_secondaryScanAbutmentInfo);
        LoadPartInfoFromXML(document, prefix + QStringLiteral("MODELANALOG::"), m_modelAnalogInfo);
        LoadPartInfoFromXML(document, prefix + QStringLiteral("SCAN_ABUTMENT::"), m_scanAbutmentInfo);
        SetAbutmentColor(IoUnpacked(m_abutmentInfo.COLOR));
        SetSecondaryAbutmentColor(IoUnpacked(m_secondaryAbutmentInfo.COLOR));
        SetSecondaryScanAbutmentColor(IoUnpacked(m_secondaryScanAbutmentInfo.COLOR));
        SetScanAbutmentColor(IoUnpacked(m_scanAbutmentInfo.COLOR));
        SetModelAnalogColor(IoUnpacked(m_modelAnalogInfo.COLOR));
    }
    IoReadNumber(document, prefix, "trackingType", m_trackingType);
    // The model record's load left the path of the mesh copy (its file name names it too);
    // a record without mesh has none, and never reads a path the project names.
    const int visible = m_visible;
    InitVtkHandle(origin, normal, viewUp);
    // A surface object (implant kind 1) carries no sleeve: the empty record it was saved
    // with would only raise the fallback sleeve's warning.
    if (implant && m_implantKind == 0) {
        LoadSleeveInfo(document, prefix + QStringLiteral("SLEEVE_INFO::"));
        if (LoadImplantModel(document, prefix)) {
            const auto &mm = m_toolMillimetres;
            SetModelToolParams(mm[0], mm[1], mm[2], mm[3], mm[4], mm[5], mm[6], mm[7], mm[8], m_toolCutRotation);
        }
        double drill = m_drillLength;
        IoReadNumber(document, prefix, "DRILL_LENGTH", drill);
        SetDrillLength(drill, true);
        IoReadNumber(document, prefix, "sleeveManuallyChanged", m_sleeveManuallyChanged);
    }
    if (rotation != 0)
        Rotate(rotation, 0);
    SetPosition(origin);
    SetStoredAxes(origin, storedNormal, storedViewUp);
    if (GetObjectType() == kWaxupToothObject) {
        double scale[3];
        double uniform;
        bool haveScale = false;
        if (document.GetDouble(IoKey(prefix, "SCALE").constData(), uniform) == 0 && std::isfinite(uniform)) {
            scale[0] = scale[1] = scale[2] = uniform;
            haveScale = true;
        } else {
            haveScale = document.GetDouble(IoKey(prefix, "SCALE_X").constData(), scale[0]) == 0 &&
                        document.GetDouble(IoKey(prefix, "SCALE_Y").constData(), scale[1]) == 0 &&
                        document.GetDouble(IoKey(prefix, "SCALE_Z").constData(), scale[2]) == 0 &&
                        std::isfinite(scale[0]) && std::isfinite(scale[1]) && std::isfinite(scale[2]);
        }
        if (haveScale)
            SetModelScale(scale);
    }
    if (document.TagExists(prefix + QStringLiteral("VOLUME_DATA")))
        LoadVolumeRecord(document, prefix);
    if (!visible)
        SetVisible(0);
    QStringList list;
    if (implant_records::ReadSameManufacturerList(document, prefix, list))
        m_sameManufacturer = list;
    ApplyTableColor();
    SetModified(0);
}

// ------------------------------------------------------------------ attached volume

namespace {
namespace implant_io_detail {

void IoWriteTransform(CXml &document, const QString &prefix, const char *key, vtkTransform *transform)
{
    vtkNew<vtkMatrix4x4> identity;
    if (transform)
        transform->Update();
    IoWriteMatrix(document, prefix, key, transform ? transform->GetMatrix() : identity.GetPointer());
}

// A raw block under the key, or false when the key holds none.
bool IoReadBlock(CXml &document, const QString &prefix, const char *key, QByteArray &out)
{
    const char *data = nullptr;
    int length = 0;
    if (document.GetData(IoKey(prefix, key).constData(), data, length) != 0 || !data || length < 0)
        return false;
    out = QByteArray(data, length);
    return true;
}

} // namespace implant_io_detail
} // namespace

void TImplant::SaveVolumeRecord(CXml &document, const QString &prefix)
{
    TImplantVTK *model = GetModel();
    if (!model || !model->GetEditableVolume().volume)
        return;
    const TPolyObjectVTK::EditableVolume &v = model->GetEditableVolume();
    LogLine(QStringLiteral("Saving VOLUME object:") + m_modelFilePath);
    SaveImageDataToXML(document, prefix + QStringLiteral("VOLUME_DATA::"), v.volume);
    document.SetDouble(IoKey(prefix, "offset1").constData(), v.offset1);
    document.SetDouble(IoKey(prefix, "offset2").constData(), v.offset2);
    document.SetDouble(IoKey(prefix, "capvalue").constData(), v.capValue);
    document.SetDouble(IoKey(prefix, "smoothing_distance").constData(), v.smoothingDistance);
    document.SetInt(IoKey(prefix, "smoothing_on").constData(), v.smoothingOn);
    document.SetInt(IoKey(prefix, "inverted_volume").constData(), v.invertedVolume);
    IoWriteTransform(document, prefix, "volume_transform", v.volumeTransform);
    IoWriteTransform(document, prefix, "volume_transform_to_3D", v.volumeToScene);
    auto block = [&](const char *key, const void *data, std::size_t bytes, const char *failure) {
        if (bytes > std::size_t(std::numeric_limits<int>::max()) ||
            document.SetData(IoKey(prefix, key).constData(), data, int(bytes)) != 0)
            ShowExceptionMessage(QLatin1String(failure));
    };
    if (!v.protectionMask.empty())
        block("offfset1_protection_mask", v.protectionMask.data(), v.protectionMask.size() * sizeof(double),
              "Error writing protection mask");
    if (!v.impressionShapes.empty())
        block("impression_shapes", v.impressionShapes.data(), v.impressionShapes.size() * sizeof(double),
              "Error writing impression shapes");
    if (!v.texts.isEmpty())
        block("texts", v.texts.constData(), std::size_t(v.texts.size()), "Error writing texts");
}

void TImplant::LoadVolumeRecord(CXml &document, const QString &prefix)
{
    TImplantVTK *model = GetModel();
    if (!model)
        return;
    auto image = vtkSmartPointer<vtkImageData>::New();
    // A refused image (bad dimensions, a block shorter than its voxels) attaches nothing.
    if (!LoadImageDataFromXML(document, prefix + QStringLiteral("VOLUME_DATA::"), image))
        return;
    TPolyObjectVTK::EditableVolume &v = model->GetEditableVolume();
    v.volume = image;
    IoReadNumber(document, prefix, "offset1", v.offset1);
    IoReadNumber(document, prefix, "offset2", v.offset2);
    IoReadNumber(document, prefix, "capvalue", v.capValue);
    IoReadNumber(document, prefix, "smoothing_distance", v.smoothingDistance);
    IoReadNumber(document, prefix, "smoothing_on", v.smoothingOn);
    IoReadNumber(document, prefix, "inverted_volume", v.invertedVolume);
    v.volumeTransform = vtkSmartPointer<vtkTransform>::New();
    v.volumeToScene = vtkSmartPointer<vtkTransform>::New();
    vtkNew<vtkMatrix4x4> matrix;
    IoReadMatrix(document, prefix, "volume_transform", matrix);
    v.volumeTransform->SetMatrix(matrix);
    matrix->Identity();
    IoReadMatrix(document, prefix, "volume_transform_to_3D", matrix);
    v.volumeToScene->SetMatrix(matrix);
    QByteArray bytes;
    // The mask holds one 8-byte value per voxel: a block of another size is not taken.
    if (IoReadBlock(document, prefix, "offfset1_protection_mask", bytes)) {
        const std::size_t voxels = std::size_t(image->GetNumberOfPoints());
        if (std::size_t(bytes.size()) == voxels * sizeof(double)) {
            v.protectionMask.resize(voxels);
            std::memcpy(v.protectionMask.data(), bytes.constData(), std::size_t(bytes.size()));
        } else {
            LogLine(QStringLiteral("Protection mask of %1 bytes ignored for %2 voxels").arg(bytes.size()).arg(voxels));
        }
    }
    if (IoReadBlock(document, prefix, "impression_shapes", bytes) && !bytes.isEmpty()) {
        v.impressionShapes.resize(std::size_t(bytes.size()) / sizeof(double));
        std::memcpy(v.impressionShapes.data(), bytes.constData(), v.impressionShapes.size() * sizeof(double));
    }
    if (IoReadBlock(document, prefix, "texts", bytes) && !bytes.isEmpty())
        v.texts = bytes;
}

// ------------------------------------------------------------------ summary record

void TImplant::SaveHeaderToXml(CXml &document, const QString &prefix)
{
    TObject3D::SaveHeaderToXml(document, prefix);
    const QString model = prefix + QStringLiteral("IMPLANT::");
    const TImplantModelInfo &m = m_implantInfo;
    IoWriteText(document, model, "IMPLANT_ORIGINAL_NAME", m.IMPLANT_ORIGINAL_NAME);
    IoWriteText(document, model, "MODEL_NAME", m.MODEL_NAME);
    IoWriteText(document, model, "MANUFACTURER_NAME", m.MANUFACTURER_NAME);
    IoWriteText(document, model, "FILE_NAME", m.FILE_NAME);
    IoWriteText(document, model, "NAME", m.NAME);
    IoWriteText(document, model, "SAME_MANUFACTURER_IMPLANTS", m.SAME_MANUFACTURER_IMPLANTS);
    IoWriteText(document, model, "GUID", m.GUID);
    document.SetDouble(IoKey(model, "IMPLANT_CONECTOR_HEIGHT").constData(), m.IMPLANT_CONECTOR_HEIGHT);
    IoWriteText(document, model, "IMPLANT_SELLING_CODE", m.IMPLANT_SELLING_CODE);
    document.SetDouble(IoKey(model, "DIAMETER").constData(), m.DIAMETER);
    document.SetDouble(IoKey(model, "LENGTH").constData(), m.LENGTH);
    document.SetInt(IoKey(model, "COLOR").constData(), m.COLOR);
    document.SetDouble(IoKey(model, "DRILL_LENGTH").constData(), m_drillLength);
    document.SetDouble(IoKey(model, "DRILL_LENGTH_MM").constData(), GetDrillLengthMM());
    auto part = [&](const QString &group, const TPartModelInfo &p) {
        IoWriteText(document, group, "MANUFACTURER_NAME", p.MANUFACTURER_NAME);
        IoWriteText(document, group, "MODEL_NAME", p.MODEL_NAME);
        IoWriteText(document, group, "FILE_NAME", p.FILE_NAME);
        IoWriteText(document, group, "NAME", p.NAME);
        IoWriteText(document, group, "GUID", p.GUID);
        document.SetInt(IoKey(group, "COLOR").constData(), p.COLOR);
        document.SetDouble(IoKey(group, "ANGLE").constData(), p.ANGLE);
        document.SetDouble(IoKey(group, "CONNECTION_HEIGHT").constData(), p.CONNECTION_HEIGHT);
        IoWriteText(document, group, "ABUTMENT_SELLING_CODE", p.ABUTMENT_SELLING_CODE);
        document.SetDouble(IoKey(group, "ROTATION_Z").constData(), p.ROTATION_Z);
    };
    part(prefix + QStringLiteral("ABUTMENT::"), m_abutmentInfo);
    if (!m_secondaryAbutmentInfo.GUID.empty())
        part(prefix + QStringLiteral("SECONDARY_ABUTMENT::"), m_secondaryAbutmentInfo);
    SaveSleeveInfo(document, prefix + QStringLiteral("SLEEVE_INFO::"));
}

void TImplant::LoadSTLInfo(CXml &document, const QString &prefix)
{
    double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, tangent[3] = {0, 1, 0}, viewUp[3] = {1, 0, 0};
    if (TImplantVTK *model = GetModel()) {
        model->GetPosition(origin);
        double third[3];
        GetDirections(normal, viewUp, third);
    }
    IoReadTriple(document, prefix, "ORIGIN", origin);
    IoReadTriple(document, prefix, "NORMAL", normal);
    IoReadTriple(document, prefix, "TANGENT", tangent);
    IoReadTriple(document, prefix, "VIEWUP", viewUp);
    // The summary embeds no mesh: the model comes from the library.
    LoadFromXML(document, prefix + QStringLiteral("IMPLANT::"), m_implantInfo);
    if (GetObjectType() == kImplantObject) {
        LoadPartInfoFromXML(document, prefix + QStringLiteral("ABUTMENT::"), m_abutmentInfo);
        TPin::SetName(QString::fromLatin1(m_implantInfo.NAME.c_str()));
        LoadSleeveInfo(document, prefix + QStringLiteral("SLEEVE_INFO::"));
        if (LoadImplantModel(document, prefix)) {
            const auto &mm = m_toolMillimetres;
            SetModelToolParams(6.2, 30, mm[2], mm[3], mm[4], mm[5], 2.2, 40, mm[8], m_toolCutRotation);
        }
    }
    InitVtkHandle(origin, normal, viewUp);
    SetAbutmentColor(IoUnpacked(m_abutmentInfo.COLOR));
    if (TImplantVTK *model = GetModel())
        model->SetAxes(normal, viewUp);
    SetPosition(origin);
    double storedOrigin[3], storedNormal[3], storedViewUp[3];
    GetStoredAxes(storedOrigin, storedNormal, storedViewUp);
    SetStoredAxes(origin, storedNormal, storedViewUp);
}
