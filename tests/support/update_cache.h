#pragma once
// The update's files in a folder of the test's own: XDG_CACHE_HOME points
// there while the object lives (other test programs run at the same time),
// and ORVOCAD_UPDATE_URL is unset when it goes.

#include <cstdlib>
#include <string>

class UpdateCacheScope {
public:
    explicit UpdateCacheScope(const std::string& folder) {
        if (const char* cache = std::getenv("XDG_CACHE_HOME")) m_old = cache;
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    ~UpdateCacheScope() {
        unsetenv("ORVOCAD_UPDATE_URL");
        if (m_old.empty())
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", m_old.c_str(), 1);
    }
    UpdateCacheScope(const UpdateCacheScope&) = delete;
    UpdateCacheScope& operator=(const UpdateCacheScope&) = delete;

private:
    std::string m_old;
};
