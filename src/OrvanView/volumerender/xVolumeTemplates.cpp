// The volume object's 3D template files: a ".3dv" file is a key-path document holding the
// look (blending, volume opacity, shading, transfer-function points under "DATA::"), the
// path-tracer values under "CUDADATA::" and a BMP thumbnail under "THUMBNAIL::DATA".
#include "OrvanView/volumerender/xVolumeVTK.h"

#include "OrvanView/views/xViewWidgetBase.h"
#include "common/CXml.h"
#include "common/MessageDialogs.h"
#include "common/Settings.h"
#include "common/UserDataFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <vtkGPUVolumeRayCastMapper.h>

namespace {
namespace volume_templates_detail {

QString TemplateText(const char *text)
{
    return QCoreApplication::translate("xVolumeVTK", text);
}

} // namespace volume_templates_detail
} // namespace

using namespace volume_templates_detail;

xTemplateLook xVolumeVTK::CurrentLook() const
{
    xTemplateLook look;
    look.mip = m_mip;
    look.shading = m_shading;
    look.volumeOpacity = double(GetVolumeOpacity());
    look.points = m_points;
    look.tracer = tracer;
    return look;
}

// User data folders made before the templates shipped lack them: the installation's
// working copy fills the gap.
void xVolumeVTK::EnsureWorkingTemplate(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    const QString shipped =
        ResourcesFolder() + QStringLiteral("userdata/3D_Templates/CT/Dental/") + QFileInfo(path).fileName();
    QFile source(shipped);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    if (!IsTemplateData(bytes.constData(), bytes.size()))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile target(path);
    if (target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size())
        target.commit();
}

QString xVolumeVTK::TemplateFolder()
{
    return GetUserDataFolder() + QStringLiteral("3D_Templates") + QStringLiteral("/CT/Dental/");
}

bool xVolumeVTK::LoadTemplate(const QString &path)
{
    CXml document;
    if (document.LoadFromFile(path) != 0) {
        ShowWarning(TemplateText("Warning!"), TemplateText("Can not open template file:") + path);
        return false;
    }
    m_currentTemplatePath = path;
    xTemplateLook look = CurrentLook();
    ReadTemplateLook(document, look);
    tracer = look.tracer;
    m_mip = look.mip;
    SetShading(look.shading);
    if (m_gpuMapper)
        SetVolumeOpacity(float(look.volumeOpacity));
    if (!look.points.empty())
        SetTransferFunctionPoints(look.points);
    m_lastTemplatePath = path;
    return true;
}

bool xVolumeVTK::LoadDefaultTemplate(const QString &name)
{
    QString wanted = name;
    if (wanted.isEmpty())
        wanted = ReadStringSetting(QString(), QStringLiteral("DefaultTemplateName"), QStringLiteral("Bones"));
    const QString folder = TemplateFolder();
    m_defaultTemplatePath = folder + wanted + QStringLiteral(".3dv");
    EnsureWorkingTemplate(m_defaultTemplatePath);
    if (QFileInfo::exists(m_defaultTemplatePath))
        return LoadTemplate(m_defaultTemplatePath);
    m_defaultTemplatePath = folder + QStringLiteral("Bones.3dv");
    EnsureWorkingTemplate(m_defaultTemplatePath);
    if (QFileInfo::exists(m_defaultTemplatePath))
        return LoadTemplate(m_defaultTemplatePath);
    ShowExceptionMessage(TemplateText("Can not find template path:") + m_defaultTemplatePath);
    return false;
}

int xVolumeVTK::SaveTemplate(const QString &path)
{
    if (path.isEmpty())
        return 0;
    CXml document;
    const xTemplateLook look = CurrentLook();
    if (path == m_currentTemplatePath) {
        document.LoadFromFile(path); // keys not rewritten below keep their stored values
    } else if (m_view) {
        QImage frame;
        m_view->GrabImage(frame);
        if (frame.width() > 2 && frame.height() > 2) {
            const QImage thumbnail = frame.copy(1, 1, frame.width() - 2, frame.height() - 2)
                                         .scaledToWidth(300, Qt::SmoothTransformation);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            thumbnail.save(&buffer, "BMP");
            document.SetData("THUMBNAIL::DATA", bytes.constData(), bytes.size());
        }
    }
    WriteTemplateLook(document, look);
    if (document.SaveToFile(path) == 1)
        return 1;
    ShowWarning(TemplateText("Warning!"), TemplateText("Can not save template file:") + path);
    return 0;
}

QPixmap xVolumeVTK::GetTemplateThumbnail(const CXml &document)
{
    const char *data = nullptr;
    int length = 0;
    QPixmap pixmap;
    if (document.GetData("THUMBNAIL::DATA", data, length) != 0)
        return pixmap;
    pixmap.loadFromData(reinterpret_cast<const uchar *>(data), uint(length), "BMP");
    return pixmap;
}

QString xVolumeVTK::GetTemplateFolder() const
{
    return QFileInfo(m_lastTemplatePath).absolutePath();
}

QString xVolumeVTK::GetCurrentTemplateName() const
{
    return QFileInfo(m_defaultTemplatePath).completeBaseName();
}
