// The image record of the key-path documents: a volume stored under a key path G as
// "DIMENSIONS" (3 integers), "SPACING" (3 doubles), "EXTENT" (6 integers), "ORIGIN"
// (3 doubles) and "DATA" (the values as little-endian 8-byte doubles, x fastest), and the
// value copies that convert a volume's values between the VTK scalar types (char, signed
// and unsigned char, short, unsigned short, int, unsigned int, long, unsigned long, float,
// double) in parallel (vtkSMPTools; each worker writes its own index range, so the result
// equals a sequential run). Conversions are plain numeric casts (floating values truncated
// toward zero), without scaling or clamping.
//
// The load is outside input: the record is taken whole or not at all. Dimensions must be
// positive and the "DATA" block must hold every voxel; otherwise the user is told and the
// image is left as it was. A block longer than the image is cut at the image's size.
// Save and load run on the GUI thread (they report through message boxes).
#pragma once

#include <QString>

#include <vector>

class CXml;
class vtkDataArray;
class vtkImageData;

// Writes the image (converted to doubles when it holds another type); false (with
// "Error saving image data: " + group) when the block cannot be stored.
bool SaveImageDataToXML(CXml &document, const QString &group, vtkImageData *image);
// Reads the record into the image as one double component per voxel; false when the
// record is refused (the image is unchanged then).
bool LoadImageDataFromXML(CXml &document, const QString &group, vtkImageData *image);
// Converts every value of the source into the destination's scalar type; false (nothing
// copied) when the point counts differ or a type is not one of the eleven.
bool CopyImageValues(vtkImageData *source, vtkImageData *destination);
// Every value of the array (first component) as a double, in order; false (out emptied)
// for a type outside the eleven.
bool CopyValuesToDoubles(vtkDataArray *source, std::vector<double> &out);
