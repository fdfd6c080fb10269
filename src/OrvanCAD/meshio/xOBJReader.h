// xOBJReader: Wavefront OBJ text into a vtkPolyData: vertices with optional colours
// (three integers, or three fractions times 255), texture coordinates grouped by material,
// normals, and point, line and face elements with absolute (1-based) and relative
// (negative) indices. Faces whose corners use texture coordinates or normals other than
// their vertices' are written with a point per corner.
//
// A parse error (a malformed line, an index 0 or outside its list) is reported through
// VTK's error reporting with the 1-based line number and leaves the output empty; the
// request still succeeds. No name or line has a fixed-size buffer.
//
// ParseBuffer reads OBJ text already in memory (the deciphered X3D container), so no
// plaintext is written to disk.
//
// Thread safety: one reader per thread.
#pragma once

#include <vtkAbstractPolyDataReader.h>

#include <QByteArray>

#include <string>

class xOBJReader : public vtkAbstractPolyDataReader
{
public:
    static xOBJReader *New();
    vtkTypeMacro(xOBJReader, vtkAbstractPolyDataReader);
    void PrintSelf(ostream &os, vtkIndent indent) override;

    // Parses text into output; false with the error text when the text is not a whole OBJ mesh.
    static bool ParseBuffer(const QByteArray &text, vtkPolyData *output, std::string &error);

protected:
    xOBJReader();
    ~xOBJReader() override = default;
    int RequestData(vtkInformation *, vtkInformationVector **, vtkInformationVector *) override;

private:
    xOBJReader(const xOBJReader &) = delete;
    void operator=(const xOBJReader &) = delete;
};
