// The field records of implant objects in key-path documents and their readers: the
// catalogue model record ("IMPLANT::"), the part records ("ABUTMENT::" and its sisters),
// the sleeve record ("SLEEVE_INFO::"), pose triples, 4 x 4 matrices and the
// same-manufacturer list. A project is outside input: a number that is missing, short or
// not finite leaves its field as it was, a missing text reads as empty, a list count never
// reads more entries than the document holds past the first missing one, and a name that
// is to name a file is reduced to one plain file name. These readers touch no file and no
// scene object (TImplant applies what they read); they are safe on any thread for distinct
// documents.
#pragma once

#include "OrvanView/TSleeveInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

class CXml;

// The implant model as the catalogue describes it (millimetres; COLOR is 0xRRGGBB).
struct TImplantModelInfo {
    std::string NAME;
    std::string MANUFACTURER_NAME;
    std::string FILE_NAME;
    std::string IMPLANT_ORIGINAL_NAME; // the size text, "<diameter>x<length>mm"
    std::string MODEL_NAME;
    std::string SAME_MANUFACTURER_IMPLANTS;
    std::string GUID;
    std::string IMPLANT_SELLING_CODE;
    int ORIENTATION = 0;
    double IMPLANT_CONECTOR_HEIGHT = 0;
    double DIAMETER = 0;
    double LENGTH = 0;
    int COLOR = 0;
};

// A part mounted on an implant (abutment, scan abutments, model analog); a part exists
// only while its GUID is not empty.
struct TPartModelInfo {
    std::string MANUFACTURER_NAME;
    std::string MODEL_NAME;
    std::string FILE_NAME;
    std::string NAME;
    std::string GUID;
    std::string ABUTMENT_SELLING_CODE;
    int COLOR = 0;
    double ANGLE = 0;
    double CONNECTION_HEIGHT = 0;
    double ROTATION_Z = 0;
};

namespace implant_records {

// prefix + key in the local 8-bit code page.
QByteArray Key(const QString &prefix, const char *key);
void ReadText(CXml &document, const QString &prefix, const char *key, std::string &field);
void ReadNumber(CXml &document, const QString &prefix, const char *key, double &field);
void ReadNumber(CXml &document, const QString &prefix, const char *key, int &field);
// Three finite numbers, or false (out unchanged).
bool ReadTriple(CXml &document, const QString &prefix, const char *key, double out[3]);
// Sixteen finite numbers, row by row, or false (out unchanged).
bool ReadMatrix(CXml &document, const QString &prefix, const char *key, double out[16]);
// The last path component of a name (either separator), or empty when that is empty, "."
// or "..".
QString PlainName(const QString &name);
// The text and number fields of the model and part records (not their embedded meshes).
void ReadModelFields(CXml &document, const QString &group, TImplantModelInfo &info);
void ReadPartFields(CXml &document, const QString &group, TPartModelInfo &info);
// The sleeve record; false (sleeve unchanged) when the record has no SLEEVE_ORIGINAL_NAME.
bool ReadSleeveRecord(CXml &document, const QString &prefix, TSleeveInfo &sleeve);
// The sleeve record in its writing order (the two distance texts with two decimals).
void WriteSleeveRecord(CXml &document, const QString &prefix, const TSleeveInfo &sleeve);
// "SAME_MANUFACTURER_IMPLANTS_COUNT" entries (missing ones read as empty); past 10000
// entries the list ends at the first missing one. False when the count is below 1.
bool ReadSameManufacturerList(CXml &document, const QString &prefix, QStringList &list);

} // namespace implant_records
