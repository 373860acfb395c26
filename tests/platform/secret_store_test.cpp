/*
 * Stores, replaces, looks up and clears secrets through the Keyring functions, and checks that
 * they return false when no session bus can be found. The first test needs a real keyring and
 * skips itself unless ORVOCAD_PRIVATE_KEYRING is set. The second removes two variables from the
 * process environment, so it has to put them and the Keyring state back for tests that run later.
 */
#include "platform/secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Inside tests/tools/with_private_keyring.sh: a private bus and keyring.
TEST(PrivateKeyring, StoresLooksUpAndClears) {
    if (!std::getenv("ORVOCAD_PRIVATE_KEYRING")) GTEST_SKIP() << "runs inside a private keyring";
    KeyringTesting::Forget();
    ASSERT_TRUE(KeyringAvailable());
    ASSERT_TRUE(KeyringStore("OrvoCAD API key for a", "a", "api_key", "sk-first"));
    ASSERT_TRUE(KeyringStore("OrvoCAD API key for a", "a", "api_key", "sk-second")); // replaces
    ASSERT_TRUE(KeyringStore("OrvoCAD access token for a", "a", "access_token", "tok"));
    std::string secret;
    ASSERT_TRUE(KeyringLookup("a", "api_key", secret));
    EXPECT_EQ(secret, "sk-second");
    ASSERT_TRUE(KeyringLookup("a", "access_token", secret));
    EXPECT_EQ(secret, "tok");
    EXPECT_FALSE(KeyringLookup("b", "api_key", secret));
    EXPECT_TRUE(KeyringClear("a", "api_key"));
    EXPECT_FALSE(KeyringLookup("a", "api_key", secret));
    EXPECT_TRUE(KeyringClear("a", "api_key")); // nothing left is fine
    EXPECT_TRUE(KeyringLookup("a", "access_token", secret));
}

TEST(Keyring, NoneWithoutASessionBus) {
    const char* names[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};
    std::string saved[2];
    // Tells an unset variable from an empty one, so that only those that existed are set again.
    bool had[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (const char* v = std::getenv(names[i])) {
            had[i] = true;
            saved[i] = v;
        }
        unsetenv(names[i]);
    }
    KeyringTesting::Disable(false);
    KeyringTesting::Forget();
    EXPECT_FALSE(KeyringAvailable());
    std::string secret;
    EXPECT_FALSE(KeyringStore("l", "a", "api_key", "x"));
    EXPECT_FALSE(KeyringLookup("a", "api_key", secret));
    for (int i = 0; i < 2; ++i) {
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    }
    KeyringTesting::Forget();
    // Leaves the keyring disabled for later tests, except in a run that has a private one.
    if (!std::getenv("ORVOCAD_PRIVATE_KEYRING")) KeyringTesting::Disable(true);
}
