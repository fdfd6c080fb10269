#include "OrvanView/tools/ToolLabelFont.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <vtkTextProperty.h>

#include <string>

void ApplyToolLabelFont(vtkTextProperty *text)
{
    static const std::string file =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/fonts/Roboto-Regular.ttf"))
            .toLocal8Bit()
            .toStdString();
    if (QFileInfo::exists(QString::fromLocal8Bit(file.c_str()))) {
        text->SetFontFamily(VTK_FONT_FILE);
        text->SetFontFile(file.c_str());
    } else {
        text->SetFontFamilyToArial();
    }
}
