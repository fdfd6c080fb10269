// xPLYReader: PLY polygon files (ASCII and both binary byte orders) into a vtkPolyData:
// points from vertex "x", "y", "z"; point texture coordinates "TCoords" from "u"/"v", else
// "s"/"t", else "texture_u"/"texture_v"; point normals "Normals" from "nx", "ny", "nz";
// point colours "RGBA" (with "alpha") or "RGB"; polygons from the face list
// "vertex_indices" (at most 255 corners); face "intensity" and face colours "RGB" as cell
// arrays, the colours being the active cell scalars. The file's comment lines are kept in
// file order (the mesh import looks there for "TextureFile <name>").
//
// The records are parsed by VTK's vtkPLY routines. Before they see the file, its header
// and body are checked against each other: known keywords and types only, every count
// within the bytes or lines there, list lengths that the data hold. Face indices outside
// the vertices are refused too. A file that fails any check gives no output and the
// request returns 0 (VTK error "Cannot read geometry" for a file without vertices and
// faces, "Damaged PLY file" for the rest).
//
// Thread safety: one reader per thread.
#pragma once

#include <vtkAbstractPolyDataReader.h>
#include <vtkNew.h>
#include <vtkStringArray.h>

#include <QByteArray>

#include <string>

class xPLYReader : public vtkAbstractPolyDataReader
{
public:
    static xPLYReader *New();
    vtkTypeMacro(xPLYReader, vtkAbstractPolyDataReader);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    // The comment lines of the last file read, without the keyword.
    vtkStringArray *GetComments() { return m_comments; }

    // Parses PLY file bytes into output and comments; false with the error text when the
    // bytes are not a whole PLY mesh (output then untouched).
    static bool ParseBuffer(const QByteArray &data, vtkPolyData *output, vtkStringArray *comments, std::string &error);

protected:
    xPLYReader();
    ~xPLYReader() override = default;
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

private:
    xPLYReader(const xPLYReader &) = delete;
    void operator=(const xPLYReader &) = delete;

    vtkNew<vtkStringArray> m_comments;
};
