#pragma once
// Texts between the framework's interface (UTF-8 std::string) and Qt.
#include <QString>

#include <string>

namespace ui {

inline QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}
inline std::string S(const QString& text)
{
    return text.toStdString();
}

} // namespace ui
