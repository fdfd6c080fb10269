// Process-wide objects that the CAD context creates around the document. Each is reached
// through the address of its owning pointer (Instance), null outside a CAD layout.
// Their working parts belong to the subsystems that use them; here they are the real
// classes with the construction arguments and lifetimes of the CAD context.
//
// Thread safety: created and deleted on the GUI thread.
#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// The nine-point colour map of segmented components (x = k / 8).
class ComponentColorMap
{
public:
    ComponentColorMap();
    static std::unique_ptr<ComponentColorMap> *Instance();
    // Colour (three fractions of 255) at x in 0..1, linear between the points.
    std::array<double, 3> GetColor(double x) const;
    static const std::array<std::array<int, 3>, 9> &Points();
};

// Contact distances between objects: the contact range R (penetration depths from 0 to R
// are coloured) and the two-colour display flag that the mesh labels' distance colour
// maps read.
class xComputeContact
{
public:
    static std::unique_ptr<xComputeContact> *Instance();
    void SetContactSet(const void *contactSet) { m_contactSet = contactSet; }
    const void *GetContactSet() const { return m_contactSet; }
    float GetContactRange() const { return m_contactRange; }
    void SetContactRange(float range) { m_contactRange = range; }
    uint8_t GetTwoColors() const { return m_twoColors; }
    void SetTwoColors(uint8_t on) { m_twoColors = on; }
    // How far from a surface contacts are searched: the larger of 1 and R + 1.
    float GetSearchRadius() const { return m_contactRange + 1.0f > 1.0f ? m_contactRange + 1.0f : 1.0f; }

private:
    const void *m_contactSet = nullptr;
    float m_contactRange = 1.0f;
    uint8_t m_twoColors = 0;
};

// Catalogue of teeth libraries below a database folder.
class TeethLibraryCatalog
{
public:
    explicit TeethLibraryCatalog(const QString &databaseFolder) : m_folder(databaseFolder) {}
    static std::unique_ptr<TeethLibraryCatalog> *Instance();
    QString GetFolder() const { return m_folder; }

private:
    QString m_folder;
};

namespace xQt {
namespace detail {
class callback_dispatcher_internal;
}

// A QEvent of type 2000 carrying a function to run on the GUI thread with the receiving
// object as argument.
template <class Receiver> class callback_event : public QEvent
{
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(2000);
    explicit callback_event(std::function<void(Receiver *)> function) : QEvent(kType), m_function(std::move(function))
    {}
    void Run(Receiver *receiver) const
    {
        if (m_function)
            m_function(receiver);
    }

private:
    std::function<void(Receiver *)> m_function;
};

namespace detail {
// Runs posted callback events on the thread it lives in (the GUI thread). Posting reads
// the process-wide pointer and hands the event to Qt under one lock that teardown also
// takes to clear the pointer, so a poster on any thread (Qt's pool, TBB, std::thread)
// either posts to a live dispatcher or finds none. Events still queued when the
// dispatcher is deleted are destroyed without running.
class callback_dispatcher_internal : public QObject
{
    Q_OBJECT
public:
    // The process-wide dispatcher, null outside a CAD environment.
    static callback_dispatcher_internal *Get();
    // Makes a new dispatcher (deleting one made before). GUI thread only.
    static void Create();
    // Clears the pointer, then deletes the dispatcher and with it its queued events. GUI
    // thread only.
    static void Destroy();
    // Posts the event (taking it over) to the current dispatcher; false, deleting the
    // event, when there is none. Any thread.
    static bool Post(QEvent *event);

protected:
    void customEvent(QEvent *event) override;

private:
    static std::atomic<callback_dispatcher_internal *> &Pointer();
    static std::mutex &PostLock();
};
} // namespace detail

using dispatcher_event = callback_event<detail::callback_dispatcher_internal>;

// Posts function to the process-wide dispatcher from any thread; false when none exists.
bool PostCallback(std::function<void(detail::callback_dispatcher_internal *)> function);
// The same for a function without arguments.
bool PostToGuiThread(std::function<void()> function);
} // namespace xQt
