// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The query of an address, its names and values decoded.
using QueryParams = std::multimap<std::string, std::string>;

// Which page an address asks for, and what its query means: the part of
// answering that reads nothing but the request.
namespace webroute {

enum class Route {
    Health,
    Main,
    Action,
    ItemChooser,
    SetChooser,
    Comparison,
    Browser,
    Optimizer,
    About,
    Style,
    Picture,
    Icon,
    Eval,
    NotFound
};

Route routeOf(std::string_view method, std::string_view path);

// The value of a query field, empty when absent; the first when repeated.
QString param(const QueryParams &params, const std::string &name);
bool hasParam(const QueryParams &params, const std::string &name);

// The fitting-eval action line that an action address asks for: one of the
// main window's and the choosers' actions, with only the fields they take
// (numbers where the protocol wants numbers). nullopt for any other action.
std::optional<QByteArray> actionLine(const QueryParams &params);

// The name in a picture address "<folder><name>.png", or nullopt.
std::optional<QString> pictureName(std::string_view path, std::string_view folder);

// A whole number typed into a form: nullopt when empty; `bad` is set when
// the text is no whole number.
std::optional<qint32> numberField(const QString &text, bool &bad);

} // namespace webroute
