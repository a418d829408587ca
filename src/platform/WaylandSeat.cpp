/*
 * Decides, before the application object exists, whether to set QT_IM_MODULE: it checks for Qt's
 * Wayland platform plugin and, only when the session resolves to Wayland, opens a short connection
 * of its own to the compositor to see whether a wl_seat global is offered. The Wayland client
 * library is opened with dlopen and its entry points looked up by name, so the program still
 * starts where the library is absent, and any missing symbol makes the probe answer nothing. The
 * probe connects, creates a registry, attaches a listener whose global callback sets a bool, runs
 * one roundtrip and then tears everything down in reverse order.
 */
#include "platform/WaylandSeat.h"

#include "platform/DesktopSession.h"

#include <QDir>
#include <QLibraryInfo>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quenlar {

namespace {

// The few entry points of the Wayland client library the question needs, looked up at run time:
// the library comes with Qt's Wayland platform, which need not be installed.
struct WaylandClient {
    using Connect = void *(*)(const char *);
    using Disconnect = void (*)(void *);
    using Roundtrip = int (*)(void *);
    using MarshalConstructor = void *(*)(void *, std::uint32_t, const void *, ...);
    using AddListener = int (*)(void *, void (**)(void), void *);
    using Destroy = void (*)(void *);

    void *library = nullptr;
    Connect connect = nullptr;
    Disconnect disconnect = nullptr;
    Roundtrip roundtrip = nullptr;
    MarshalConstructor marshalConstructor = nullptr;
    AddListener addListener = nullptr;
    Destroy destroy = nullptr;
    const void *registryInterface = nullptr;

    WaylandClient() {
        // RTLD_NOW resolves the library's own references at load time, so a broken install fails
        // here rather than in a later call; RTLD_LOCAL keeps its symbols from resolving references
        // of libraries loaded afterwards.
        library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
        // Without the library every pointer stays null, so usable() is false.
        if (!library)
            return;
        connect = reinterpret_cast<Connect>(::dlsym(library, "wl_display_connect"));
        disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "wl_display_disconnect"));
        roundtrip = reinterpret_cast<Roundtrip>(::dlsym(library, "wl_display_roundtrip"));
        marshalConstructor = reinterpret_cast<MarshalConstructor>(::dlsym(library, "wl_proxy_marshal_constructor"));
        addListener = reinterpret_cast<AddListener>(::dlsym(library, "wl_proxy_add_listener"));
        destroy = reinterpret_cast<Destroy>(::dlsym(library, "wl_proxy_destroy"));
        // This is a data object rather than a function: its address is passed as the type of the
        // registry proxy that marshalConstructor creates.
        registryInterface = ::dlsym(library, "wl_registry_interface");
    }
    ~WaylandClient() {
        if (library)
            ::dlclose(library);
    }
    // The handle is closed once, in the destructor, so copies are refused.
    WaylandClient(const WaylandClient &) = delete;
    WaylandClient &operator=(const WaylandClient &) = delete;

    // All seven lookups must have succeeded; the probe calls every one of them.
    bool usable() const {
        return connect && disconnect && roundtrip && marshalConstructor && addListener && destroy && registryInterface;
    }
};

// wl_display.get_registry is request 1 of the display; the registry's events are "global" and
// "global_remove", in this order.
constexpr std::uint32_t kGetRegistry = 1;

// The library calls the listener's entries by event index, so these two members must keep this
// order and the struct must hold nothing else.
struct RegistryListener {
    void (*global)(void *data, void *registry, std::uint32_t name, const char *interface, std::uint32_t version);
    void (*globalRemove)(void *data, void *registry, std::uint32_t name);
};

// data is the bool given to addListener; any wl_seat global sets it and nothing clears it, so one
// seat among several is enough for true.
void onGlobal(void *data, void *, std::uint32_t, const char *interface, std::uint32_t) {
    if (interface && std::strcmp(interface, "wl_seat") == 0)
        *static_cast<bool *>(data) = true;
}

// Removals do not matter here, but the slot still holds a function for any removal event that
// arrives during the roundtrip.
void onGlobalRemove(void *, void *, std::uint32_t) {}

const RegistryListener kRegistryListener{onGlobal, onGlobalRemove};

} // namespace

bool waylandPlatformInstalled() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty();
}

std::optional<bool> waylandCompositorHasSeat() {
    // An empty WAYLAND_SOCKET counts as unset.
    if (const char *handedOver = std::getenv("WAYLAND_SOCKET"); handedOver && *handedOver)
        return std::nullopt;
    const WaylandClient client;
    if (!client.usable())
        return std::nullopt;
    // A null name makes the library use WAYLAND_DISPLAY, or its default socket when that is unset.
    void *display = client.connect(nullptr);
    if (!display)
        return std::nullopt;
    bool seat = false;
    // answer stays empty unless the registry is made, the listener attached and the roundtrip
    // succeeds; only then is seat copied into it.
    std::optional<bool> answer;
    // The trailing null fills the place of the new object's id, as in the library's own
    // wl_display_get_registry.
    if (void *registry = client.marshalConstructor(display, kGetRegistry, client.registryInterface, nullptr)) {
        // The listener is a table of functions, as the library's generated code passes it.
        auto *listener = reinterpret_cast<void (**)(void)>(const_cast<RegistryListener *>(&kRegistryListener));
        // addListener returns 0 on success; the roundtrip returns once the compositor has handled
        // get_registry, by which point the registry's global events have been dispatched to
        // onGlobal.
        if (client.addListener(registry, listener, &seat) == 0 && client.roundtrip(display) >= 0)
            answer = seat;
        // The registry proxy is destroyed before the display it belongs to is disconnected.
        client.destroy(registry);
    }
    client.disconnect(display);
    return answer;
}

void chooseInputMethodForSession() {
    const SessionEnvironment environment = SessionEnvironment::current();
    // A method already chosen in the environment is never overridden.
    if (!environment.inputMethod.empty())
        return; // the user's choice stands
    const WindowSystem system = windowSystemFor(environment, waylandPlatformInstalled());
    if (system != WindowSystem::Wayland)
        return; // the compositor is asked only where its answer can change the choice
    // A method returned by inputMethodFor overwrites QT_IM_MODULE; when it returns none, the
    // environment is left as it is.
    if (const auto method = inputMethodFor(system, environment, waylandCompositorHasSeat()))
        ::setenv("QT_IM_MODULE", method->c_str(), 1);
}

} // namespace quenlar
