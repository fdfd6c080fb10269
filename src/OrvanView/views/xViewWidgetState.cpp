// The planning view's state in key-path documents: bookmarks, the description of the
// image it shows and the image itself, appended to a numbered list of images.
#include "OrvanView/views/xViewWidgetBase.h"

#include "OrvanView/TItem3DCollection.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/ViewerNameTables.h"
#include "OrvanView/volume/TRawData.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"

#include <QImage>

#include <stdexcept>

namespace {
namespace view_state_detail {

QByteArray Key(const QString &path)
{
    return path.toLatin1();
}

} // namespace view_state_detail
} // namespace

const TViewBookmark &xViewWidgetBase::AddBookmark(int id)
{
    TViewBookmark bookmark;
    bookmark.id = id;
    GetNormal(bookmark.zAxis);
    GetYAxis(bookmark.yAxis);
    GetXAxis(bookmark.xAxis);
    GetOrigin(bookmark.origin);
    bookmark.renderMode = m_renderMode;
    bookmark.slabThickness = GetSlabThickness();
    GetWindowLevel(bookmark.window);
    m_bookmarks.push_back(bookmark);
    return m_bookmarks.back();
}

int xViewWidgetBase::FindBookmark(int id) const
{
    for (std::size_t i = 0; i < m_bookmarks.size(); ++i)
        if (m_bookmarks[i].id == id)
            return int(i);
    return int(m_bookmarks.size());
}

void xViewWidgetBase::RestoreBookmark(int id)
{
    const int index = FindBookmark(id);
    if (index >= int(m_bookmarks.size()))
        return;
    const TViewBookmark b = m_bookmarks[std::size_t(index)];
    SetPlane(b.origin, b.zAxis, b.yAxis, b.xAxis);
    SetRenderMode(b.renderMode, b.slabThickness);
    SetWindowLevel(b.window[0], b.window[1]);
}

void xViewWidgetBase::RemoveBookmark(int id)
{
    const int index = FindBookmark(id);
    if (index < int(m_bookmarks.size()))
        m_bookmarks.erase(m_bookmarks.begin() + index);
}

void xViewWidgetBase::SaveBookmarks(CXml &document, const QString &prefix)
{
    SaveViewBookmarks(document, prefix, m_bookmarks);
}

void xViewWidgetBase::LoadBookmarks(const CXml &document, const QString &prefix)
{
    LoadViewBookmarks(document, prefix, m_bookmarks);
}

void xViewWidgetBase::SaveImageInfo(CXml &document, const QString &prefix)
{
    using view_state_detail::Key;
    double values[3];
    if (m_volume)
        document.SetDoubleArray(Key(prefix + QStringLiteral("PIXEL_SIZE")).constData(), m_volume->spacing, 3);
    GetOrigin(values);
    document.SetDoubleArray(Key(prefix + QStringLiteral("IMAGE_ORIGIN_3D")).constData(), values, 3);
    double origin2D[3] = {0, 0, 0};
    GetImageOrigin2D(origin2D);
    document.SetDoubleArray(Key(prefix + QStringLiteral("IMAGE_ORIGIN_2D")).constData(), origin2D, 3);
    int dims[3];
    GetImageDimensions(dims);
    document.SetIntArray(Key(prefix + QStringLiteral("IMAGE_DIMENSION")).constData(), dims, 2);
    GetNormal(values);
    document.SetDoubleArray(Key(prefix + QStringLiteral("Z_AXIS")).constData(), values, 3);
    GetYAxis(values);
    document.SetDoubleArray(Key(prefix + QStringLiteral("Y_AXIS")).constData(), values, 3);
    GetXAxis(values);
    document.SetDoubleArray(Key(prefix + QStringLiteral("X_AXIS")).constData(), values, 3);
    double window[2];
    GetWindowLevel(window);
    document.SetDouble(Key(prefix + QStringLiteral("WINDOW_LEVEL")).constData(), window[1]);
    document.SetDouble(Key(prefix + QStringLiteral("WINDOW_WIDTH")).constData(), window[0]);
    document.SetDouble(Key(prefix + QStringLiteral("DISTANCE_FROM_START")).constData(), m_distanceFromStart);
    document.SetString(Key(prefix + QStringLiteral("FILTER_TYPE")).constData(), GetRenderModeName(m_renderMode));
    document.SetDouble(Key(prefix + QStringLiteral("MIP_THICKENSS")).constData(), GetSlabThickness());
}

void xViewWidgetBase::SaveImage(CXml &document, const QString &prefix, const QString &referencesPrefix)
{
    using view_state_detail::Key;
    int count = 0;
    document.GetInt(Key(prefix + QStringLiteral("IMAGE_COUNT")).constData(), count);
    document.SetInt(Key(prefix + QStringLiteral("IMAGE_COUNT")).constData(), count + 1);
    const QString image = prefix + QStringLiteral("IMAGE_") + QString::number(count) + QStringLiteral("::");
    document.SetString(image + QStringLiteral("AXIS_LABELS"), GetOrientationLabels());
    document.SetString(Key(image + QStringLiteral("IMAGE_TYPE")).constData(), GetViewName(m_viewType));
    document.SetInt(Key(image + QStringLiteral("IS_STACK")).constData(), m_stackView ? 1 : 0);
    document.SetString(Key(image + QStringLiteral("FILTER_TYPE")).constData(), GetRenderModeName(m_renderMode));
    document.SetInt(Key(image + QStringLiteral("IMAGE_REFERENCES::REFERENCE_COUNT")).constData(), 0);

    if (m_viewType == 3) {
        QImage picture;
        GrabImage(picture);
        document.SetImage(Key(image + QStringLiteral("QIMAGE")).constData(), picture);
    } else {
        QString labels = GetOrientationLabels();
        if (labels.isEmpty())
            labels = QStringLiteral("BL");
        const char *names[4] = {"TOP_LABEL", "BOTTOM_LABEL", "LEFT_LABEL", "RIGHT_LABEL"};
        for (int i = 0; i < 4; ++i) // a missing letter is written as a blank
            document.SetString(image + QStringLiteral("AXIS_LABELS::") + QLatin1String(names[i]),
                               i < labels.size() ? labels.mid(i, 1) : QStringLiteral(" "));
        const int16_t *pixels = BuildResliceImage();
        int dims[3];
        GetImageDimensions(dims);
        const int t = dims[0], u = dims[1];
        if (m_stackView && pixels) {
            double window[2];
            GetWindowLevel(window);
            const int lo = int(window[1] - window[0] / 2), hi = int(window[1] + window[0] / 2);
            const double width = window[0];
            QImage picture(t, u, QImage::Format_RGB32);
            if (picture.isNull()) {
                ShowExceptionMessage(QStringLiteral("Not enough memory! Please save your work because program may "
                                                    "become unstable."));
                throw std::runtime_error("Can not allocate GetMPRImage() scanline - not enough memory!");
            }
            for (int row = 0; row < u; ++row) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(row));
                for (int column = 0; column < t; ++column) {
                    const int v = pixels[std::size_t(row) * std::size_t(t) + std::size_t(column)];
                    // (v - lo) times 255 / width, multiplied first: the window's top maps to 255 exactly.
                    const int g = v < lo ? 0 : (v > hi ? 255 : int((v - lo) * 255.0 / width));
                    line[column] = qRgba(g, g, g, 255);
                }
            }
            // The view's image rectangle, centred on the pixel of the slice-plane origin.
            double origin2D[3] = {0, 0, 0};
            GetImageOrigin2D(origin2D);
            const int w = m_imageRect.width(), h = m_imageRect.height();
            const QRect area(int(-origin2D[0] - w / 2.0), int(-origin2D[1] - h / 2.0), w, h);
            QImage part(w, h, QImage::Format_RGB32);
            part.fill(qRgba(0, 0, 0, 255));
            const QRect inside = area.intersected(picture.rect());
            for (int row = inside.top(); row <= inside.bottom(); ++row)
                for (int column = inside.left(); column <= inside.right(); ++column)
                    part.setPixel(column - area.left(), row - area.top(), picture.pixel(column, row));
            document.SetImage(Key(image + QStringLiteral("QIMAGE")).constData(), part);
        } else if (pixels) {
            QByteArray raw(int(std::size_t(t) * std::size_t(u) * 2), Qt::Uninitialized);
            for (std::size_t i = 0; i < std::size_t(t) * std::size_t(u); ++i) {
                const uint16_t v = uint16_t(pixels[i]);
                raw[int(2 * i)] = char(v & 0xff);
                raw[int(2 * i + 1)] = char(v >> 8);
            }
            document.SetData(Key(image + QStringLiteral("RAW_DATA")).constData(), raw.constData(), raw.size());
        }
    }
    SaveImageInfo(document, image);
    TMainForm *form = ViewerMainForm();
    if (m_viewType != 3 && m_renderMode == 0 && form && form->items3D())
        form->items3D()->SaveImageReferences(document, referencesPrefix, this, count);
    if (form)
        form->ImageAdded(image, m_stackView ? count + 1 : -1);
}
