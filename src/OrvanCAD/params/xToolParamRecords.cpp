#include "OrvanCAD/params/xToolParamRecords.h"

#include "OrvanCAD/core/CADPropertyTable.h"

#include <QMetaType>
#include <QObject>

#include <cmath>
#include <mutex>
#include <type_traits>

namespace {
namespace tool_param_records_detail {

template <class T> bool SameValue(T a, T b)
{
    if constexpr (std::is_floating_point<T>::value)
        return !std::isnan(a) && !std::isnan(b) && a == b;
    else
        return a == b;
}

// Releases the guard however the callbacks leave.
class HeldGuard
{
public:
    explicit HeldGuard(xToolParamGuard &guard) : m_guard(guard) {}
    ~HeldGuard() { m_guard.Unlock(); }
    HeldGuard(const HeldGuard &) = delete;
    HeldGuard &operator=(const HeldGuard &) = delete;

private:
    xToolParamGuard &m_guard;
};

template <class F, class... A> void Call(const F &callback, A... args)
{
    if (callback)
        callback(args...);
}

// The setter rule every parameter kind shares: an unchanged value (a NaN never is one)
// returns at once and a value that arrives while the guard is held is dropped; otherwise
// the value is stored and then(old) runs with the guard held, released however it leaves.
template <class T, class Then> void StoreGuarded(xToolParamGuard &guard, T &field, T v, Then then)
{
    if (SameValue(v, field) || !guard.TryLock())
        return;
    HeldGuard hold(guard);
    const T old = field;
    field = v;
    then(old);
}

} // namespace tool_param_records_detail
} // namespace

using tool_param_records_detail::Call;
using tool_param_records_detail::StoreGuarded;

void xToolParamSignal::Emit() const
{
    if (sender && metaObject && localIndex >= 0)
        QMetaObject::activate(sender, metaObject, localIndex, nullptr);
}

// ---- plain ranges ----

template <class T> void xToolParamRangeT<T>::Set(T v)
{
    StoreGuarded(guard, value, v, [&](T old) { Call(changed, v, old); });
}

template <class T> void xToolParamRangeT<T>::Update(T v, bool callChanged, const xToolParamSignal &notify)
{
    StoreGuarded(guard, value, v, [&](T old) {
        if (callChanged)
            Call(changed, v, old);
        notify.Emit();
    });
}

template <class T> void xToolParamRangeT<T>::Press()
{
    pressed = true;
    Call(pressedCallback);
}

template <class T> void xToolParamRangeT<T>::Release()
{
    pressed = false;
    Call(released);
}

template struct xToolParamRangeT<float>;
template struct xToolParamRangeT<int>;

// ---- bound range ----

bool xToolParamBoundRange::Bind(int propertyId)
{
    CADPropertyTable *table = CADPropertyTable::Instance();
    property = table ? table->FindAs<xRangeProperty<float>>(propertyId) : nullptr;
    if (property)
        value = property->GetValue();
    return property != nullptr;
}

float xToolParamBoundRange::Min() const
{
    return property ? property->GetMin() : 0.0f;
}

float xToolParamBoundRange::Max() const
{
    return property ? property->GetMax() : 0.0f;
}

float xToolParamBoundRange::Step() const
{
    return property ? property->GetStep() : 0.0f;
}

QString xToolParamBoundRange::Label() const
{
    return property ? property->GetLabel() : QString();
}

QString xToolParamBoundRange::Unit() const
{
    return property ? property->GetUnit() : QString();
}

void xToolParamBoundRange::Set(float v)
{
    StoreGuarded(guard, value, v, [&](float old) {
        if (property)
            property->SetValue(v);
        Call(changed, v, old);
    });
}

void xToolParamBoundRange::Update(float v, bool callChanged, const xToolParamSignal &notify)
{
    StoreGuarded(guard, value, v, [&](float old) {
        if (property)
            property->SetValue(v);
        if (callChanged)
            Call(changed, v, old);
        notify.Emit();
    });
}

void xToolParamBoundRange::Press()
{
    pressed = true;
    Call(pressedCallback);
}

void xToolParamBoundRange::Release()
{
    pressed = false;
    Call(released);
}

// ---- checkboxes ----

void xToolParamCheckbox::Set(bool v)
{
    StoreGuarded(guard, value, v, [&](bool old) {
        Call(changed, v, old);
        Call(afterChange);
    });
}

void xToolParamCheckbox::Update(bool v, bool callChanged, const xToolParamSignal &notify)
{
    StoreGuarded(guard, value, v, [&](bool old) {
        if (callChanged)
            Call(changed, v, old);
        notify.Emit();
    });
}

bool xToolParamBoundCheckbox::Bind(int propertyId)
{
    CADPropertyTable *table = CADPropertyTable::Instance();
    property = table ? table->FindAs<xProperty<bool>>(propertyId) : nullptr;
    if (property)
        value = property->GetValue();
    return property != nullptr;
}

QString xToolParamBoundCheckbox::Label() const
{
    return property ? property->GetLabel() : QString();
}

void xToolParamBoundCheckbox::Set(bool v)
{
    StoreGuarded(guard, value, v, [&](bool old) {
        Call(changed, v, old);
        // The callback may have adjusted the own copy: the setting gets what stands now.
        if (property)
            property->SetValue(value);
        Call(afterChange);
    });
}

void xToolParamBoundCheckbox::Update(bool v, bool callChanged, const xToolParamSignal &notify)
{
    StoreGuarded(guard, value, v, [&](bool old) {
        if (callChanged)
            Call(changed, v, old);
        if (property)
            property->SetValue(value);
        notify.Emit();
    });
}

// ---- button, selection ----

void xToolParamButton::Invoke() const
{
    Call(invoke);
}

void xToolParamSelection::Set(int position)
{
    StoreGuarded(guard, selected, position, [&](int old) {
        Call(changed, position, old);
        Call(afterChange);
    });
}

void xToolParamSelection::Update(int position, bool callChanged, const xToolParamSignal &notify)
{
    StoreGuarded(guard, selected, position, [&](int old) {
        if (callChanged)
            Call(changed, position, old);
        notify.Emit();
    });
}

void xRegisterToolParamTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<std::vector<int>>("std::vector<int>");
        qRegisterMetaType<std::vector<QString>>("std::vector<QString>");
    });
}
