// SPDX-License-Identifier: MIT
#include "web/WebRoute.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace webroute {

namespace {

// The only actions actionLine passes on; a missing action, an unlisted one or a repeated one
// yields nullopt.
const std::array<std::string_view, 6> kAddressActions = {"faction", "spin", "reset", "clear", "choose", "set"};
// Fields sent as JSON numbers when their text parses as a whole number. Query fields named in
// neither list are dropped from the line.
const std::array<std::string_view, 3> kNumberFields = {"index", "spinner", "slot"};
const std::array<std::string_view, 5> kTextFields = {"action", "step", "item", "name", "button"};

template<size_t N> bool among(const std::array<std::string_view, N> &names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// POST reaches only /api/eval, HEAD is routed like GET, and any other method is NotFound. Paths
// must match exactly, so "/about/" is NotFound. Picture folders are tried only after the fixed
// pages.
Route routeOf(std::string_view method, std::string_view path)
{
    if (method == "POST")
        return path == "/api/eval" ? Route::Eval : Route::NotFound;
    if (method != "GET" && method != "HEAD")
        return Route::NotFound;
    static const std::array<std::pair<std::string_view, Route>, 10> pages = {{{"/healthz", Route::Health},
                                                                              {"/", Route::Main},
                                                                              {"/do", Route::Action},
                                                                              {"/choose", Route::ItemChooser},
                                                                              {"/sets", Route::SetChooser},
                                                                              {"/compare", Route::Comparison},
                                                                              {"/browse", Route::Browser},
                                                                              {"/optimize", Route::Optimizer},
                                                                              {"/about", Route::About},
                                                                              {"/style.css", Route::Style}}};
    for (const auto &[address, route] : pages)
        if (path == address)
            return route;
    if (pictureName(path, "/images/"))
        return Route::Picture;
    if (pictureName(path, "/icons/"))
        return Route::Icon;
    return Route::NotFound;
}

QString param(const QueryParams &params, const std::string &name)
{
    const auto it = params.find(name);
    return it == params.end() ? QString() : QString::fromStdString(it->second);
}

bool hasParam(const QueryParams &params, const std::string &name)
{
    return params.find(name) != params.end();
}

std::optional<QByteArray> actionLine(const QueryParams &params)
{
    // Requiring exactly one "action" field means two of them fall through to the empty text, which
    // no listed action matches.
    if (!among(kAddressActions, params.count("action") == 1 ? params.find("action")->second : std::string()))
        return std::nullopt;
    QJsonObject line;
    // QJsonObject::insert replaces an existing key, so when a field is repeated, the later one in
    // the multimap's order wins.
    for (const auto &[name, value] : params) {
        const QString text = QString::fromStdString(value);
        bool isNumber = false;
        // Example: index=3 becomes the number 3, while index=x stays the text "x". Text fields
        // stay strings even when they read as numbers, such as step=5.
        const int number = text.toInt(&isNumber);
        if (among(kNumberFields, name))
            line.insert(QString::fromStdString(name), isNumber ? QJsonValue(number) : QJsonValue(text));
        else if (among(kTextFields, name))
            line.insert(QString::fromStdString(name), text);
    }
    // The compact form keeps the whole object on a single line, as a line protocol needs.
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

std::optional<QString> pictureName(std::string_view path, std::string_view folder)
{
    // The name must hold at least one character: "/images/.png" is refused, and "/images/ring.png"
    // gives "ring".
    if (!path.starts_with(folder) || !path.ends_with(".png") || path.size() <= folder.size() + 4)
        return std::nullopt;
    const std::string_view name = path.substr(folder.size(), path.size() - folder.size() - 4);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

std::optional<qint32> numberField(const QString &text, bool &bad)
{
    // Whitespace-only text counts as empty. `bad` is only ever set and never cleared, so one flag
    // can collect failures from several fields; on failure the returned value is still present, so
    // callers must check `bad`.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    bad = bad || !ok;
    return value;
}

} // namespace webroute
