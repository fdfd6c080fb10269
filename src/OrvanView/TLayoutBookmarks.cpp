// The layout manager's bookmarks and the project keys it owns: the bookmark list with the
// presenter windows' states, their image-filter settings and the registration matrices.
#include "OrvanView/TLayoutManager.h"

#include "OrvanView/presenters/TPresenterWindow.h"
#include "OrvanView/views/xViewWidgetBase.h"
#include "common/CXml.h"
#include "common/ConfirmDialog.h"
#include "common/MessageDialogs.h"

#include <QCoreApplication>

#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>

#include <algorithm>

namespace {
namespace layout_bookmarks_detail {

QByteArray Key(const QString &text)
{
    return text.toLatin1();
}

QString WindowKey(const QString &prefix, int i)
{
    return prefix + QStringLiteral("WINDOWS::WINDOW_") + QString::number(i) + QStringLiteral("::");
}

// The point that places a view: the camera position in the 3D view, the focal point (the
// slice's centre) in the others.
void ViewOrigin(xViewWidgetBase *view, double out[3])
{
    vtkRenderer *renderer = view ? view->GetMainRenderer() : nullptr;
    vtkCamera *camera = renderer ? renderer->GetActiveCamera() : nullptr;
    if (!camera)
        return;
    if (view->GetViewType() == 3)
        camera->GetPosition(out);
    else
        camera->GetFocalPoint(out);
}

void WriteMatrix(CXml &document, const QString &key, vtkMatrix4x4 *matrix)
{
    document.SetDoubleArray(Key(key).constData(), &matrix->Element[0][0], 16);
}

void ReadMatrix(const CXml &document, const QString &key, vtkMatrix4x4 *matrix)
{
    double values[16];
    if (document.GetDoubleArray(Key(key).constData(), values, 16) != 0)
        return;
    std::copy(values, values + 16, &matrix->Element[0][0]);
    matrix->Modified();
}

} // namespace layout_bookmarks_detail
} // namespace

using namespace layout_bookmarks_detail;

int TLayoutManager::FindBookmarkPosition(const QString &name) const
{
    const auto found = std::find_if(m_bookmarks.begin(), m_bookmarks.end(),
                                    [&](const TLayoutBookmark &bookmark) { return bookmark.name == name; });
    return int(found - m_bookmarks.begin());
}

int TLayoutManager::FindBookmarkId(const QString &name) const
{
    const int position = FindBookmarkPosition(name);
    return position < GetBookmarkCount() ? m_bookmarks[std::size_t(position)].id : -1;
}

QString TLayoutManager::GetBookmarkName(int index) const
{
    return index >= 0 && index < GetBookmarkCount() ? m_bookmarks[std::size_t(index)].name : QString();
}

int TLayoutManager::AddBookmark(const QString &name, xViewWidgetBase *view)
{
    int id = FindBookmarkId(name);
    if (id < 0) {
        id = m_bookmarkCounter++;
    } else {
        if (ShowQuestionDialog(QCoreApplication::translate("TLayoutManager",
                                                           "Do you want to overwrite the existing bookmark?"),
                               QCoreApplication::translate("TLayoutManager", "Overwrite"), true, nullptr,
                               true) != kDialogYes)
            return 0;
        m_bookmarks.erase(m_bookmarks.begin() + FindBookmarkPosition(name));
        for (TPresenterWindow *presenter : m_presenters)
            presenter->RemoveBookmark(id);
    }
    for (TPresenterWindow *presenter : GetVisiblePresenters())
        presenter->AddBookmark(id);
    TLayoutBookmark bookmark;
    bookmark.name = name;
    bookmark.layoutType = m_layoutType;
    bookmark.desktopView = m_desktopView;
    bookmark.id = id;
    // The dental coordinate's place and angle join in once it follows a panoramic curve.
    if (view)
        ViewOrigin(view, bookmark.origin);
    m_bookmarks.push_back(bookmark);
    return 1;
}

int TLayoutManager::ApplyBookmark(const QString &name)
{
    const int position = FindBookmarkPosition(name);
    if (position >= GetBookmarkCount())
        return 1;
    const TLayoutBookmark bookmark = m_bookmarks[std::size_t(position)];
    if (bookmark.layoutType != m_layoutType)
        SetLayoutType(bookmark.layoutType, 0, true);
    if (bookmark.desktopView != m_desktopView)
        SetDesktopView(bookmark.desktopView, false);
    for (TPresenterWindow *presenter : GetVisiblePresenters())
        presenter->RestoreBookmark(bookmark.id);
    return 1;
}

void TLayoutManager::RemoveBookmark(const QString &name)
{
    const int position = FindBookmarkPosition(name);
    if (position >= GetBookmarkCount())
        return;
    const int id = m_bookmarks[std::size_t(position)].id;
    m_bookmarks.erase(m_bookmarks.begin() + position);
    for (TPresenterWindow *presenter : m_presenters)
        presenter->RemoveBookmark(id);
}

void TLayoutManager::ClearBookmarks()
{
    m_bookmarks.clear();
    for (TPresenterWindow *presenter : m_presenters)
        presenter->ClearBookmarks();
}

void TLayoutManager::SaveLayouts(CXml &document, const QString &prefix)
{
    SaveLayoutBookmarks(document, prefix, m_bookmarks);
    document.SetInt(prefix + QStringLiteral("WINDOWS::WINDOWS_COUNT"), int(m_presenters.size()));
    for (int i = 0; i < m_presenters.size(); ++i)
        m_presenters[i]->SaveBookmarks(document, WindowKey(prefix, i));
}

void TLayoutManager::LoadLayouts(const CXml &document, const QString &prefix)
{
    const std::size_t first = m_bookmarks.size();
    LoadLayoutBookmarks(document, prefix, m_bookmarks);
    // New bookmarks never take an identifier the project's windows already use.
    for (std::size_t n = first; n < m_bookmarks.size(); ++n)
        m_bookmarkCounter = std::max(m_bookmarkCounter, m_bookmarks[n].id + 1);
    int windows = 0;
    document.GetInt(prefix + QStringLiteral("WINDOWS::WINDOWS_COUNT"), windows);
    if (windows > 5 && document.TagExists(WindowKey(prefix, 5).chopped(2)))
        CreateTMJPresenterWindows();
    for (int i = 0; i < windows && i < m_presenters.size(); ++i)
        m_presenters[i]->LoadBookmarks(document, WindowKey(prefix, i));
}

void TLayoutManager::SaveFilterSettings(CXml &document, const QString &prefix)
{
    for (int i = 0; i < m_presenters.size(); ++i)
        m_presenters[i]->SaveFilterSettings(document,
                                            prefix + QStringLiteral("WIDGET_") + QString::number(i) + QStringLiteral("::"));
}

void TLayoutManager::LoadFilterSettings(const CXml &document, const QString &prefix)
{
    for (int i = 0; i < m_presenters.size(); ++i)
        m_presenters[i]->LoadFilterSettings(document,
                                            prefix + QStringLiteral("WIDGET_") + QString::number(i) + QStringLiteral("::"));
}

void TLayoutManager::SaveUserMatrix(CXml &document, const QString &prefix)
{
    WriteMatrix(document, prefix, m_userMatrix);
    WriteMatrix(document, prefix + QStringLiteral("Actor"), m_actorMatrix);
    document.SetDoubleArray(Key(prefix + QStringLiteral("STLOffset")).constData(), m_stlOffset, 3);
}

void TLayoutManager::LoadUserMatrix(const CXml &document, const QString &prefix)
{
    ReadMatrix(document, prefix, m_userMatrix);
    ReadMatrix(document, prefix + QStringLiteral("Actor"), m_actorMatrix);
    document.GetDoubleArray(Key(prefix + QStringLiteral("STLOffset")).constData(), m_stlOffset, 3);
}
