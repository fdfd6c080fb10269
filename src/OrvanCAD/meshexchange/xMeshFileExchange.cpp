#include "OrvanCAD/meshexchange/xMeshFileExchange.h"

#include "OrvanCAD/core/xCADColors.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentNames.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xLambdaProgress.h"
#include "OrvanCAD/core/xVisualObject.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshexchange/xMeshBytes.h"
#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanCAD/meshio/xOBJReader.h"
#include "OrvanCAD/meshio/xOFFReader.h"
#include "OrvanCAD/meshio/xPLYReader.h"
#include "OrvanCAD/meshio/xX3DContainer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTexture.h>
#include <vtkTransform.h>
#include <vtkUnsignedCharArray.h>

#include <stdexcept>

namespace {
namespace exchange_detail {

using Mesh = vtkSmartPointer<vtkPolyData>;

bool HasFloatTextureCoordinates(vtkPolyData *mesh)
{
    return vtkFloatArray::SafeDownCast(mesh->GetPointData()->GetArray("TextureCoordinates2D")) != nullptr;
}

// An OBJ mesh's points, polygons and colours (no other attributes).
void TakeOBJMesh(vtkPolyData *parsed, vtkPolyData *mesh, bool &hasColors)
{
    CopyPolyData(parsed, mesh, false, false);
    CopyPointArray(parsed, mesh, "Colors");
    if (mesh->GetPointData()->GetArray("Colors"))
        hasColors = true;
}

void RenamePointArray(vtkPolyData *mesh, const char *from, const char *to, int type)
{
    vtkDataArray *array = mesh->GetPointData()->GetArray(from);
    if (array && array->GetDataType() == type)
        array->SetName(to);
}

// Reads one file by its suffix; the reason of a failure in error.
void ReadOneMeshFile(const QString &path, vtkPolyData *mesh, vtkImageData *texture, bool &hasColors,
                     QString &error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("stl")) {
        QByteArray data;
        if (!xFileUtils::ReadWholeFile(path, data))
            error = QObject::tr("cannot be read");
        else
            xFileUtils::LoadSTLFromStreamData(data, mesh);
    } else if (suffix == QLatin1String("off")) {
        const OFFReadResult result = ReadOFFFile(path);
        if (result.Mesh)
            CopyPolyData(result.Mesh, mesh, false, false);
    } else if (suffix == QLatin1String("obj")) {
        if (!ImportTexturedObj(path, mesh, texture)) {
            QByteArray text;
            auto parsed = Mesh::New();
            std::string reason;
            if (!xFileUtils::ReadWholeFile(path, text))
                error = QObject::tr("cannot be read");
            else if (!xOBJReader::ParseBuffer(text, parsed, reason))
                error = QString::fromStdString(reason);
            else
                TakeOBJMesh(parsed, mesh, hasColors);
        }
    } else if (suffix == QLatin1String("ply")) {
        QByteArray data;
        auto comments = vtkSmartPointer<vtkStringArray>::New();
        std::string reason;
        if (!xFileUtils::ReadWholeFile(path, data)) {
            error = QObject::tr("cannot be read");
            return;
        }
        if (!xPLYReader::ParseBuffer(data, mesh, comments, reason)) {
            error = QString::fromStdString(reason);
            return;
        }
        RenamePointArray(mesh, "TCoords", "TextureCoordinates2D", VTK_FLOAT);
        QString textureFile;
        for (vtkIdType c = 0; c < comments->GetNumberOfValues(); ++c) {
            const QString comment = QString::fromStdString(comments->GetValue(c));
            if (comment.startsWith(QLatin1String("TextureFile"))) {
                textureFile = comment.section(QLatin1Char(' '), 1);
                break;
            }
        }
        if (textureFile.isEmpty()) {
            if (mesh->GetPointData()->GetArray("RGB"))
                RenamePointArray(mesh, "RGB", "Colors", VTK_UNSIGNED_CHAR);
            else
                RenamePointArray(mesh, "RGBA", "Colors", VTK_UNSIGNED_CHAR);
        } else {
            LoadTexturePicture(TexturePathInFolder(QFileInfo(path).absolutePath(), textureFile), texture);
        }
    } else if (suffix == QLatin1String("x3d")) {
        // Deciphered and parsed in memory: the plaintext never reaches the disk.
        QByteArray data;
        if (!xFileUtils::ReadWholeFile(path, data)) {
            error = QObject::tr("cannot be read");
            return;
        }
        try {
            const QByteArray text = DecryptX3DBytes(data);
            auto parsed = Mesh::New();
            std::string reason;
            if (xOBJReader::ParseBuffer(text, parsed, reason))
                TakeOBJMesh(parsed, mesh, hasColors);
            else
                error = QString::fromStdString(reason);
        } catch (const std::exception &e) {
            error = QString::fromStdString(e.what());
        }
    } else {
        error = QObject::tr("unknown file type");
    }
}

void AddTypeColors(vtkPolyData *mesh, unsigned type)
{
    const xColorRGBA color = GetObjectTypeColor(static_cast<int>(type), 1.0f);
    const unsigned char rgb[3] = {static_cast<unsigned char>(ColorChannelToByteR(color)),
                                  static_cast<unsigned char>(ColorChannelToByteG(color)),
                                  static_cast<unsigned char>(ColorChannelToByteB(color))};
    auto colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
    colors->SetName("Colors");
    colors->SetNumberOfComponents(3);
    colors->SetNumberOfTuples(mesh->GetNumberOfPoints());
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        colors->SetTypedTuple(i, rgb);
    mesh->GetPointData()->AddArray(colors);
}

// Shows a report through the document's question function, else a message box.
void ShowReport(const QString &title, const QString &text)
{
    xDocument *document = xDocument::Instance();
    if (document && document->Services().AskQuestion)
        document->Services().AskQuestion(text, title, false, false);
    else
        QMessageBox::information(document ? document->GetMainWindow() : nullptr, title, text);
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace exchange_detail
} // namespace

using namespace exchange_detail;

QString MeshFormatExtension(int format)
{
    static const char *const kExtensions[] = {".stl", ".x3d", ".obj", ".ply", ".off"};
    return format >= 0 && format <= 4 ? QLatin1String(kExtensions[format]) : QString();
}

QString MeshFormatName(int format)
{
    return MeshFormatExtension(format).mid(1).toUpper();
}

QString TypeInitials(int type)
{
    const xNameTable &names = ObjectTypeNames();
    const auto entry = names.find(type);
    if (entry == names.end() || entry->second.isEmpty())
        return QStringLiteral("?");
    QString initials;
    static const QRegularExpression kSpaces(QStringLiteral("[\r\n\t ]+"));
    for (const QString &part : entry->second.split(kSpaces, Qt::SkipEmptyParts))
        initials += part.at(0);
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

bool IsNeverExportedType(int type)
{
    switch (type) {
    case 18: case 22: case 51: case 33: case 34: case 65: case 35: case 96: case 36: case 52: case 37: case 38:
    case 39: case 40: case 41: case 42: case 43: case 53: case 63: case 64: case 66: case 70: case 71: case 72:
    case 73: case 78: case 79: case 88: case 89: case 90: case 91: case 92: case 97: case 98: case 99: case 100:
    case 101: case 108:
        return true;
    default:
        return false;
    }
}

void ReadMeshFiles(const QStringList &paths, xMeshReadResult &result, vtkImageData *texture, unsigned type,
                   vtkPolyData *output)
{
    std::vector<Mesh> kept;
    for (const QString &path : paths) {
        if (result.Name.isEmpty())
            result.Name = QFileInfo(path).completeBaseName();
        auto mesh = Mesh::New();
        QString error;
        ReadOneMeshFile(path, mesh, texture, result.HasColors, error);
        if (xPolyData::HasPolys(mesh))
            kept.push_back(mesh);
        else
            result.Failures << QFileInfo(path).fileName() + QStringLiteral(": ") +
                                   (error.isEmpty() ? QObject::tr("no mesh in the file") : error);
    }
    if (result.HasColors)
        for (const Mesh &mesh : kept)
            if (!mesh->GetPointData()->GetArray("Colors"))
                AddTypeColors(mesh, type);
    if (kept.size() == 1 && HasFloatTextureCoordinates(kept[0])) {
        CopyPolyData(kept[0], output, false, true);
        return;
    }
    std::vector<vtkPolyData *> meshes;
    for (const Mesh &mesh : kept)
        meshes.push_back(mesh);
    MergeMeshes(meshes, output, "Colors");
}

std::shared_ptr<xMeshLabel> ImportMeshFromFiles(unsigned type)
{
    xDocument *document = xDocument::Instance();
    if (!document)
        return nullptr;
    const QStringList paths =
        QFileDialog::getOpenFileNames(document->GetMainWindow(), QObject::tr("Open Mesh"), QString(),
                                      QObject::tr("Mesh Files") + QStringLiteral(" (*.stl *.obj *.off *.ply *.x3d)"));
    if (paths.isEmpty())
        return nullptr;
    auto output = Mesh::New();
    auto texture = vtkSmartPointer<vtkImageData>::New();
    xMeshReadResult result;
    xLambdaProgress::RunWithProgress([&] { ReadMeshFiles(paths, result, texture, type, output); },
                                     QObject::tr("Import From File"), nullptr);
    if (!result.Failures.isEmpty())
        ShowReport(QObject::tr("Import From File"),
                   QObject::tr("These files gave no mesh:") + QStringLiteral("\n") + result.Failures.join('\n'));
    if (!xPolyData::HasPolys(output))
        return nullptr;
    auto label = std::make_shared<xMeshLabel>(result.Name, static_cast<int>(type), document->NewObjectId());
    CopyPolyData(output, label->GetMesh(), false, false);
    CopyPointArray(output, label->GetMesh(), "Colors");
    if (HasFloatTextureCoordinates(output)) {
        CopyPointArray(output, label->GetMesh(), "TextureCoordinates2D");
        label->GetMesh()->GetPointData()->SetActiveTCoords("TextureCoordinates2D");
        if (texture->GetNumberOfPoints() > 0 && label->GetActor()) {
            auto picture = vtkSmartPointer<vtkTexture>::New();
            picture->SetInputData(texture);
            label->GetActor()->SetTexture(picture);
        }
    }
    return label;
}

QString SeveralObjectsPath(const QString &chosenPath, const xVisualObject &object, int format)
{
    QString stem = chosenPath;
    const QFileInfo info(chosenPath);
    if (!info.suffix().isEmpty())
        stem.chop(info.suffix().size() + 1);
    QString name = object.GetName();
    xFileUtils::SanitizeFileName(name);
    return stem + QLatin1Char('_') + TypeInitials(object.GetType()) + QLatin1Char('_') + name +
           MeshFormatExtension(format);
}

void WriteObjectMeshFile(xVisualObject *object, bool keepOriginalPosition, bool rotate, int format, bool several,
                         const QString &chosenPath, QString &written, QString &error)
{
    auto mesh = Mesh::New();
    object->GetTransformedMesh(mesh);
    if (!xPolyData::HasPolys(mesh))
        return;
    if (keepOriginalPosition) {
        vtkTransform *back = object->GetExportTransform() ? object->GetExportTransform() : object->GetInverseTransform();
        if (back)
            TransformMesh(mesh, back, false);
    }
    if (rotate && object->IsMaxilla()) {
        double bounds[6];
        mesh->GetBounds(bounds);
        const double centre[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};
        auto turn = vtkSmartPointer<vtkTransform>::New();
        turn->PostMultiply();
        turn->Translate(-centre[0], -centre[1], -centre[2]);
        turn->RotateWXYZ(180, 1, 0, 0);
        turn->Translate(centre);
        TransformMesh(mesh, turn, false);
    }
    QByteArray bytes;
    bool made = false;
    try {
        made = format == IO_STL ? xFileUtils::SaveBinarySTLToStreamData(bytes, mesh)
                                : ExportMeshToBytes(bytes, mesh, format);
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
        return;
    }
    if (!made) {
        error = QObject::tr("the mesh could not be written in this format");
        return;
    }
    const QString path = several ? SeveralObjectsPath(chosenPath, *object, format) : chosenPath;
    if (WriteFileAtomically(path, bytes, error))
        written = path;
}

void ExportObjectsToFile(const std::vector<xVisualObject *> &objects, bool rotate, int format)
{
    xDocument *document = xDocument::Instance();
    if (objects.empty() || !document || MeshFormatExtension(format).isEmpty())
        return;
    const QString extension = MeshFormatExtension(format), formatName = MeshFormatName(format);
    const QString initials = TypeInitials(objects.front()->GetType());
    bool keepOriginal = false;
    if (document->Services().AskQuestion)
        keepOriginal = document->Services().AskQuestion(QObject::tr("Do you want to keep original data position?"),
                                                        formatName + QLatin1Char(' ') + QObject::tr("Export"), true,
                                                        true) == QMessageBox::Yes;
    QString name = objects.front()->GetName();
    xFileUtils::SanitizeFileName(name);
    const QString proposed = QDir::currentPath() + QLatin1Char('/') + initials + QLatin1Char('_') + name + extension;
    const QString chosen = QFileDialog::getSaveFileName(
        document->GetMainWindow(), QObject::tr("Select File"), proposed,
        formatName + QLatin1Char(' ') + QObject::tr("File") + QStringLiteral(" (*") + extension + QLatin1Char(')'));
    if (chosen.isEmpty())
        return;
    const bool several = objects.size() >= 2;
    QStringList written, failed;
    for (xVisualObject *object : objects) {
        if (!xDocument::Instance() || !object || IsNeverExportedType(object->GetType()))
            continue;
        QString path, error;
        xLambdaProgress::RunWithProgress(
            [&] { WriteObjectMeshFile(object, keepOriginal, rotate, format, several, chosen, path, error); },
            QObject::tr("Export To File"), nullptr);
        if (!path.isEmpty())
            written << path;
        else if (!error.isEmpty())
            failed << object->GetName() + QStringLiteral(": ") + error;
    }
    QString report;
    if (!written.isEmpty())
        report += QObject::tr("Written:") + QLatin1Char('\n') + written.join('\n');
    if (!failed.isEmpty())
        report += (report.isEmpty() ? QString() : QStringLiteral("\n\n")) + QObject::tr("Not written:") +
                  QLatin1Char('\n') + failed.join('\n');
    if (!report.isEmpty())
        ShowReport(formatName + QLatin1Char(' ') + QObject::tr("Export"), report);
}

QString ExportObjectToFile(const QString &path, xVisualObject *object, bool several, bool rotate,
                           bool keepOriginalPosition, int format)
{
    if (!xDocument::Instance() || !object || IsNeverExportedType(object->GetType()))
        return QString();
    QString written, error;
    xLambdaProgress::RunWithProgress(
        [&] { WriteObjectMeshFile(object, keepOriginalPosition, rotate, format, several, path, written, error); },
        QObject::tr("Export To File"), nullptr);
    return written;
}

void InstallMeshFileExchange()
{
    xDocumentState::ExportVisualObjectsToFile() = [](const std::vector<std::shared_ptr<xVisualObject>> &objects,
                                                     int rotate, int format) {
        std::vector<xVisualObject *> list;
        for (const auto &object : objects)
            list.push_back(object.get());
        ExportObjectsToFile(list, rotate != 0, format);
    };
}
