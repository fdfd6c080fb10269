// RenderSlicePreview: one slice of a read DICOM image as a small opaque grey picture
// (series row thumbnails, import previews). The window (centre, width; 0 means unset:
// 1000 and 4000) maps samples from centre - width/2 to centre + width/2 onto 0..255.
// Works on its own copy of the record; any thread (QImage only).
#pragma once

class QImage;
class TDicomImageData;

// Replaces image by a columns x rows RGB32 picture of the slice. Records of neither 16 nor
// 8 bits allocated leave image alone; without pixel data, or when the slice lies beyond
// the samples, the picture stays black.
void RenderSlicePreview(TDicomImageData data, QImage &image, int sliceIndex);
