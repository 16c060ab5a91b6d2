// Platform code: keeping a Linux computer awake through logind. Its Inhibit call over the
// system D-Bus takes a "sleep:idle" lock in "block" mode and answers with a file
// descriptor; the lock holds until every copy of that descriptor is closed (so also when
// the program ends, however it ends).
//
// sd-bus is loaded from libsystemd when the first lock is asked for, not at start-up: only
// an upload needs it, and the library and those it brings (gcrypt, lz4, lzma, ...) would
// otherwise be loaded into every start of the editor and of plim.
#include "base/SystemSleep.h"

#if JUCE_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <systemd/sd-bus.h>
#include <type_traits>
#include <unistd.h>

namespace SystemSleep
{
namespace
{
/** How long logind may take to answer: it answers at once, and an upload must not wait
    long on a bus that hangs. */
constexpr std::uint64_t callTimeoutMicroseconds = 3 * 1000 * 1000;

/** The descriptor logind handed out: the lock lasts until it is closed. */
class LogindLock : public Hold
{
public:
    explicit LogindLock(int descriptor) : fd(descriptor) {}
    ~LogindLock() override { ::close(fd); }

private:
    const int fd;

    JUCE_DECLARE_NON_COPYABLE(LogindLock)
};

/** The sd-bus calls the inhibitor makes, from libsystemd loaded on first use. */
struct SdBus
{
    decltype(&::sd_bus_open_system) openSystem = nullptr;
    decltype(&::sd_bus_flush_close_unref) flushCloseUnref = nullptr;
    decltype(&::sd_bus_message_new_method_call) newMethodCall = nullptr;
    decltype(&::sd_bus_message_append) append = nullptr;
    decltype(&::sd_bus_call) call = nullptr;
    decltype(&::sd_bus_message_read) read = nullptr;
    decltype(&::sd_bus_message_unref) messageUnref = nullptr;
    decltype(&::sd_bus_error_free) errorFree = nullptr;
    decltype(&::sd_bus_error_is_set) errorIsSet = nullptr;

    /** The calls when the library and each of them were found; nullptr otherwise. The
        library stays loaded until the program ends. */
    static const SdBus* get()
    {
        static const std::unique_ptr<SdBus> loaded = load();
        return loaded.get();
    }

private:
    static std::unique_ptr<SdBus> load()
    {
        static juce::DynamicLibrary library;
        if (!library.open("libsystemd.so.0"))
            return nullptr;
        auto calls = std::make_unique<SdBus>();
        bool complete = true;
        const auto find = [&](auto& function, const char* name)
        {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.getFunction(name));
            complete = complete && function != nullptr;
        };
        find(calls->openSystem, "sd_bus_open_system");
        find(calls->flushCloseUnref, "sd_bus_flush_close_unref");
        find(calls->newMethodCall, "sd_bus_message_new_method_call");
        find(calls->append, "sd_bus_message_append");
        find(calls->call, "sd_bus_call");
        find(calls->read, "sd_bus_message_read");
        find(calls->messageUnref, "sd_bus_message_unref");
        find(calls->errorFree, "sd_bus_error_free");
        find(calls->errorIsSet, "sd_bus_error_is_set");
        return complete ? std::move(calls) : nullptr;
    }
};

struct BusRef
{
    const SdBus& sd;
    sd_bus* bus = nullptr;
    ~BusRef() { sd.flushCloseUnref(bus); }
};

struct MessageRef
{
    const SdBus& sd;
    sd_bus_message* message = nullptr;
    ~MessageRef() { sd.messageUnref(message); }
};

struct ErrorRef
{
    const SdBus& sd;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~ErrorRef() { sd.errorFree(&error); }
};

juce::String errorText(int negativeErrno)
{
    return std::strerror(-negativeErrno);
}

class LogindInhibitor : public Inhibitor
{
public:
    Held hold(const juce::String& who, const juce::String& why) override
    {
        const auto* sd = SdBus::get();
        if (sd == nullptr)
            return {nullptr, "no system bus: libsystemd.so.0 could not be loaded"};

        BusRef connection{*sd};
        if (const int r = sd->openSystem(&connection.bus); r < 0)
            return {nullptr, "no system bus: " + errorText(r)};

        MessageRef call{*sd};
        int r = sd->newMethodCall(connection.bus, &call.message, "org.freedesktop.login1",
                                  "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                  "Inhibit");
        if (r >= 0)
            r = sd->append(call.message, "ssss", "sleep:idle", who.toRawUTF8(), why.toRawUTF8(),
                           "block");
        if (r < 0)
            return {nullptr, "logind: " + errorText(r)};

        ErrorRef error{*sd};
        MessageRef reply{*sd};
        r = sd->call(connection.bus, call.message, callTimeoutMicroseconds, &error.error,
                     &reply.message);
        if (r < 0)
            return {nullptr,
                    "logind: " + (sd->errorIsSet(&error.error) && error.error.message != nullptr
                                      ? juce::String::fromUTF8(error.error.message)
                                      : errorText(r))};

        int lent = -1;
        if (r = sd->read(reply.message, "h", &lent); r < 0)
            return {nullptr, "logind: " + errorText(r)};
        // The reply owns the descriptor it carries: keep a copy of our own.
        const int kept = ::fcntl(lent, F_DUPFD_CLOEXEC, 3);
        if (kept < 0)
            return {nullptr, "logind: " + errorText(-errno)};
        return {std::make_unique<LogindLock>(kept), {}};
    }
};
} // namespace

std::shared_ptr<Inhibitor> forThisSystem()
{
    return std::make_shared<LogindInhibitor>();
}

} // namespace SystemSleep
#endif
