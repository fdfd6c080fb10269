// The save and load contexts of a CAD project: one XML file and one binary data file per
// CAD type in the project folder ("<name>_<CAD type name>.xml" and ".bin"). Objects write
// large data as length-prefixed blobs through the save context and keep their offsets.
//
// The two files are one pair and are replaced together. A save writes both to temporaries
// beside them ("<file>.saving"), then marks the pair complete ("<xml file>.commit") and
// renames both over the old pair. Opening or saving a project first finishes a replace
// that a killed process left half done (marker present: the renames are completed) or
// rolls it back (no marker: the temporaries are removed), so the pair on disk is always
// one save's.
//
// Every size, count and offset read from the files is checked against the bytes that are
// there before anything is allocated; a reader that finds damage records why, naming the
// file, through xLoadProject::Fail.
//
// Thread safety: one thread at a time.
#pragma once

#include <QByteArray>
#include <QString>

#include <vtkSmartPointer.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class vtkDataArray;
class vtkImageData;
class vtkPoints;
class vtkPolyData;
class vtkTransform;

class xSaveProject
{
public:
    xSaveProject(QString folder, QString name, int cadType);
    // False when folder or name is empty or the folder cannot be created.
    bool Open();
    // Appends a blob; returns its offset in the binary data. Each blob is stored as a
    // 64-bit little-endian byte count and its bytes, so the offset grows by 8 + size.
    qint64 AddBlob(const QByteArray &data);
    // Appends a points block: the 64-bit point count, then 3 floats per point (the count
    // stands where a blob has its byte count); the offset grows by 8 + 12 * count.
    qint64 WritePoints(vtkPoints *points);
    // Appends a mesh block (see xMeshBlock.h). The mesh's arrays are encoded when the data
    // are written, straight to the file: the mesh must keep its counts until then.
    qint64 WritePolyData(vtkPolyData *mesh);
    // Appends a block of count 32-bit ints.
    qint64 WriteIntArray(const int *values, std::size_t count);
    qint64 WriteDoubleArray(const double *values, std::size_t count);
    // Appends a data array or the scalars and geometry of an image as a blob (see
    // xDataBlobs.h); -1 when it is too large for the project data.
    qint64 WriteDataArray(vtkDataArray *array);
    qint64 WriteDataSet(vtkImageData *image);
    // Same as Open (the project folder exists afterwards).
    bool Prepare() { return Open(); }
    bool StoreDocument(const QByteArray &xml) { return StoreXml(xml); }
    // Optional transform applied to exported coordinates (points, axes).
    void SetTransform(vtkTransform *transform);
    vtkTransform *GetTransform() const;
    // The binary data as it will be written by Complete.
    QByteArray GetBinaryData() const;
    qint64 GetDataSize() const { return m_size; }
    // Takes the XML text of the project; it is written by Complete.
    bool StoreXml(const QByteArray &xml);
    // Writes the XML and every collected blob, in order, as the new file pair and replaces
    // the old pair with it. False, leaving the old pair as it was, when no XML was stored
    // or a file cannot be written; GetError tells why.
    bool Complete();
    QString GetError() const { return m_error; }
    QString XmlPath() const;
    QString DataPath() const;

private:
    QString m_folder, m_name;
    int m_cadType;
    struct Block {
        QByteArray bytes;
        vtkSmartPointer<vtkPolyData> mesh; // a mesh block, encoded when written
        int64_t points = 0, triangles = 0;
        int64_t head = -1; // the 8 bytes before the block: its byte count when negative
    };
    qint64 AddBlock(int64_t head, const QByteArray &bytes);
    // Hands every block, with its length prefix, to sink in order.
    bool WriteBlocks(const std::function<bool(const char *, int64_t)> &sink) const;

    std::vector<Block> m_blocks;
    qint64 m_size = 0;
    vtkSmartPointer<vtkTransform> m_transform;
    QByteArray m_xml;
    bool m_xmlStored = false;
    QString m_error;
};

class xLoadProject
{
public:
    xLoadProject(QString folder, QString name, int cadType);
    ~xLoadProject();
    xLoadProject(const xLoadProject &) = delete;
    xLoadProject &operator=(const xLoadProject &) = delete;
    // Finishes or rolls back an interrupted save, then reads the XML file and the binary
    // data file (which may be absent when the project has no blocks).
    bool Open();
    const QByteArray &GetXml() const { return m_xml; }
    // Same as Open.
    bool Load() { return m_buffersSet || Open(); }
    // Uses the given document and binary data instead of the files.
    void SetBuffers(const QByteArray &xml, const QByteArray &data);
    const QByteArray &GetData() const { return m_data; }
    // The blob at offset, empty when outside the data.
    QByteArray GetBlob(qint64 offset) const;
    // Records why the project cannot be read (the first reason counts) and returns false.
    bool Fail(const QString &reason) const;
    // The first recorded reason, prefixed with the file it concerns; empty when none.
    QString GetError() const { return m_error; }
    // The file names used in messages (the XML file for the document, the data file for blocks).
    QString XmlPath() const;
    QString DataPath() const;
    // True when a whole blob starts at offset; sets its bytes' start and size.
    bool LocateBlob(qint64 offset, const char **bytes, qint64 *size) const;
    // Decodes the mesh block at offset into mesh. False, leaving the mesh untouched, when
    // the data are empty, the offset lies outside them, the block is truncated or a
    // triangle names a point id outside the block's points.
    bool ReadMesh(qint64 offset, vtkPolyData *mesh) const;
    // Fill an array made by the caller with the blob's type, or an image, from the blob at
    // offset; false (target untouched) when no whole blob of that kind lies there.
    bool ReadDataArray(qint64 offset, vtkDataArray *array) const;
    bool ReadDataSet(qint64 offset, vtkImageData *image) const;
    // Copies at most maxBytes of the blob at offset into target; false outside the data.
    bool ReadBlob(qint64 offset, void *target, std::size_t maxBytes) const;
    // Reads the points block at offset into points (float, resized to the stored count).
    // False, leaving points untouched, when the data are empty, the offset lies outside
    // them or the block is truncated; true without change for a count of 0.
    bool ReadPoints(qint64 offset, vtkPoints *points) const;

private:
    QString m_folder, m_name;
    int m_cadType;
    void Unmap();

    QByteArray m_xml;
    // The binary data: the data file mapped read-only (m_data refers to the mapping
    // without copying it), or the buffers given.
    QByteArray m_data;
    void *m_mapping = nullptr;
    std::size_t m_mappedSize = 0;
    bool m_buffersSet = false;
    mutable QString m_error;
};

// The project kind of the cross-section library's files: "<name>.cspr" (XML) and
// "<name>.csbd" (binary data) instead of a CAD type's "<name>_<type>.xml" and ".bin".
constexpr int kCrossSectionProjectKind = 8;

// File paths of a CAD type's project files.
QString CADProjectXmlPath(const QString &folder, const QString &name, int cadType);
QString CADProjectDataPath(const QString &folder, const QString &name, int cadType);

// Completes (commit marker present) or rolls back (no marker) a replace of the pair that was
// interrupted; true when the pair on disk is consistent afterwards.
bool RecoverProjectPair(const QString &xmlPath, const QString &dataPath);
// Removes a pair together with the temporaries of an unfinished save; true when no file of
// it is left.
bool RemoveProjectPair(const QString &xmlPath, const QString &dataPath);
