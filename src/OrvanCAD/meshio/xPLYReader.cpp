#include "OrvanCAD/meshio/xPLYReader.h"

#include "OrvanCAD/meshio/xFileUtils.h"
#include "OrvanCAD/meshio/xPLYStructure.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPLY.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>

vtkStandardNewMacro(xPLYReader);

namespace {
namespace ply_reader_detail {

struct Vertex {
    float Position[3];
    float TexCoord[2];
    float Normal[3];
    unsigned char Color[4];
};

struct Face {
    unsigned char Intensity;
    unsigned char Color[3];
    unsigned char CornerCount;
    int *Corners;
};

PlyProperty Scalar(const char *name, int type, std::size_t offset)
{
    return PlyProperty{name, type, type, static_cast<int>(offset), PLY_SCALAR, 0, 0, 0};
}

// vtkPLY's line reader keeps its line in static buffers: one file at a time.
std::mutex &PLYMutex()
{
    static std::mutex mutex;
    return mutex;
}

// vtkPLY's element names and file, released on every path.
class OpenPLY
{
public:
    explicit OpenPLY(const std::string &text) { File = vtkPLY::ply_open_for_reading_from_string(text, &Count, &Names); }
    ~OpenPLY()
    {
        if (File)
            vtkPLY::ply_close(File);
        for (int i = 0; Names && i < Count; ++i)
            std::free(Names[i]);
        std::free(Names);
    }
    OpenPLY(const OpenPLY &) = delete;
    OpenPLY &operator=(const OpenPLY &) = delete;
    PlyFile *File = nullptr;
    int Count = 0;
    char **Names = nullptr;
};

// The first texture-coordinate pair of the vertex element, or null.
const char *const *TexturePair(const PLYElementLayout &vertex)
{
    static const char *const kPairs[3][2] = {{"u", "v"}, {"s", "t"}, {"texture_u", "texture_v"}};
    for (const auto &pair : kPairs)
        if (vertex.HasScalar(pair[0]) && vertex.HasScalar(pair[1]))
            return pair;
    return nullptr;
}

vtkSmartPointer<vtkUnsignedCharArray> ByteArray(const char *name, int components)
{
    auto array = vtkSmartPointer<vtkUnsignedCharArray>::New();
    array->SetName(name);
    array->SetNumberOfComponents(components);
    return array;
}

vtkSmartPointer<vtkFloatArray> FloatArray(const char *name, int components)
{
    auto array = vtkSmartPointer<vtkFloatArray>::New();
    array->SetName(name);
    array->SetNumberOfComponents(components);
    return array;
}

} // namespace ply_reader_detail
} // namespace

xPLYReader::xPLYReader()
{
    SetNumberOfInputPorts(0);
}

void xPLYReader::PrintSelf(ostream &os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "File Name: " << (GetFileName() ? GetFileName() : "(none)") << "\n";
}

bool xPLYReader::ParseBuffer(const QByteArray &data, vtkPolyData *output, vtkStringArray *comments, std::string &error)
{
    using namespace ply_reader_detail;
    PLYLayout layout;
    if (!CheckPLYStructure(data, layout, error)) {
        error = "Damaged PLY file: " + error;
        return false;
    }
    const PLYElementLayout *vertexLayout = layout.Find("vertex");
    const PLYElementLayout *faceLayout = layout.Find("face");
    if (!vertexLayout || !vertexLayout->HasScalar("x") || !vertexLayout->HasScalar("y") ||
        !vertexLayout->HasScalar("z") || !faceLayout || !faceLayout->HasList("vertex_indices")) {
        error = "Cannot read geometry";
        return false;
    }

    // Optional arrays, decided from the header.
    const bool faceIntensity = faceLayout->HasScalar("intensity");
    const bool faceColors =
        faceLayout->HasScalar("red") && faceLayout->HasScalar("green") && faceLayout->HasScalar("blue");
    const bool vertexColors =
        vertexLayout->HasScalar("red") && vertexLayout->HasScalar("green") && vertexLayout->HasScalar("blue");
    const bool vertexAlpha = vertexColors && vertexLayout->HasScalar("alpha");
    const bool vertexNormals =
        vertexLayout->HasScalar("nx") && vertexLayout->HasScalar("ny") && vertexLayout->HasScalar("nz");
    const char *const *texturePair = TexturePair(*vertexLayout);

    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    auto intensity = ByteArray("intensity", 1);
    auto cellColors = ByteArray("RGB", 3);
    auto pointColors = ByteArray(vertexAlpha ? "RGBA" : "RGB", vertexAlpha ? 4 : 3);
    auto normals = FloatArray("Normals", 3);
    auto texCoords = FloatArray("TCoords", 2);
    if (faceIntensity) {
        mesh->GetCellData()->AddArray(intensity);
        mesh->GetCellData()->SetActiveScalars("intensity");
    }
    if (faceColors) {
        mesh->GetCellData()->AddArray(cellColors);
        mesh->GetCellData()->SetActiveScalars("RGB");
    }
    if (vertexColors)
        mesh->GetPointData()->SetScalars(pointColors);
    if (vertexNormals)
        mesh->GetPointData()->SetNormals(normals);
    if (texturePair)
        mesh->GetPointData()->SetTCoords(texCoords);

    // vtkPLY reads an ASCII file's last line only when a line feed ends it.
    std::string text(data.constData(), static_cast<std::size_t>(data.size()));
    if (layout.Format == PLY_ASCII && (text.empty() || text.back() != '\n'))
        text.push_back('\n');

    std::lock_guard<std::mutex> lock(PLYMutex());
    OpenPLY ply(text);
    if (!ply.File) {
        error = "Could not open PLY file";
        return false;
    }
    int commentCount = 0;
    char **commentLines = vtkPLY::ply_get_comments(ply.File, &commentCount);
    const int64_t vertexCount = vertexLayout->Count;
    for (int e = 0; e < ply.Count; ++e) {
        int count = 0, properties = 0;
        vtkPLY::ply_get_element_description(ply.File, ply.Names[e], &count, &properties);
        const std::string name = ply.Names[e];
        if (name == "vertex") {
            std::vector<PlyProperty> wanted = {Scalar("x", PLY_FLOAT, offsetof(Vertex, Position)),
                                               Scalar("y", PLY_FLOAT, offsetof(Vertex, Position) + 4),
                                               Scalar("z", PLY_FLOAT, offsetof(Vertex, Position) + 8)};
            if (texturePair) {
                wanted.push_back(Scalar(texturePair[0], PLY_FLOAT, offsetof(Vertex, TexCoord)));
                wanted.push_back(Scalar(texturePair[1], PLY_FLOAT, offsetof(Vertex, TexCoord) + 4));
            }
            if (vertexNormals) {
                wanted.push_back(Scalar("nx", PLY_FLOAT, offsetof(Vertex, Normal)));
                wanted.push_back(Scalar("ny", PLY_FLOAT, offsetof(Vertex, Normal) + 4));
                wanted.push_back(Scalar("nz", PLY_FLOAT, offsetof(Vertex, Normal) + 8));
            }
            if (vertexColors) {
                wanted.push_back(Scalar("red", PLY_UCHAR, offsetof(Vertex, Color)));
                wanted.push_back(Scalar("green", PLY_UCHAR, offsetof(Vertex, Color) + 1));
                wanted.push_back(Scalar("blue", PLY_UCHAR, offsetof(Vertex, Color) + 2));
                if (vertexAlpha)
                    wanted.push_back(Scalar("alpha", PLY_UCHAR, offsetof(Vertex, Color) + 3));
            }
            for (PlyProperty &property : wanted)
                vtkPLY::ply_get_property(ply.File, ply.Names[e], &property);
            auto points = vtkSmartPointer<vtkPoints>::New();
            points->SetDataTypeToFloat();
            points->SetNumberOfPoints(count);
            for (auto *array : {static_cast<vtkDataArray *>(pointColors), static_cast<vtkDataArray *>(normals),
                                static_cast<vtkDataArray *>(texCoords)})
                array->SetNumberOfTuples(count);
            float *xyz = static_cast<vtkFloatArray *>(points->GetData())->GetPointer(0);
            for (int i = 0; i < count; ++i) {
                Vertex vertex{};
                vtkPLY::ply_get_element(ply.File, &vertex);
                std::copy(vertex.Position, vertex.Position + 3, xyz + 3 * static_cast<std::size_t>(i));
                if (texturePair)
                    texCoords->SetTypedTuple(i, vertex.TexCoord);
                if (vertexNormals)
                    normals->SetTypedTuple(i, vertex.Normal);
                if (vertexColors)
                    pointColors->SetTypedTuple(i, vertex.Color);
            }
            mesh->SetPoints(points);
        } else if (name == "face") {
            PlyProperty corners{"vertex_indices", PLY_INT,   PLY_INT, static_cast<int>(offsetof(Face, Corners)),
                                PLY_LIST,         PLY_UCHAR, PLY_UCHAR, static_cast<int>(offsetof(Face, CornerCount))};
            std::vector<PlyProperty> wanted = {corners};
            if (faceIntensity)
                wanted.push_back(Scalar("intensity", PLY_UCHAR, offsetof(Face, Intensity)));
            if (faceColors) {
                wanted.push_back(Scalar("red", PLY_UCHAR, offsetof(Face, Color)));
                wanted.push_back(Scalar("green", PLY_UCHAR, offsetof(Face, Color) + 1));
                wanted.push_back(Scalar("blue", PLY_UCHAR, offsetof(Face, Color) + 2));
            }
            for (PlyProperty &property : wanted)
                vtkPLY::ply_get_property(ply.File, ply.Names[e], &property);
            auto polys = vtkSmartPointer<vtkCellArray>::New();
            polys->AllocateEstimate(count, 4);
            if (faceIntensity)
                intensity->SetNumberOfTuples(count);
            if (faceColors)
                cellColors->SetNumberOfTuples(count);
            bool inside = true;
            std::vector<vtkIdType> ids;
            for (int i = 0; i < count; ++i) {
                Face face{};
                vtkPLY::ply_get_element(ply.File, &face);
                ids.assign(face.Corners, face.Corners + (face.Corners ? face.CornerCount : 0));
                std::free(face.Corners);
                for (vtkIdType id : ids)
                    inside = inside && id >= 0 && id < vertexCount;
                polys->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
                if (faceIntensity)
                    intensity->SetValue(i, face.Intensity);
                if (faceColors)
                    cellColors->SetTypedTuple(i, face.Color);
            }
            if (!inside) {
                error = "Damaged PLY file: face index outside the vertices";
                return false;
            }
            mesh->SetPolys(polys);
        } else {
            // Read through, so that the elements after it start where they should.
            vtkPLY::ply_get_element_setup(ply.File, ply.Names[e], 0, nullptr);
            Vertex ignored{};
            for (int i = 0; i < count; ++i)
                vtkPLY::ply_get_element(ply.File, &ignored);
        }
    }
    if (comments) {
        comments->Reset();
        comments->SetNumberOfValues(0);
        for (int c = 0; c < commentCount; ++c)
            comments->InsertNextValue(commentLines[c]);
    }
    output->ShallowCopy(mesh);
    return true;
}

int xPLYReader::RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *outputVector)
{
    vtkPolyData *output = vtkPolyData::GetData(outputVector);
    if (!GetFileName()) {
        vtkErrorMacro(<< "A File Name must be specified.");
        return 0;
    }
    QByteArray data;
    if (!xFileUtils::ReadWholeFile(QString::fromLocal8Bit(GetFileName()), data)) {
        vtkWarningMacro(<< "Could not open PLY file");
        return 0;
    }
    std::string error;
    if (!ParseBuffer(data, output, m_comments, error)) {
        vtkErrorMacro(<< error);
        return 0;
    }
    return 1;
}
