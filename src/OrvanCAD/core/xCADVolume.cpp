#include "OrvanCAD/core/xCADVolume.h"

#include <vtkImageData.h>

#include <algorithm>

xCADVolume::xCADVolume() = default;
xCADVolume::~xCADVolume() = default;

void xCADVolume::SetImage(vtkImageData *image)
{
    m_image = image;
}

vtkImageData *xCADVolume::GetImage() const
{
    return m_image;
}

double xCADVolume::GetMinSpacing() const
{
    if (!m_image)
        return 0.0;
    const double *s = m_image->GetSpacing();
    return std::min({s[0], s[1], s[2]});
}

double xCADVolume::GetMaxSpacing() const
{
    if (!m_image)
        return 0.0;
    const double *s = m_image->GetSpacing();
    return std::max({s[0], s[1], s[2]});
}

void xCADVolume::SetCrossSection(const double origin[3], const double first[3], const double second[3])
{
    for (int c = 0; c < 3; ++c) {
        m_crossSection[c] = origin[c];
        m_crossSection[3 + c] = first[c];
        m_crossSection[6 + c] = second[c];
    }
}
