#include "OrvanCAD/core/xAnimator.h"

#include "OrvanCAD/core/xAnimation.h"
#include "OrvanCAD/core/xDocumentState.h"

xAnimator::xAnimator()
{
    m_timer.setInterval(kIntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
}

xAnimator::~xAnimator()
{
    m_timer.stop();
}

std::unique_ptr<xAnimator> *xAnimator::Instance()
{
    static std::unique_ptr<xAnimator> instance;
    return &instance;
}

void xAnimator::AddAnimation(xAnimation *animation)
{
    if (!animation)
        return;
    animation->Start();
    m_animations.emplace_back(animation);
    if (!m_timer.isActive())
        m_timer.start(kIntervalMs);
}

void xAnimator::Tick()
{
    m_timer.stop();
    const float step = kIntervalMs * 0.001f;
    // An animation's Finish may add another one: walk by index over the list as it stands.
    for (std::size_t i = 0; i < m_animations.size();) {
        if (m_animations[i]->Update(step)) {
            ++i;
            continue;
        }
        std::unique_ptr<xAnimation> done = std::move(m_animations[i]);
        m_animations.erase(m_animations.begin() + static_cast<std::ptrdiff_t>(i));
        done->Finish();
    }
    if (xDocumentState *state = xDocumentState::Get())
        state->RenderViews(nullptr);
    if (!m_animations.empty())
        m_timer.start(kIntervalMs);
}
