// SPDX-License-Identifier: MIT
#include "web/WebApp.h"

#include "catalogue/AppError.h"
#include "evaluation/ResultTable.h"
#include "evaluation/CatalogueBrowser.h"
#include "evaluation/OutfitSession.h"
#include "optimizer/OutfitOptimizer.h"
#include "protocol/EvalProtocol.h"
#include "pictures/Pictures.h"
#include "web/Pages.h"

#include <QBuffer>
#include <QFile>
#include <QUrl>

#include <string_view>

using namespace Qt::StringLiterals;
using webroute::hasParam;
using webroute::numberField;
using webroute::param;

namespace {

// Only a 200 answer is marked as a cacheable page; every error page built here (400, 404, 503)
// gets CacheKind::None.
WebAnswer htmlAnswer(int status, QByteArray body)
{
    WebAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.cache = status == 200 ? CacheKind::Page : CacheKind::None;
    return answer;
}

// Every malformed-address case ends here with status 400, so htmlAnswer gives it no caching.
WebAnswer badAddress(const QStringList &problems)
{
    return htmlAnswer(400, pages::errorPage(u"Ошибка в адресе"_s, problems));
}

// Used for unknown routes and also for pictures and icons that cannot be found or loaded.
WebAnswer notFound()
{
    return htmlAnswer(404, pages::errorPage(u"Нет такой страницы"_s, {u"По этому адресу ничего нет."_s}));
}

// The answer for the eval route: one protocol error line ending in a newline, matching the
// line-per-answer form of evalScript's output; status and cache otherwise keep WebAnswer's
// defaults.
WebAnswer jsonError(int status, const QString &message)
{
    WebAnswer answer;
    answer.status = status;
    answer.contentType = "application/json";
    answer.body = evalprotocol::errorLine(message) + '\n';
    return answer;
}

// Static content (stylesheet, pictures, icons) is tagged CacheKind::Asset; the status is left at
// WebAnswer's default.
WebAnswer binary(QByteArray contentType, QByteArray body)
{
    WebAnswer answer;
    answer.contentType = std::move(contentType);
    answer.body = std::move(body);
    answer.cache = CacheKind::Asset;
    return answer;
}

// Encodes the image as PNG into an in-memory byte array through a QBuffer, with no file involved.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Reads the outfit code of an address into the session: nullopt when the
// code is fine (evaluation errors land in `errors`), else the 400 answer.
std::optional<WebAnswer> wearAddressed(OutfitSession &session, const QueryParams &params, QString &code,
                                       QStringList &errors)
{
    // Without an outfit parameter the session keeps the outfit the restart left it with, and that
    // outfit's code is reported back for the page's links.
    if (!hasParam(params, "outfit")) {
        code = session.outfitCode();
        return std::nullopt;
    }
    code = param(params, "outfit");
    QStringList problems;
    // Decoding problems are not shown to the user; any of them is replaced by the single "code is
    // damaged" message below.
    const Outfit outfit = outfitcode::decode(code, problems);
    if (!problems.isEmpty())
        return badAddress({u"Код образа в адресе повреждён: его нельзя прочитать."_s});
    // Only slots whose item name appears in quotes somewhere in the problems are reported. For
    // example, a problem mentioning "Ring X" yields one line about Ring X. kEmptySlot is skipped
    // because it names no item.
    session.checkNames(outfit, problems);
    if (!problems.isEmpty()) {
        QStringList missing;
        for (const QString &name : outfit.slots)
            if (name != vocab::kEmptySlot && problems.join(u'\n').contains(u'"' + name + u'"'))
                missing << u"В каталоге нет вещи «%1»."_s.arg(name);
        return badAddress(missing);
    }
    // Names were checked above, so a failure here is an evaluation error: it goes into errors and
    // the page still renders with status 200.
    try {
        session.applyOutfit(outfit, u"Код образа"_s);
    } catch (const AppError &e) {
        errors << errorBoxText(e.message());
    }
    return std::nullopt;
}

// The slot of an address, or nullopt.
std::optional<int> slotParam(const QueryParams &params)
{
    // toInt fails on empty or non-numeric text, so a missing slot also gives nullopt; the range
    // check keeps the slot within 0..kSlotCount-1.
    bool ok = false;
    const int slot = param(params, "slot").toInt(&ok);
    if (!ok || slot < 0 || slot >= vocab::kSlotCount)
        return std::nullopt;
    return slot;
}

// Holds one of a bounded number of places; `held` tells whether it got one.
class RunPlace {
public:
    // fetch_add returns the count before this run, so with max 2 the first two runs see 0 and 1
    // and hold a place, while a third sees 2 and does not. The destructor decrements even when no
    // place is held, because the constructor always incremented, which keeps the count balanced.
    RunPlace(std::atomic<int> &runs, int max) : m_runs(runs), held(runs.fetch_add(1) < max) {}
    ~RunPlace() { m_runs.fetch_sub(1); }
    RunPlace(const RunPlace &) = delete;
    RunPlace &operator=(const RunPlace &) = delete;

private:
    std::atomic<int> &m_runs;

public:
    const bool held;
};

} // namespace

// Opens all sessions up front. If any session fails to open both catalogue tables, construction
// stops with an AppError that names BASE.dat and the startup messages.
WebApp::WebApp(const QDir &directory, int sessions, QString version)
    : m_directory(directory)
    , m_version(std::move(version))
    , m_identity(CatalogueIdentity::read(directory))
    , m_entityTag(m_identity.entityTag(m_version))
    // The folder is read once, as its identity (the pages' ETag) was.
    , m_pictures(directory, PictureStore::Folder::Fixed)
{
    // Sessions are collected first and the pool is built only after all of them opened, so a throw
    // leaves no partly filled pool.
    std::vector<std::unique_ptr<OutfitSession>> opened;
    for (int i = 0; i < sessions; ++i) {
        auto session = std::make_unique<OutfitSession>(directory, m_pictures);
        QStringList errors;
        // Startup messages are gathered only to explain a failure to open.
        session->startUp([&](const QString &message) { errors << message; });
        if (!session->catalogue().ADOTable1.isOpen() || !session->catalogue().ADOTable2.isOpen())
            throw AppError(
                u"Cannot open the catalogue %1: %2"_s.arg(directory.filePath(u"BASE.dat"_s), errors.join(u"; "_s)));
        opened.push_back(std::move(session));
    }
    m_sessions = std::make_unique<SessionPool>(std::move(opened));
}

WebApp::~WebApp() = default;

// Every leased session is restarted before use, so no state from the previous request carries into
// this one. Restart messages are formatted as error boxes.
OutfitSession &WebApp::restarted(const SessionPool::Lease &lease, QStringList &startErrors)
{
    OutfitSession &session = lease.session();
    session.restart([&](const QString &message) { startErrors << errorBoxText(message); });
    return session;
}

// The lease lives for the whole call, page rendering included. The session goes back to the pool
// only when the answer is complete. The order is fixed: take a session, restart it, wear the
// addressed outfit, then build the page.
WebAnswer WebApp::onAddressedOutfit(const WebRequest &request, OutfitPage page)
{
    QStringList errors;
    const SessionPool::Lease lease = m_sessions->take();
    OutfitSession &session = restarted(lease, errors);
    QString code;
    if (auto bad = wearAddressed(session, request.params, code, errors))
        return *bad;
    return (this->*page)(request, session, code, errors);
}

// Routes that need no session (health, about, style, pictures, icons) never take a lease;
// comparison takes its own lease only when both codes are given.
WebAnswer WebApp::handle(const WebRequest &request)
{
    using webroute::Route;
    switch (webroute::routeOf(request.method, request.path)) {
    case Route::Health:
        // Status 200 with plain text "ok" and no caching; the remaining fields are left empty.
        return {200, "text/plain; charset=utf-8", "ok", CacheKind::None, {}, 0};
    case Route::Main:
        return onAddressedOutfit(request, &WebApp::mainPage);
    case Route::Action:
        return onAddressedOutfit(request, &WebApp::action);
    case Route::ItemChooser:
        return onAddressedOutfit(request, &WebApp::itemChooser);
    case Route::SetChooser:
        return onAddressedOutfit(request, &WebApp::setChooser);
    case Route::Comparison:
        return comparison(request);
    case Route::Browser:
        return onAddressedOutfit(request, &WebApp::browser);
    case Route::Optimizer:
        return onAddressedOutfit(request, &WebApp::optimizer);
    case Route::About:
        return about();
    case Route::Style: {
        // The stylesheet is read from the compiled-in Qt resource and served as an asset.
        QFile css(u":/web/style.css"_s);
        css.open(QIODevice::ReadOnly);
        return binary("text/css; charset=utf-8", css.readAll());
    }
    case Route::Picture:
        return picture(request.path);
    case Route::Icon:
        return icon(request.path);
    case Route::Eval:
        return evalScript(request);
    case Route::NotFound:
        break;
    }
    return notFound();
}

WebAnswer WebApp::mainPage(const WebRequest & /*request*/, OutfitSession &session, const QString &code,
                           QStringList &errors)
{
    return htmlAnswer(200, pages::mainPage(session, code, errors));
}

// An action of the main window or a chooser on the addressed outfit, done by
// fitting-eval's own action; answered with the address of the outfit it leads to.
WebAnswer WebApp::action(const WebRequest &request, OutfitSession &session, const QString & /*code*/,
                         QStringList & /*errors*/)
{
    // actionLine turns the query into one protocol line, or nullopt when the named action does not
    // exist.
    const std::optional<QByteArray> line = webroute::actionLine(request.params);
    if (!line)
        return badAddress({u"Такого действия нет."_s});
    // The protocol answer is checked only for its error prefix; on success its content is
    // discarded.
    const QByteArray answer = evalprotocol::handleLine(session, *line);
    if (answer.startsWith("{\"error\""))
        return badAddress({u"Действие в адресе повреждено."_s});
    // A 303 makes the client fetch the new outfit's address with GET, so reloading that page does
    // not repeat the action.
    WebAnswer redirect;
    redirect.status = 303;
    redirect.location = pages::outfitAddress(session.outfitCode()).toUtf8();
    return redirect;
}

WebAnswer WebApp::itemChooser(const WebRequest &request, OutfitSession &session, const QString &code,
                              QStringList &errors)
{
    // A valid slot is required; the item parameter is optional.
    const std::optional<int> slot = slotParam(request.params);
    if (!slot)
        return badAddress({u"Такого места для вещи нет."_s});
    pages::ItemChooserView view;
    view.slot = *slot;
    view.detailsOf = param(request.params, "item");
    try {
        session.openItemChooser(*slot, view.entries);
        // A details request must name an entry the chooser actually listed; otherwise the answer
        // is 400 instead of a details panel.
        if (!view.detailsOf.isEmpty()) {
            if (!view.entries.contains(view.detailsOf))
                return badAddress({u"В списке нет вещи «%1»."_s.arg(view.detailsOf)});
            session.showItemDetails(view.detailsOf, view.details);
        }
    } catch (const AppError &e) {
        errors << errorBoxText(e.message());
    }
    return htmlAnswer(200, pages::itemChooser(session, code, view, errors));
}

WebAnswer WebApp::setChooser(const WebRequest & /*request*/, OutfitSession &session, const QString &code,
                             QStringList &errors)
{
    // names holds whatever opening managed to list before any error, and the page shows those.
    QStringList names;
    try {
        session.openSetChooser(names);
    } catch (const AppError &e) {
        errors << errorBoxText(e.message());
    }
    return htmlAnswer(200, pages::setChooser(code, names, errors));
}

WebAnswer WebApp::comparison(const WebRequest &request)
{
    // With either code empty, only the form is shown (status 200), and no session is taken.
    const QString codeA = param(request.params, "a");
    const QString codeB = param(request.params, "b");
    if (codeA.isEmpty() || codeB.isEmpty())
        return htmlAnswer(200, pages::comparison(codeA, codeB, nullptr, {}));
    QStringList errors;
    const SessionPool::Lease lease = m_sessions->take();
    OutfitSession &session = restarted(lease, errors);
    QString code;
    // Outfit A is worn and pinned, then B is worn and compared against the pinned A, all in the
    // same leased session.
    if (auto bad = wearAddressed(session, {{"outfit", codeA.toStdString()}}, code, errors))
        return *bad;
    session.pin();
    if (auto bad = wearAddressed(session, {{"outfit", codeB.toStdString()}}, code, errors))
        return *bad;
    const std::optional<comparison::Comparison> compared = session.compareWithPinned();
    QStringList notices;
    // Each outfit's evaluation error becomes a notice prefixed with its letter.
    if (compared->errorA)
        notices << u"Образ A не рассчитан: "_s + errorBoxText(*compared->errorA);
    if (compared->errorB)
        notices << u"Образ B не рассчитан: "_s + errorBoxText(*compared->errorB);
    return htmlAnswer(200, pages::comparison(codeA, codeB, &*compared, notices));
}

// The catalogue browser: every item a slot lists, filtered and sorted, with
// what putting it on would change, each with the address that puts it on.
WebAnswer WebApp::browser(const WebRequest &request, OutfitSession &session, const QString &code, QStringList &errors)
{
    // The slot defaults to 0 when absent. When present but invalid it becomes -1, which the next
    // check treats as bad.
    pages::BrowseForm form;
    form.slot = hasParam(request.params, "slot") ? slotParam(request.params).value_or(-1) : 0;
    form.filter = param(request.params, "filter");
    form.maxLevel = param(request.params, "maxLevel");
    form.maxGold = param(request.params, "maxGold");
    form.onlySets = hasParam(request.params, "onlySets");
    form.sort = param(request.params, "sort");
    form.descending = hasParam(request.params, "descending");
    // The sort must be empty or a known result label. numberField also sets bad for an invalid
    // number, so the filter is built before bad is tested.
    bool bad = form.slot < 0 || (!form.sort.isEmpty() && results::indexOf(form.sort) < 0);
    browsing::Filter filter{form.filter, numberField(form.maxLevel, bad), numberField(form.maxGold, bad),
                            form.onlySets};
    if (bad)
        return badAddress({u"Поля каталога заполнены неверно."_s});
    std::vector<pages::BrowseRow> rows;
    int listed = 0;
    try {
        browsing::CatalogueBrowser browser(session);
        const std::vector<int> candidates = browser.candidates(form.slot, false);
        // listed counts the candidates before filtering, so the page can compare how many were
        // listed with how many are shown.
        listed = int(candidates.size());
        std::vector<int> shown = browser.filtered(candidates, filter);
        if (!form.sort.isEmpty())
            browser.sortBy(shown, form.slot, form.sort, form.descending);
        for (int row : shown) {
            const browsing::CandidateEffect &effect = browser.effect(form.slot, row);
            pages::BrowseRow line{browser.name(row), {}, {}, {}};
            // The code and item name are percent-encoded, so characters such as & or + inside them
            // cannot break the query of the /do address.
            line.putOnAddress = u"/do?outfit=%1&action=choose&slot=%2&item=%3"_s.arg(
                QString::fromLatin1(QUrl::toPercentEncoding(code)), QString::number(form.slot),
                QString::fromLatin1(QUrl::toPercentEncoding(line.name)));
            if (effect.error)
                line.error = errorBoxText(*effect.error);
            // Skipped entirely when the effect has no changes. Positive values get a plus sign: 5
            // gives "+5", -3 gives "-3", and 0 gives "0".
            for (int r = 0; r < results::kCount && effect.changes; ++r) {
                const qint64 change = *effect.change(r);
                line.changes << (change > 0 ? u"+"_s : QString()) + QString::number(change);
            }
            rows.push_back(std::move(line));
        }
    } catch (const AppError &e) {
        errors << errorBoxText(e.message());
    }
    return htmlAnswer(200, pages::browser(code, form, rows, listed, errors));
}

// The optimizer, bounded in time and in how many run at once.
WebAnswer WebApp::optimizer(const WebRequest &request, OutfitSession &session, const QString &code, QStringList &errors)
{
    // The form echoes the weights as typed, falling back to OptimizerGoal's defaults for any
    // weight that is absent.
    pages::OptimizerForm form;
    const OptimizerGoal defaults;
    for (int p = 0; p < vocab::kParameterCount; ++p) {
        std::string name = "w"; // appended, not "w" + …: GCC 12 warns wrongly of an overlap in that form
        name += std::to_string(p);
        form.weights[size_t(p)] = hasParam(request.params, name) ? param(request.params, name)
                                                                 : QString::number(defaults.weights[size_t(p)]);
    }
    form.maxLevel = param(request.params, "maxLevel");
    form.maxGold = param(request.params, "maxGold");
    form.distinctRings = hasParam(request.params, "distinctRings");

    // Without run, only the form is shown, and no search is done.
    if (!hasParam(request.params, "run"))
        return htmlAnswer(200, pages::optimizer(code, form, std::nullopt, errors));

    OptimizerGoal goal;
    bool bad = false;
    for (int p = 0; p < vocab::kParameterCount; ++p) {
        bool ok = false;
        // Spaces are trimmed and a comma is accepted as the decimal separator: " 1,5" becomes
        // "1.5", which gives 1.5. One bad weight marks the whole form bad.
        goal.weights[size_t(p)] = form.weights[size_t(p)].trimmed().replace(u',', u'.').toDouble(&ok);
        bad = bad || !ok;
    }
    goal.level = numberField(form.maxLevel, bad);
    goal.price[vocab::Gold] = numberField(form.maxGold, bad);
    goal.distinctRings = form.distinctRings;
    if (bad)
        return badAddress({u"Поля подбора заполнены неверно."_s});

    // The run limit is checked only after validation, so bad input never takes a place. The place
    // is held until the result page is built.
    const RunPlace place(m_optimizerRuns, maxOptimizerRuns);
    if (!place.held) {
        WebAnswer busy = htmlAnswer(503,
                                    pages::errorPage(u"Подобрать образ"_s,
                                                     {u"Сейчас подбирается слишком много образов. Повторите "
                                                      "через несколько секунд."_s}));
        // Tells the client to retry after five seconds.
        busy.retryAfterSeconds = 5;
        return busy;
    }
    pages::OptimizerResult result;
    try {
        // The deadline is checked only in the progress callback, which sets cancel; the time limit
        // therefore takes effect only as often as the search reports progress.
        const auto deadline = std::chrono::steady_clock::now() + optimizerTimeLimit;
        std::atomic<bool> cancel{false};
        const OutfitOptimizer search(session.catalogue(), session.wornItems(), session.base(), goal);
        const std::optional<Optimum> optimum = search.solve(&cancel, [&](double) {
            if (std::chrono::steady_clock::now() > deadline)
                cancel = true;
        });
        // Cancellation is tested first, so a timed-out search reports cancelled even if an optimum
        // came back.
        if (cancel)
            result.status = u"Подбор отменён"_s;
        else if (!optimum)
            result.status = u"Нет подходящего образа"_s;
        else {
            result.status = u"Лучший образ найден"_s;
            result.slots = optimum->slots;
            // The wear address keeps the rest of the current outfit and replaces only the slots.
            Outfit outfit = session.outfit();
            outfit.slots = optimum->slots;
            result.wearAddress = pages::outfitAddress(outfitcode::encode(outfit));
        }
    } catch (const AppError &e) {
        errors << errorBoxText(e.message());
    }
    return htmlAnswer(200, pages::optimizer(code, form, result, errors));
}

WebAnswer WebApp::about()
{
    return htmlAnswer(200, pages::about(m_identity, m_version));
}

// A catalogue picture as PNG with the desktop program's transparency; the
// picture store keeps the name inside the pictures folder.
WebAnswer WebApp::picture(const std::string &path)
{
    // pictureName strips the /images/ prefix or rejects the path. A loading error counts as not
    // found instead of becoming a server error.
    const std::optional<QString> name = webroute::pictureName(path, "/images/");
    if (!name)
        return notFound();
    try {
        const std::optional<QImage> image = m_pictures.loadIfPresent(*name);
        if (!image)
            return notFound();
        return binary("image/png", pngOf(pictures::withBottomLeftTransparent(*image)));
    } catch (const AppError &) {
        return notFound();
    }
}

WebAnswer WebApp::icon(const std::string &path)
{
    // The position in kIconNames is cast to vocab::Icon, so that list is read in the enum's order.
    const std::optional<QString> name = webroute::pictureName(path, "/icons/");
    for (size_t i = 0; i < vocab::kIconNames.size(); ++i)
        if (name && *name == QLatin1String(vocab::kIconNames[i]))
            return binary("image/png", pngOf(pictures::icon(vocab::Icon(i))));
    return notFound();
}

// fitting-eval over the request's lines, in a session as fresh as the
// program's own at its start.
WebAnswer WebApp::evalScript(const WebRequest &request)
{
    // The size is checked before splitting and before taking a session, so an oversized body never
    // holds one.
    if (request.body.size() > evalLimits.maxBytes)
        return jsonError(413, u"The request is longer than %1 bytes"_s.arg(evalLimits.maxBytes));
    std::vector<std::string_view> lines;
    std::string_view rest = request.body;
    // Lines that hold only spaces, tabs or CR are dropped and do not count toward maxLines, while
    // a last line without a newline is kept. For example, "a\n\n b\r\n" gives "a" and " b\r".
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos)
            lines.push_back(line);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (lines.size() > size_t(evalLimits.maxLines))
        return jsonError(413, u"The request has more than %1 lines"_s.arg(evalLimits.maxLines));

    // The clock starts before the lease is taken, so waiting for a free session counts against the
    // time limit.
    const auto deadline = std::chrono::steady_clock::now() + evalLimits.timeLimit;
    QStringList startErrors;
    const SessionPool::Lease lease = m_sessions->take();
    OutfitSession &session = restarted(lease, startErrors);
    // The output always begins with the session's state line, carrying any restart errors.
    QByteArray out = evalprotocol::stateLine(session, startErrors) + '\n';
    for (const std::string_view line : lines) {
        // The deadline is checked only between lines, so a single slow line can overrun it. On
        // timeout, all output so far is dropped for a 503 JSON error.
        if (std::chrono::steady_clock::now() > deadline)
            return jsonError(503, u"The request took longer than %1 ms"_s.arg(evalLimits.timeLimit.count()));
        out += evalprotocol::handleLine(session, QByteArray(line.data(), qsizetype(line.size()))) + '\n';
    }
    WebAnswer answer;
    answer.contentType = "application/x-ndjson";
    answer.body = std::move(out);
    // The eval result is cached like a page.
    answer.cache = CacheKind::Page;
    return answer;
}
