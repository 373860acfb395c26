/*
 * Stores, finds and removes secrets in the desktop keyring through libsecret, keyed by
 * application, provider and kind. Store, lookup and clear first pass through KeyringAvailable,
 * which asks the session bus whether a secret service is running or can be started. That answer,
 * yes or no, is kept in g_known until Forget drops it. The calls are synchronous, so the calling
 * thread waits for the bus and the service.
 */
#include "platform/secret_store.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace {

// The names and types here must agree with the name and value pairs passed in the three calls
// below; the null name ends the list.
const SecretSchema kSchema = {
    "org.orvocad.Secret",
    SECRET_SCHEMA_NONE,
    {
        {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"provider", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

constexpr const char* kApplication = "OrvoCAD";
constexpr const char* kServiceName = "org.freedesktop.secrets";
constexpr int kBusCallMs = 3000;

std::mutex g_mutex;
int g_known = -1; // -1 not worked out, 0 none, 1 available; guarded by g_mutex
std::atomic<bool> g_disabled{false};

// A session bus without starting one: the address in the environment or the
// usual socket in the runtime folder (never the X11 auto-launch).
bool SessionBusConfigured() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An address that is set is accepted without a test; connecting decides later whether it
    // works.
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Whether the bus answers a call with a list of names holding kServiceName.
bool BusListHolds(GDBusConnection* bus, const char* method) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, nullptr, G_VARIANT_TYPE("(as)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kBusCallMs, nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    bool found = false;
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    const gchar* name = nullptr;
    // "&s" lends a pointer into the reply, so the name is only compared here and must not be freed
    // or kept.
    while (g_variant_iter_loop(names, "&s", &name)) {
        if (g_strcmp0(name, kServiceName) == 0) found = true;
    }
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return found;
}

bool WorkOutAvailability() {
    if (!SessionBusConfigured()) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // The first list holds services already running, the second those the bus can start on demand,
    // so an idle keyring still counts. The second call is skipped once the first finds the name.
    const bool found = BusListHolds(bus, "ListNames") || BusListHolds(bus, "ListActivatableNames");
    g_object_unref(bus);
    return found;
}

} // namespace

bool KeyringAvailable() {
    if (g_disabled.load()) return false;
    // Held across the bus calls, so threads arriving together wait for one answer instead of each
    // asking; each list call may take up to 3000 ms.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_known < 0) g_known = WorkOutAvailability() ? 1 : 0;
    return g_known == 1;
}

bool KeyringStore(const std::string& label, const std::string& provider, const std::string& kind,
                  const std::string& secret) {
    if (!KeyringAvailable()) return false;
    GError* error = nullptr;
    // An item with the same three attributes is replaced, so each provider and kind keeps one
    // secret.
    const gboolean ok =
        secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                   &error, "application", kApplication, "provider", provider.c_str(), "kind",
                                   kind.c_str(), nullptr);
    g_clear_error(&error);
    return ok;
}

bool KeyringLookup(const std::string& provider, const std::string& kind, std::string& secret) {
    if (!KeyringAvailable()) return false;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&kSchema, nullptr, &error, "application", kApplication, "provider",
                                               provider.c_str(), "kind", kind.c_str(), nullptr);
    g_clear_error(&error);
    // Null covers both an error and no match; the caller's string is then left as it was.
    if (!found) return false;
    secret = found;
    secret_password_free(found); // wipes the copy
    return true;
}

bool KeyringClear(const std::string& provider, const std::string& kind) {
    if (!KeyringAvailable()) return false;
    GError* error = nullptr;
    secret_password_clear_sync(&kSchema, nullptr, &error, "application", kApplication, "provider", provider.c_str(),
                               "kind", kind.c_str(), nullptr);
    const bool ok = error == nullptr; // false with no error: there was nothing to remove
    g_clear_error(&error);
    return ok;
}

namespace KeyringTesting {
void Forget() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_known = -1;
}
// Checked ahead of the remembered answer and leaves it alone, so enabling again needs no new bus
// query if one was already made.
void Disable(bool disabled) { g_disabled.store(disabled); }
} // namespace KeyringTesting
