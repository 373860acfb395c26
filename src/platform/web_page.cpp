/*
 * Opens web addresses through one gate: IsWebAddress must accept the address before either the
 * installed opener or the desktop gets it.
 */
#include "platform/web_page.h"

#include "platform/text.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
WebPageOpener& Opener() {
    static WebPageOpener opener;
    return opener;
}
} // namespace

bool IsWebAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(Cp1252ToUtf8(address)), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool OpenWebPage(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    if (Opener()) return Opener()(address);
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(Cp1252ToUtf8(address)), QUrl::StrictMode));
}

void SetWebPageOpener(WebPageOpener opener) {
    Opener() = std::move(opener);
}
