#include "OrvanCAD/meshio/xOBJReader.h"

#include "OrvanCAD/meshio/xCNumericLocale.h"

#include <QFile>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <cstdlib>
#include <cerrno>
#include <vector>

vtkStandardNewMacro(xOBJReader);

namespace {
namespace obj_detail {

constexpr int kLineBuffer = 1024;

// Lines as a line buffer of 1024 bytes reads them: a longer line comes in pieces.
class Lines
{
public:
    explicit Lines(const QByteArray &text) : m_cursor(text.constData()), m_end(text.constData() + text.size()) {}
    bool Next(std::string &line)
    {
        if (m_cursor >= m_end)
            return false;
        const char *stop = m_cursor;
        while (stop < m_end && stop - m_cursor < kLineBuffer - 1 && *stop != '\n')
            ++stop;
        if (stop < m_end && *stop == '\n')
            ++stop; // the line feed belongs to the piece
        line.assign(m_cursor, stop);
        m_cursor = stop;
        return true;
    }

private:
    const char *m_cursor, *m_end;
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Splits off the command; args points after it.
std::string Command(const std::string &line, const char *&args)
{
    const char *p = line.c_str();
    while (*p && IsSpace(*p))
        ++p;
    const char *start = p;
    while (*p && !IsSpace(*p))
        ++p;
    std::string command(start, p);
    args = p;
    return command;
}

// The white-separated tokens of text.
std::vector<std::string> Tokens(const char *text)
{
    std::vector<std::string> tokens;
    const char *p = text;
    while (*p) {
        while (*p && IsSpace(*p) && *p != '\n')
            ++p;
        if (*p == '\n') {
            tokens.emplace_back("\n");
            ++p;
            continue;
        }
        const char *start = p;
        while (*p && !IsSpace(*p))
            ++p;
        if (p > start)
            tokens.emplace_back(start, p);
    }
    return tokens;
}

// One decimal integer as "%d" reads it (optional sign, digits), from p; false when there
// is none or it does not fit an int. p is left after it.
bool ReadInt(const char *&p, const char *end, int &value)
{
    const char *start = p;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char *digits = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    if (p == digits)
        return false;
    errno = 0;
    const long parsed = std::strtol(start, nullptr, 10);
    if (errno != 0 || parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Splits an index token of the form "v", "v/t", "v//n" or "v/t/n"; the whole token must
// match. slashes receives the form: 0, 1 ("v/t"), 2 ("v//n") or 3 ("v/t/n").
bool IndexToken(const std::string &token, int &v, int &t, int &n, int &form)
{
    const char *p = token.c_str(), *end = p + token.size();
    if (!ReadInt(p, end, v))
        return false;
    if (p == end) {
        form = 0;
        return true;
    }
    if (*p++ != '/')
        return false;
    if (p < end && *p == '/') {
        ++p;
        form = 2;
        return ReadInt(p, end, n) && p == end;
    }
    if (!ReadInt(p, end, t))
        return false;
    if (p == end) {
        form = 1;
        return true;
    }
    if (*p++ != '/')
        return false;
    form = 3;
    return ReadInt(p, end, n) && p == end;
}

struct Face {
    std::vector<int64_t> vertices, tcoords, normals;
};

struct State {
    std::vector<float> points;
    std::vector<unsigned char> colors;
    std::vector<std::string> materials;       // texture-coordinate arrays in creation order
    std::vector<std::vector<float>> tcoords;   // two values per coordinate, per array
    std::vector<float> normals;
    std::vector<std::vector<int64_t>> vertexCells, lineCells;
    std::vector<Face> faces;
    bool hasTCoords = false, hasNormals = false, tcoordsSameAsVertices = true, normalsSameAsVertices = true;
    std::string material;
};

std::string LineError(const char *what, int line)
{
    return std::string(what) + std::to_string(line);
}

bool FirstPass(const QByteArray &text, State &state, std::string &error)
{
    Lines lines(text);
    std::string line, next;
    int number = 0;
    std::string last;
    while (lines.Next(line)) {
        ++number;
        const char *args = nullptr;
        if (Command(line, args) != "usemtl")
            continue;
        const std::vector<std::string> tokens = Tokens(args);
        if (tokens.empty() || tokens[0] == "\n") {
            error = LineError("Error reading 'usemtl' at line ", number);
            return false;
        }
        last = tokens[0];
        if (!lines.Next(next)) {
            error = LineError("Error reading continuation line at line ", number);
            return false;
        }
        ++number;
        const char *nextArgs = nullptr;
        if (Command(next, nextArgs) == "vt" &&
            std::find(state.materials.begin(), state.materials.end(), last) == state.materials.end()) {
            state.materials.push_back(last);
            state.tcoords.emplace_back();
        }
    }
    if (state.materials.empty()) {
        state.materials.push_back("TCoords");
        state.tcoords.emplace_back();
        state.material = "TCoords";
    } else {
        state.material = last;
    }
    return true;
}

// Reads the indices of a "p", "l" or "f" element, following continuation lines.
bool ReadElement(const std::string &command, const char *args, Lines &lines, int &number, State &state, Face &face,
                 std::string &error)
{
    std::vector<std::string> tokens = Tokens(args);
    const int64_t vertexCount = static_cast<int64_t>(state.points.size() / 3);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string &token = tokens[i];
        if (token == "\n")
            continue;
        if (token == "\\" && (i + 1 == tokens.size() || tokens[i + 1] == "\n")) {
            std::string more;
            if (!lines.Next(more)) {
                error = LineError("Error reading continuation line at line ", number);
                return false;
            }
            ++number;
            const std::vector<std::string> rest = Tokens(more.c_str());
            tokens.insert(tokens.end(), rest.begin(), rest.end());
            continue;
        }
        int v = 0, t = 0, n = 0, form = -1;
        bool ok = IndexToken(token, v, t, n, form);
        if (command == "f") {
            if (ok && (form == 1 || form == 3))
                face.tcoords.push_back(int64_t(t) - 1);
            if (ok && (form == 2 || form == 3))
                face.normals.push_back(int64_t(n) - 1);
        } else if (command == "l") {
            ok = ok && form <= 1;
        } else {
            ok = ok && form == 0;
        }
        if (!ok) {
            error = LineError(("Error reading '" + command + "' at line ").c_str(), number);
            return false;
        }
        const int64_t index = v < 0 ? vertexCount + v : int64_t(v) - 1;
        if (v == 0 || index < 0) {
            error = LineError(("Error reading '" + command + "' at line ").c_str(), number);
            return false;
        }
        if (command == "f") {
            if (!face.tcoords.empty() && face.tcoords.back() != index && face.tcoords.size() == face.vertices.size() + 1)
                state.tcoordsSameAsVertices = false;
            if (!face.normals.empty() && face.normals.back() != index && face.normals.size() == face.vertices.size() + 1)
                state.normalsSameAsVertices = false;
        }
        face.vertices.push_back(index);
    }
    const std::size_t minimum = command == "p" ? 1 : command == "l" ? 2 : 3;
    const std::size_t corners = face.vertices.size();
    const bool countsMatch = command != "f" || ((face.tcoords.empty() || face.tcoords.size() == corners) &&
                                                (face.normals.empty() || face.normals.size() == corners));
    if (corners < minimum || !countsMatch) {
        error = "Error reading file near line " + std::to_string(number) + " while processing the '" + command +
                "' command";
        return false;
    }
    return true;
}

unsigned char ColorByte(float fraction)
{
    const float scaled = std::round(fraction * 255.0f);
    return static_cast<unsigned char>(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
}

bool SecondPass(const QByteArray &text, State &state, std::string &error)
{
    Lines lines(text);
    std::string line;
    int number = 0;
    while (lines.Next(line)) {
        ++number;
        const char *args = nullptr;
        const std::string command = Command(line, args);
        if (command == "v") {
            // Up to six numbers: three integers after the position are byte colours, three
            // other numbers colour fractions; fewer than three numbers is an error.
            float values[6];
            const char *ends[6];
            int count = 0;
            const char *p = args;
            while (count < 6) {
                char *stop = nullptr;
                values[count] = std::strtof(p, &stop);
                if (stop == p)
                    break;
                ends[count++] = p = stop;
            }
            if (count < 3) {
                error = LineError("Error reading 'v' at line ", number);
                return false;
            }
            const float x = values[0], y = values[1], z = values[2];
            if (count == 6) {
                bool bytes = *ends[5] == '\0' || IsSpace(*ends[5]);
                unsigned char rgb[3];
                for (int k = 0; k < 3 && bytes; ++k) {
                    char *stop = nullptr;
                    const unsigned long value = std::strtoul(ends[2 + k], &stop, 10);
                    bytes = stop == ends[3 + k];
                    rgb[k] = static_cast<unsigned char>(value & 0xff);
                }
                if (bytes)
                    state.colors.insert(state.colors.end(), {rgb[0], rgb[1], rgb[2]});
                else
                    state.colors.insert(state.colors.end(),
                                        {ColorByte(values[3]), ColorByte(values[4]), ColorByte(values[5])});
            }
            state.points.insert(state.points.end(), {x, y, z});
        } else if (command == "usemtl") {
            const std::vector<std::string> tokens = Tokens(args);
            if (tokens.empty() || tokens[0] == "\n") {
                error = LineError("Error reading 'usemtl' at line ", number);
                return false;
            }
            state.material = tokens[0];
        } else if (command == "vt") {
            float u, v;
            if (std::sscanf(args, "%f %f", &u, &v) != 2) {
                error = LineError("Error reading 'vt' at line ", number);
                return false;
            }
            for (std::size_t a = 0; a < state.materials.size(); ++a) {
                const bool own = state.materials[a] == state.material;
                state.tcoords[a].insert(state.tcoords[a].end(), {own ? u : -1.0f, own ? v : -1.0f});
            }
        } else if (command == "vn") {
            float x, y, z;
            if (std::sscanf(args, "%f %f %f", &x, &y, &z) != 3) {
                error = LineError("Error reading 'vn' at line ", number);
                return false;
            }
            state.normals.insert(state.normals.end(), {x, y, z});
            state.hasNormals = true;
        } else if (command == "p" || command == "l" || command == "f") {
            Face face;
            if (!ReadElement(command, args, lines, number, state, face, error))
                return false;
            if (command == "p")
                state.vertexCells.push_back(face.vertices);
            else if (command == "l")
                state.lineCells.push_back(face.vertices);
            else {
                state.hasTCoords |= !face.tcoords.empty();
                state.hasNormals |= !face.normals.empty();
                state.faces.push_back(std::move(face));
            }
        }
    }
    return true;
}

// Every index must name an entry of its list.
bool IndicesInRange(const State &state)
{
    const int64_t points = static_cast<int64_t>(state.points.size() / 3);
    const int64_t tcoords = static_cast<int64_t>(state.tcoords.front().size() / 2);
    const int64_t normals = static_cast<int64_t>(state.normals.size() / 3);
    auto within = [](const std::vector<int64_t> &ids, int64_t count) {
        return std::all_of(ids.begin(), ids.end(), [count](int64_t id) { return id >= 0 && id < count; });
    };
    for (const auto &cell : state.vertexCells)
        if (!within(cell, points))
            return false;
    for (const auto &cell : state.lineCells)
        if (!within(cell, points))
            return false;
    for (const Face &face : state.faces)
        if (!within(face.vertices, points) || !within(face.tcoords, tcoords) || !within(face.normals, normals))
            return false;
    return true;
}

vtkSmartPointer<vtkCellArray> Cells(const std::vector<std::vector<int64_t>> &cells)
{
    auto array = vtkSmartPointer<vtkCellArray>::New();
    std::vector<vtkIdType> ids;
    for (const auto &cell : cells) {
        ids.assign(cell.begin(), cell.end());
        array->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
    }
    return array;
}

vtkSmartPointer<vtkFloatArray> FloatArray(const char *name, int components, const std::vector<float> &values)
{
    auto array = vtkSmartPointer<vtkFloatArray>::New();
    array->SetName(name);
    array->SetNumberOfComponents(components);
    array->SetNumberOfTuples(static_cast<vtkIdType>(values.size() / static_cast<std::size_t>(components)));
    if (!values.empty())
        std::memcpy(array->GetPointer(0), values.data(), values.size() * sizeof(float));
    return array;
}

void BuildOutput(const State &state, vtkPolyData *output)
{
    const bool direct = (!state.hasTCoords || state.tcoordsSameAsVertices) &&
                        (!state.hasNormals || state.normalsSameAsVertices);
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToFloat();
    if (direct) {
        points->SetData(FloatArray(nullptr, 3, state.points));
        output->SetPoints(points);
        if (!state.vertexCells.empty())
            output->SetVerts(Cells(state.vertexCells));
        if (!state.lineCells.empty())
            output->SetLines(Cells(state.lineCells));
        std::vector<std::vector<int64_t>> polys;
        for (const Face &face : state.faces)
            polys.push_back(face.vertices);
        if (!polys.empty())
            output->SetPolys(Cells(polys));
        // Colours only when every vertex has one.
        if (!state.colors.empty() && state.colors.size() == state.points.size()) {
            auto colors = vtkSmartPointer<vtkUnsignedCharArray>::New();
            colors->SetName("Colors");
            colors->SetNumberOfComponents(3);
            colors->SetNumberOfTuples(static_cast<vtkIdType>(state.colors.size() / 3));
            std::memcpy(colors->GetPointer(0), state.colors.data(), state.colors.size());
            output->GetPointData()->SetScalars(colors);
        }
        if (state.hasTCoords && state.tcoords.front().size() / 2 == state.points.size() / 3) {
            for (std::size_t a = 0; a < state.materials.size(); ++a) {
                auto array = FloatArray(state.materials[a].c_str(), 2, state.tcoords[a]);
                if (a == 0)
                    output->GetPointData()->SetTCoords(array);
                else
                    output->GetPointData()->AddArray(array);
            }
        }
        if (state.hasNormals && state.normals.size() == state.points.size())
            output->GetPointData()->SetNormals(FloatArray("Normals", 3, state.normals));
    } else {
        std::vector<float> corners, normals;
        std::vector<std::vector<float>> tcoords(state.materials.size());
        std::vector<std::vector<int64_t>> polys;
        for (const Face &face : state.faces) {
            if ((state.hasTCoords && face.tcoords.size() != face.vertices.size()) ||
                (state.hasNormals && face.normals.size() != face.vertices.size()))
                continue;
            std::vector<int64_t> cell;
            for (std::size_t k = 0; k < face.vertices.size(); ++k) {
                const std::size_t v = static_cast<std::size_t>(face.vertices[k]);
                cell.push_back(static_cast<int64_t>(corners.size() / 3));
                corners.insert(corners.end(), state.points.begin() + 3 * v, state.points.begin() + 3 * v + 3);
                if (!face.tcoords.empty())
                    for (std::size_t a = 0; a < tcoords.size(); ++a) {
                        const std::size_t t = static_cast<std::size_t>(face.tcoords[k]);
                        tcoords[a].insert(tcoords[a].end(), state.tcoords[a].begin() + 2 * t,
                                          state.tcoords[a].begin() + 2 * t + 2);
                    }
                if (!face.normals.empty()) {
                    const std::size_t n = static_cast<std::size_t>(face.normals[k]);
                    normals.insert(normals.end(), state.normals.begin() + 3 * n, state.normals.begin() + 3 * n + 3);
                }
            }
            polys.push_back(std::move(cell));
        }
        points->SetData(FloatArray(nullptr, 3, corners));
        output->SetPoints(points);
        output->SetPolys(Cells(polys));
        if (state.hasTCoords)
            for (std::size_t a = 0; a < tcoords.size(); ++a) {
                auto array = FloatArray(state.materials[a].c_str(), 2, tcoords[a]);
                if (a == 0)
                    output->GetPointData()->SetTCoords(array);
                else
                    output->GetPointData()->AddArray(array);
            }
        if (state.hasNormals)
            output->GetPointData()->SetNormals(FloatArray("Normals", 3, normals));
    }
    output->Squeeze();
}

} // namespace obj_detail
} // namespace

xOBJReader::xOBJReader()
{
    SetNumberOfInputPorts(0);
}

void xOBJReader::PrintSelf(ostream &os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "File Name: " << (FileName ? FileName : "(none)") << "\n";
}

bool xOBJReader::ParseBuffer(const QByteArray &text, vtkPolyData *output, std::string &error)
{
    using namespace obj_detail;
    const xCNumericLocale numbers;
    State state;
    if (!FirstPass(text, state, error) || !SecondPass(text, state, error))
        return false;
    if (!IndicesInRange(state)) {
        error = "An index lies outside its list";
        return false;
    }
    if (output)
        BuildOutput(state, output);
    return true;
}

int xOBJReader::RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *outputVector)
{
    if (!FileName) {
        vtkErrorMacro(<< "A FileName must be specified.");
        return 0;
    }
    QFile file(QString::fromLocal8Bit(FileName));
    if (!file.open(QIODevice::ReadOnly)) {
        vtkErrorMacro(<< "File " << FileName << " not found");
        return 0;
    }
    vtkPolyData *output = vtkPolyData::GetData(outputVector->GetInformationObject(0));
    auto parsed = vtkSmartPointer<vtkPolyData>::New();
    std::string error;
    if (!ParseBuffer(file.readAll(), parsed, error)) {
        vtkErrorMacro(<< error);
        return 1; // a parse error leaves the output empty
    }
    output->ShallowCopy(parsed);
    return 1;
}
