// VTK's OpenGL widgets need their surface format before the QApplication exists.
#include "support/TestSupport.h"

#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

namespace {
const praxolite::test::BeforeApplication setViewFormat([] {
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
});
} // namespace
