#pragma once
// A web page opened in the user's browser (ShellExecute "open" on the
// original platform). Only http and https addresses are opened: an address
// that comes from the profile must not start a program or open a local file.
// Tests install an opener that sees every page instead.

#include <functional>
#include <string>

// Opens the address; false when it is not an http or https address or the
// desktop could not open it.
bool OpenWebPage(const std::string& address);
// Whether the address is one OpenWebPage opens (http:// or https://, a host).
bool IsWebAddress(const std::string& address);

// Tests: sees every address that passed the check instead of the desktop;
// empty puts the desktop back.
using WebPageOpener = std::function<bool(const std::string& address)>;
void SetWebPageOpener(WebPageOpener opener);
