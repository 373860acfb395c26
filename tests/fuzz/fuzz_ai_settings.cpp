// "ai_providers.json", "ai_settings.json" and the private "ai_secrets.json"
// as a user or another program may leave them. The first byte picks the file
// (odd: providers; 2 in its low bits: secrets; else settings); the rest is
// its text.
//
// What must hold: a damaged settings file reads as an object; a providers
// file is accepted only with a "providers" list of records (else the built-in list
// serves); every accessor and CreateAiProvider answer for every listed name,
// and a key saved afterwards never lands in the settings file; a damaged
// secrets file reads as no secrets, and saving a key afterwards keeps it.

#include "assistant/AiConfig.h"
#include "assistant/CAiProvider.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "platform/secret_store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::string& Folder() { return FuzzScratchFolder(); }

void Write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyringTesting::Disable(true); // never the user's own keyring
    FuzzInput in(data, size);
    const std::uint8_t pick = in.Byte();
    const bool providers = pick & 1;
    const bool secrets = (pick & 3) == 2;
    const std::vector<std::uint8_t> rest = in.RestBytes();
    const std::string text(rest.begin(), rest.end());
    std::filesystem::remove_all(Folder() + "/config");
    std::filesystem::remove(Folder() + "/ai_providers.json");
    AiConfigTesting::SetFolders(Folder(), Folder() + "/config");
    AiConfigTesting::ForgetProviders();

    if (providers) {
        Write(Folder() + "/ai_providers.json", text);
        const JsonValue& config = LoadAiProviders();
        FUZZ_CHECK(config.Has("providers"));
        const JsonValue* list = config.Find("providers");
        FUZZ_CHECK(list->type == JsonValue::kArray); // a file of another shape is refused
        {
            for (const JsonValue& record : list->items) {
                const std::string name = record.GetString("name", "");
                std::string out;
                AiProviderModels(out, name);
                AiProviderKind(out, name);
                AiProviderKeyEnv(out, name);
                (void)AiProviderDefaultModel(name);
                if (auto provider = CreateAiProvider(name, "", "k", "")) (void)provider->DisplayName();
            }
        }
        std::string name;
        DefaultAiProviderName(name);
        FUZZ_CHECK(!name.empty());
        (void)AiProviderNames();
    } else if (secrets) {
        std::string path;
        AiSettingsPath(path); // makes the folder
        Write(AiSecretsPath(), text);
        (void)LoadAiSecret("p", kAiSecretKey);
        (void)LoadAiSecret("p", kAiSecretRefreshToken);
        FUZZ_CHECK(SaveApiKey("p", "sk-fuzz"));
        std::string key;
        GetSavedApiKey(key, "p");
        FUZZ_CHECK(key == "sk-fuzz");
        FUZZ_CHECK(ForgetAiSecret("p", kAiSecretKey));
        GetSavedApiKey(key, "p");
        FUZZ_CHECK(key.empty());
    } else {
        std::string path;
        AiSettingsPath(path);
        Write(path, text);
        JsonValue settings;
        LoadAiSettings(settings);
        FUZZ_CHECK(settings.type == JsonValue::kObject);
        std::string value;
        GetAiSetting(value, "provider");
        FUZZ_CHECK(SaveApiKey("p", "sk-fuzz"));
        JsonValue after;
        LoadAiSettings(after);
        FUZZ_CHECK(after.Serialize().find("sk-fuzz") == std::string::npos);
    }
    AiConfigTesting::SetFolders("", "");
    AiConfigTesting::ForgetProviders();
    return 0;
}
