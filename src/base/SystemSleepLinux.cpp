// Platform code: keeping a Linux computer awake through logind. Its Inhibit call over the
// system D-Bus takes a "sleep:idle" lock in "block" mode and answers with a file
// descriptor; the lock holds until every copy of that descriptor is closed (so also when
// the program ends, however it ends).
#include "base/SystemSleep.h"

#if JUCE_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <systemd/sd-bus.h>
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

struct BusRef
{
    sd_bus* bus = nullptr;
    ~BusRef() { sd_bus_flush_close_unref(bus); }
};

struct MessageRef
{
    sd_bus_message* message = nullptr;
    ~MessageRef() { sd_bus_message_unref(message); }
};

struct ErrorRef
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~ErrorRef() { sd_bus_error_free(&error); }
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
        BusRef connection;
        if (const int r = sd_bus_open_system(&connection.bus); r < 0)
            return {nullptr, "no system bus: " + errorText(r)};

        MessageRef call;
        int r = sd_bus_message_new_method_call(connection.bus, &call.message,
                                               "org.freedesktop.login1", "/org/freedesktop/login1",
                                               "org.freedesktop.login1.Manager", "Inhibit");
        if (r >= 0)
            r = sd_bus_message_append(call.message, "ssss", "sleep:idle", who.toRawUTF8(),
                                      why.toRawUTF8(), "block");
        if (r < 0)
            return {nullptr, "logind: " + errorText(r)};

        ErrorRef error;
        MessageRef reply;
        r = sd_bus_call(connection.bus, call.message, callTimeoutMicroseconds, &error.error,
                        &reply.message);
        if (r < 0)
            return {nullptr, "logind: " + (sd_bus_error_is_set(&error.error) &&
                                                   error.error.message != nullptr
                                               ? juce::String::fromUTF8(error.error.message)
                                               : errorText(r))};

        int lent = -1;
        if (r = sd_bus_message_read(reply.message, "h", &lent); r < 0)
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
