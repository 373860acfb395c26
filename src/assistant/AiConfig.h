#pragma once
// The assistant's two files. "ai_providers.json" lists the language-model
// services (read once, beside the program, in its parent folder or in the
// user's configuration folder; a built-in list when none is accepted).
// "ai_settings.json" in the user's configuration folder holds the user's
// choices, read at every use and rewritten whole at every change under
// AiSettingsMutex. Secrets (API keys, account tokens) never go into it: they
// go to the desktop keyring, or without one to the private file
// "ai_secrets.json" beside it (mode 0600 in a 0700 folder).

#include "scripting/JsonValue.h"

#include <memory>
#include <mutex>
#include <string>

class CAiProvider;

// The provider configuration, loaded on the first call: the first candidate
// file whose "providers" is an array of records, else the built-in one. A
// file of another shape is refused with a message naming it (to standard
// error, and kept for AiProvidersRefusal).
const JsonValue& LoadAiProviders();
// The message of the last file LoadAiProviders refused; empty when none.
std::string AiProvidersRefusal();
const JsonValue* FindAiProvider(const std::string& name);
std::string AiProviderNames();
void AiProviderModels(std::string& out, const std::string& name);
std::string AiProviderDefaultModel(const std::string& name);
void AiProviderKeyEnv(std::string& out, const std::string& name);
void AiProviderKind(std::string& out, const std::string& name);
void GetProviderSetting(std::string& out, const std::string& name, const std::string& key);
void DefaultAiProviderName(std::string& out);
// A provider for the named record (empty model and endpoint: the record's);
// null for an unknown name or kind.
std::unique_ptr<CAiProvider> CreateAiProvider(const std::string& name, const std::string& model,
                                              const std::string& key, const std::string& endpoint);

// The settings.
std::recursive_mutex& AiSettingsMutex();
void AiSettingsPath(std::string& out);
void LoadAiSettings(JsonValue& out);
// Writes the whole object atomically; keys found in it move to the private
// store first. False when the file could not be written (the old one stays).
bool SaveAiSettings(const JsonValue& settings);
void GetAiSetting(std::string& out, const std::string& key);
bool SetAiSetting(const std::string& key, const std::string& value);
void GetSavedApiKey(std::string& out, const std::string& provider);
// Stores the key; note (optional) gets the text telling the user where it went.
bool SaveApiKey(const std::string& provider, const std::string& key, std::string* note = nullptr);
// The private file that holds secrets when no keyring runs.
std::string AiSecretsPath();

// The kinds of secret, by provider.
inline constexpr const char* kAiSecretKey = "api_key";
inline constexpr const char* kAiSecretAccessToken = "access_token";
inline constexpr const char* kAiSecretRefreshToken = "refresh_token";
enum class AiSecretPlace { None, Keyring, File };
// Stores a secret in the keyring, else in the private file (None: neither
// took it). An empty value removes it.
AiSecretPlace StoreAiSecret(const std::string& provider, const std::string& kind, const std::string& value);
// The stored secret, empty when there is none.
std::string LoadAiSecret(const std::string& provider, const std::string& kind);
// Removes it from the keyring and the file; false when one of them failed.
bool ForgetAiSecret(const std::string& provider, const std::string& kind);

// For tests: the program's folder and the configuration folder to use
// (empty: the real ones), and forgetting the loaded provider configuration.
namespace AiConfigTesting {
void SetFolders(const std::string& programFolder, const std::string& configFolder);
void ForgetProviders();
} // namespace AiConfigTesting
