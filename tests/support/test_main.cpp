// Test main shared by every test program: an offscreen Qt application (for
// painting, fonts and widgets) and a reset of process-wide state before each test.
#include "support/process_state.h"

#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/blocks/FigureFactory.h"
#include "platform/secret_store.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

// The leak checker of GCC 12 crashes at exit on the stale thread-local block
// of an image plugin that Qt has unloaded (the libraries libcurl brings make
// that block a dynamic one), so it skips thread-local roots. Without them it
// would take glib's and the print system's (cups) per-thread buffers for
// leaks: those are suppressed.
// LSAN_OPTIONS still adds to this.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0.so\nleak:_cupsGlobals\n"; }

namespace {
class ResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ResetProcessState(); }
};

// The profile, settings and user libraries of a test program live in a
// folder of its own, removed at the end: a test never reads what the user or
// another test program left there, nor writes into the user's own. Empty
// when the environment is already private (the keyring runs).
std::string UsePrivateProfile() {
    if (std::getenv("ORVOCAD_PRIVATE_KEYRING")) return {};
    std::string folder = (std::filesystem::temp_directory_path() / "orvo_profile_XXXXXX").string();
    if (!mkdtemp(folder.data())) return {};
    for (const auto& [name, sub] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "data"},
                                    std::pair{"XDG_CACHE_HOME", "cache"}})
        setenv(name, (folder + "/" + sub).c_str(), 1);
    return folder;
}
} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Tests never reach the user's own keyring; the keyring tests run inside
    // a private session bus (tests/tools/with_private_keyring.sh).
    if (!std::getenv("ORVOCAD_PRIVATE_KEYRING")) KeyringTesting::Disable(true);
    // Nor the user's session bus: the automation tests start a bus of their own.
    setenv("ORVOCAD_NO_DBUS", "1", 1);
    // Nor the maker's update site: a check that a test does not point at its
    // own server goes to a closed port of this computer.
    setenv("ORVOCAD_UPDATE_URL", "http://127.0.0.1:9/latest.json", 0);
    const std::string profile = UsePrivateProfile();
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    RegisterFigureTypes();
    ConstraintWave::InstallConstraintWave();
    testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    if (!profile.empty()) std::filesystem::remove_all(profile, ignored);
    return result;
}
