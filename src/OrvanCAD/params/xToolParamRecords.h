// The per-parameter records behind every generated tool parameter object (x<Tool>Params).
//
// A parameter object holds one record per parameter; its generated getters read the
// record's fields, its generated setters call the record's Set. Set follows one rule for
// every value kind: an unchanged value returns at once (floats: a NaN on either side counts
// as changed); otherwise the record's guard is tried without waiting and the value is
// dropped when the guard is held (by another thread, or further up this thread's stack by a
// change in progress); else the value is stored, the callbacks run with the new and the old
// value, and the guard is released. Setters never clamp and never emit a signal; Update is
// the owning tool's notifying form, which emits the parameter's "changed" signal while the
// guard is still held.
//
// Thread safety: getters and the pressed/released/invoke calls take no lock. Each value
// record has its own guard, an atomic flag: unlike a std::mutex it refuses a second holder
// on the same thread, which is exactly the "drop, don't wait" rule.
#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

class QObject;
struct QMetaObject;
template <class T> class xRangeProperty;
template <class T> class xProperty;

// Non-blocking, non-recursive exclusive guard of one parameter.
class xToolParamGuard
{
public:
    bool TryLock() noexcept { return !m_held.exchange(true, std::memory_order_acquire); }
    void Unlock() noexcept { m_held.store(false, std::memory_order_release); }
    bool IsHeld() const noexcept { return m_held.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_held{false};
};

// The "changed" signal of one parameter: emitted by index on the class's static meta-object,
// as a generated signal function does.
struct xToolParamSignal {
    QObject *sender = nullptr;
    const QMetaObject *metaObject = nullptr;
    int localIndex = -1;
    void Emit() const;
};

// Plain float or int range with its own limits.
template <class T> struct xToolParamRangeT {
    T defaultValue = T(0);
    T value = T(0);
    T minimum = T(0);
    T maximum = T(0);
    T step = T(1);
    QString label;
    QString unit;
    bool pressed = false;
    bool visible = true;
    bool enable = true;
    int order = -1;
    xToolParamGuard guard;
    std::function<void(T, T)> changed;
    std::function<void()> released;
    std::function<void()> pressedCallback;

    void Set(T v);
    void Update(T v, bool callChanged, const xToolParamSignal &notify);
    void Press();
    void Release();
};
using xToolParamRange = xToolParamRangeT<float>;
using xToolParamIntRange = xToolParamRangeT<int>;
extern template struct xToolParamRangeT<float>;
extern template struct xToolParamRangeT<int>;

// Float range whose label, limits, step and unit live in a setting of the CAD property table.
struct xToolParamBoundRange {
    xRangeProperty<float> *property = nullptr; // not owned; outlives the record
    float value = 0.0f;                        // own copy, never re-read from the setting
    bool pressed = false;
    bool visible = true;
    bool enable = true;
    int order = -1;
    xToolParamGuard guard;
    std::function<void(float, float)> changed;
    std::function<void()> released;
    std::function<void()> pressedCallback;

    // Looks the setting up in the live CAD property table and keeps it only when it is a
    // float range; the value starts from the setting's current value. False when absent.
    bool Bind(int propertyId);
    float Min() const;
    float Max() const;
    float Step() const;
    QString Label() const;
    QString Unit() const;
    void Set(float v);
    void Update(float v, bool callChanged, const xToolParamSignal &notify);
    void Press();
    void Release();
};

struct xToolParamCheckbox {
    bool defaultValue = false;
    bool value = false;
    QString label;
    bool visible = true;
    bool enable = true;
    int order = -1;
    xToolParamGuard guard;
    std::function<void(bool, bool)> changed;
    std::function<void()> afterChange;

    void Set(bool v);
    void Update(bool v, bool callChanged, const xToolParamSignal &notify);
};

// Checkbox whose label comes from a boolean setting of the CAD property table, which also
// receives every new value.
struct xToolParamBoundCheckbox {
    xProperty<bool> *property = nullptr; // not owned
    bool value = false;
    bool visible = true;
    bool enable = true;
    int order = -1;
    xToolParamGuard guard;
    std::function<void(bool, bool)> changed;
    std::function<void()> afterChange;

    bool Bind(int propertyId);
    QString Label() const;
    void Set(bool v);
    void Update(bool v, bool callChanged, const xToolParamSignal &notify);
};

struct xToolParamButton {
    QString label;
    bool state = false;
    bool visible = true;
    bool enable = true;
    int order = -1;
    std::function<void()> invoke;

    void Invoke() const;
};

struct xToolParamText {
    QString text;
    bool visible = true;
    int order = -1;
};

struct xToolParamImage {
    QString path; // relative to the program's folder
    bool visible = true;
    int alignment = 0;
    int order = -1;
};

struct xToolParamSelection {
    int defaultSelected = 0;
    int selected = 0;
    QString label;
    std::vector<QString> itemLabels;
    std::vector<int> items;
    bool visible = true;
    bool enable = true;
    int order = -1;
    xToolParamGuard guard;
    std::function<void(int, int)> changed;
    std::function<void()> afterChange;

    void Set(int position);
    void Update(int position, bool callChanged, const xToolParamSignal &notify);
};

// Registers "std::vector<int>" and "std::vector<QString>" with the meta-type system (the
// panels ask for list results by these names). Idempotent; parameter objects call it.
void xRegisterToolParamTypes();
