#pragma once
// Secrets in the desktop keyring: the freedesktop Secret Service on the
// session bus, through libsecret. Each secret is found by three attributes:
// application "OrvoCAD", the provider's name and the kind of secret. Nothing
// here writes a secret anywhere else or into any message.

#include <string>

// True when a Secret Service runs (or can be started) on the session bus.
// Worked out once; without a session bus it is false at once.
bool KeyringAvailable();

// Stores the secret under a label the keyring shows its user; false when
// there is no keyring or it refused.
bool KeyringStore(const std::string& label, const std::string& provider, const std::string& kind,
                  const std::string& secret);
// True with the secret when the keyring holds one.
bool KeyringLookup(const std::string& provider, const std::string& kind, std::string& secret);
// Removes the secret; true when none is left.
bool KeyringClear(const std::string& provider, const std::string& kind);

// For tests: work out the availability again (after the environment changed),
// or leave the keyring out whatever runs.
namespace KeyringTesting {
void Forget();
void Disable(bool disabled);
} // namespace KeyringTesting
