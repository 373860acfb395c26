/*
 * Keeps profile entries in QSettings under the key "section/entry". A settings object is made for
 * each call, so no value is cached here between calls.
 */
#include "platform/Profile.h"

#include <QSettings>

namespace {
QSettings Settings() { return QSettings(QStringLiteral("OrrvoCAD"), QStringLiteral("OrvoCAD")); }

QString Key(const std::string& section, const std::string& entry) {
    return QString::fromStdString(section + "/" + entry);
}
} // namespace

int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    QVariant value = Settings().value(Key(section, entry));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // Parsed from text, so a stored " 42 " reads as 42, while "4.5" and "12abc" clear ok and give
    // the default.
    int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

void WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    Settings().setValue(Key(section, entry), value);
}

std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue) {
    QVariant value = Settings().value(Key(section, entry));
    // An entry that is present but empty gives the empty string; the default stands in only for an
    // absent one.
    return value.isValid() ? value.toString().toStdString() : defaultValue;
}

void WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
    Settings().setValue(Key(section, entry), QString::fromStdString(value));
}

bool HasProfileEntry(const std::string& section, const std::string& entry) {
    return Settings().contains(Key(section, entry));
}
