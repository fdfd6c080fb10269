#include "OrvanCAD/components/samplelibrary/SampleParts.h"

#include "OrvanCAD/components/CatalogueWriter.h"
#include "common/FileUtilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace STLLibraryV2;

namespace sample_library {

namespace {
namespace sample_parts_detail {

// Fixed identifiers: a family per part kind and a running number.
GuidBytes FixedGuid(uint32_t family, uint32_t number)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08x00004000a000%012x", family, number);
    GuidBytes guid;
    for (int i = 0; i < 32; i += 2) {
        unsigned value = 0;
        std::sscanf(text + i, "%2x", &value);
        guid.push_back(uint8_t(value));
    }
    return guid;
}

void PutFloat(std::vector<uint8_t> &out, float value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

bool SaveCompressed(const QString &path, const std::vector<uint8_t> &plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    std::vector<uint8_t> packed(size);
    if (compress(packed.data(), &size, plain.data(), uLong(plain.size())) != Z_OK)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char *>(packed.data()), qint64(size)) == qint64(size) && file.commit();
}

// An implant body: a short collar, then the body narrowing to the apex when tapered.
std::vector<uint8_t> ImplantSolid(double diameter, double length, bool tapered)
{
    const double r = diameter / 2;
    const double apex = tapered ? r * 0.7 : r * 0.92;
    return RevolvedSolidStl({{0, r * 0.95}, {0.8, r}, {length - 1.0, tapered ? r * 0.8 : r}, {length, apex}});
}

std::vector<uint8_t> AbutmentSolid(double diameter, double height)
{
    const double r = diameter / 2;
    return RevolvedSolidStl({{-1.5, r * 0.6}, {0, r * 0.6}, {0.5, r * 1.1}, {1.5, r * 1.1}, {height, r * 0.7}});
}

std::vector<uint8_t> CylinderSolid(double diameter, double height)
{
    return RevolvedSolidStl({{0, diameter / 2}, {height, diameter / 2}});
}

struct Writer {
    std::string root;
    bool ok = true;

    template <typename Object>
    void Part(const std::string &maker, const Object &object, const std::vector<uint8_t> &stl)
    {
        const QString path = QString::fromStdString(root + "/" + maker + "/" + KindFolder(object) + "/" +
                                                    GuidToString(object.guid) + ".stl");
        ok = SaveCompressed(path, stl) && ok;
    }
};

template <typename Object>
Object Simple(const char *name, uint32_t family, uint32_t number)
{
    Object object;
    object.name = name;
    object.guid = FixedGuid(family, number);
    object.color = 0xb0b0b0;
    return object;
}

// One sample maker: implants of one shape, abutments, analogues, scan abutments and
// secondary parts, all compatible with each other.
void WriteMaker(Writer &writer, const std::string &name, uint32_t makerNumber, const char *modelName, bool tapered,
                const std::vector<double> &diameters, const std::vector<double> &lengths)
{
    const uint32_t base = makerNumber << 16;
    AbutmentManufacturer parts;
    parts.name = name;
    auto secondary = Simple<SecondaryAbutmentObject>("Sample Coping", 0x5a3e0005, base + 1);
    auto secondaryScan = Simple<SecondaryScanAbutmentObject>("Sample Scan Coping", 0x5a3e0006, base + 1);
    parts.secondaryAbutments = {secondary};
    parts.secondaryScanAbutments = {secondaryScan};
    writer.Part(name, secondary, CylinderSolid(4.5, 5));
    writer.Part(name, secondaryScan, CylinderSolid(4.5, 7));
    const char *abutmentModels[2] = {"Sample Straight Abutment", "Sample Angled Abutment 15"};
    for (int m = 0; m < 2; ++m) {
        AbutmentModel model;
        model.name = abutmentModels[m];
        for (int h = 0; h < 2; ++h) {
            AbutmentObject abutment;
            char text[64];
            std::snprintf(text, sizeof text, "%s GH %d", m ? "Angled" : "Straight", 1 + 2 * h);
            abutment.name = text;
            abutment.guid = FixedGuid(0x5a3e0002, base + uint32_t(m * 16 + h));
            abutment.angle = m ? 15.0 : 0.0;
            abutment.connectorHeight = float(1 + 2 * h);
            abutment.color = 0xd4af37;
            abutment.secondaryAbutmentRefs = {secondary.guid};
            abutment.secondaryScanAbutmentRefs = {secondaryScan.guid};
            model.abutments.push_back(abutment);
            writer.Part(name, abutment, AbutmentSolid(4.5, 6 + 2 * h));
        }
        parts.models.push_back(model);
    }
    auto analogue = Simple<ImplantAnalogueObject>("Sample Analogue", 0x5a3e0003, base + 1);
    auto scan = Simple<PrimaryScanAbutmentObject>("Sample Scan Body", 0x5a3e0004, base + 1);
    parts.implantAnalogues = {analogue};
    parts.scanAbutments = {scan};
    writer.Part(name, analogue, CylinderSolid(4.0, 12));
    writer.Part(name, scan, CylinderSolid(4.5, 10));

    ImplantManufacturer implants;
    implants.name = name;
    ImplantModel model;
    model.name = modelName;
    uint32_t number = 0;
    for (const double diameter : diameters)
        for (const double length : lengths) {
            ImplantObject implant;
            char text[64];
            std::snprintf(text, sizeof text, "%s %.1f x %g", modelName, diameter, length);
            implant.name = text;
            implant.guid = FixedGuid(0x5a3e0001, base + number++);
            implant.diameter = float(diameter);
            implant.length = float(length);
            implant.connectorHeight = 0.5f;
            implant.color = 0x8fa3b8;
            implant.modelText = "";
            for (const AbutmentModel &abutments : parts.models)
                for (const AbutmentObject &abutment : abutments.abutments)
                    implant.abutmentRefs.push_back(abutment.guid);
            implant.scanAbutmentRefs = {scan.guid};
            implant.analogueRefs = {analogue.guid};
            model.implants.push_back(implant);
            writer.Part(name, implant, ImplantSolid(diameter, length, tapered));
        }
    implants.models.push_back(model);
    const std::string folder = writer.root + "/" + name;
    QDir().mkpath(QString::fromStdString(folder));
    writer.ok = WriteImplantManufacturerFile(folder + "/implant_manufacturers.cxml", implants) && writer.ok;
    writer.ok = WriteAbutmentManufacturerFile(folder + "/abutment_manufacturers.cxml", parts) && writer.ok;
}

void WritePins(Writer &writer)
{
    ImplantManufacturer pins;
    pins.name = "Pins";
    ImplantModel model;
    model.name = "Sample Fixation Pin";
    uint32_t number = 0;
    for (const double diameter : {1.5, 2.0})
        for (const double length : {15.0, 20.0}) {
            ImplantObject pin;
            char text[64];
            std::snprintf(text, sizeof text, "Pin %.1f x %g", diameter, length);
            pin.name = text;
            pin.guid = FixedGuid(0x5a3e0007, number++);
            pin.diameter = float(diameter);
            pin.length = float(length);
            model.implants.push_back(pin);
            writer.Part("Pins", pin, RevolvedSolidStl({{0, diameter / 2}, {length - 1, diameter / 2}, {length, 0.1}}));
        }
    pins.models.push_back(model);
    QDir().mkpath(QString::fromStdString(writer.root + "/Pins"));
    writer.ok = WriteImplantManufacturerFile(writer.root + "/Pins/implant_manufacturers.cxml", pins) && writer.ok;
}

} // namespace sample_parts_detail
} // namespace

using namespace sample_parts_detail;

std::vector<uint8_t> RevolvedSolidStl(const std::vector<std::pair<double, double>> &profile, int segments)
{
    struct P {
        double x, y, z;
    };
    std::vector<std::array<P, 3>> triangles;
    auto ring = [&](size_t i, int s) {
        const double a = 2 * M_PI * s / segments;
        return P{profile[i].second * std::cos(a), profile[i].second * std::sin(a), profile[i].first};
    };
    for (int s = 0; s < segments; ++s) {
        const int t = (s + 1) % segments;
        for (size_t i = 0; i + 1 < profile.size(); ++i) {
            triangles.push_back({ring(i, s), ring(i, t), ring(i + 1, t)});
            triangles.push_back({ring(i, s), ring(i + 1, t), ring(i + 1, s)});
        }
        const P bottom{0, 0, profile.front().first}, top{0, 0, profile.back().first};
        triangles.push_back({bottom, ring(0, t), ring(0, s)});
        triangles.push_back({top, ring(profile.size() - 1, s), ring(profile.size() - 1, t)});
    }
    std::vector<uint8_t> stl(80, 0);
    const char header[] = "generated sample data, not for clinical use";
    std::memcpy(stl.data(), header, sizeof header - 1);
    const uint32_t count = uint32_t(triangles.size());
    stl.insert(stl.end(), reinterpret_cast<const uint8_t *>(&count), reinterpret_cast<const uint8_t *>(&count) + 4);
    for (const auto &tri : triangles) {
        const P u{tri[1].x - tri[0].x, tri[1].y - tri[0].y, tri[1].z - tri[0].z};
        const P v{tri[2].x - tri[0].x, tri[2].y - tri[0].y, tri[2].z - tri[0].z};
        P n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length > 0)
            n = P{n.x / length, n.y / length, n.z / length};
        for (const P &p : {n, tri[0], tri[1], tri[2]}) {
            PutFloat(stl, float(p.x));
            PutFloat(stl, float(p.y));
            PutFloat(stl, float(p.z));
        }
        stl.push_back(0);
        stl.push_back(0);
    }
    return stl;
}

bool WriteSampleLibrary(const std::string &root)
{
    Writer writer{root};
    QDir().mkpath(QString::fromStdString(root));
    WriteMaker(writer, "Sample Implants A", 1, "Sample Tapered", true, {3.3, 4.1, 5.0}, {8, 10, 12, 14});
    WriteMaker(writer, "Sample Implants B", 2, "Sample Straight", false, {3.5, 4.3, 5.0}, {8, 10, 12});
    WritePins(writer);
    QSaveFile readme(QString::fromStdString(root + "/README.txt"));
    const QByteArray text = "Sample component library\n\n"
                            "Generated sample data, not for clinical use. The makers \"Sample Implants A\" and\n"
                            "\"Sample Implants B\" and the pin library \"Pins\" are invented: generic shapes of\n"
                            "plausible sizes, made by the build to show and test the library browser.\n";
    writer.ok = readme.open(QIODevice::WriteOnly) && readme.write(text) == text.size() && readme.commit() && writer.ok;
    return writer.ok;
}

} // namespace sample_library
