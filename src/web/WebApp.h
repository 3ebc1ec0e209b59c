// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/PictureStore.h"
#include "web/CatalogueIdentity.h"
#include "web/SessionPool.h"
#include "web/WebRoute.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

class OutfitSession;

// How long a cache may keep an answer.
enum class CacheKind { None, Page, Asset };

// One request as the pages see it, without the network.
struct WebRequest {
    std::string method;
    std::string path;
    QueryParams params;
    std::string body;
};

struct WebAnswer {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    CacheKind cache = CacheKind::None;
    QByteArray location; // of a redirect
    int retryAfterSeconds = 0; // of a 503
};

// The limits of one POST /api/eval.
struct EvalLimits {
    int maxLines = 1000;
    size_t maxBytes = size_t(1024) * 1024;
    std::chrono::milliseconds timeLimit{10000};
};

// The fitting room's pages over one catalogue: a few sessions, each over its
// own copy of the catalogue opened once at start, lent to one request at a
// time, so that no two requests share a session's state. Every page starts
// its session from the start state, so that an answer depends on the address
// alone.
class WebApp {
public:
    // Opens the catalogue once for each of `sessions` sessions; raises
    // AppError naming the file when it cannot be opened.
    WebApp(const QDir &directory, int sessions, QString version);
    ~WebApp();
    WebApp(const WebApp &) = delete;
    WebApp &operator=(const WebApp &) = delete;

    // Answers a request, from any number of threads at once.
    WebAnswer handle(const WebRequest &request);

    const CatalogueIdentity &identity() const { return m_identity; }
    const QByteArray &entityTag() const { return m_entityTag; }
    EvalLimits evalLimits;
    // How many optimizer runs may go on at once, and for how long each.
    int maxOptimizerRuns = 1;
    std::chrono::milliseconds optimizerTimeLimit{5000};

private:
    // Puts a lent session in the start state, with the start-up's error texts.
    static OutfitSession &restarted(const SessionPool::Lease &lease, QStringList &startErrors);
    // A page of the outfit an address names: the session wearing it, its
    // code and the errors met so far.
    using OutfitPage = WebAnswer (WebApp::*)(const WebRequest &, OutfitSession &, const QString &, QStringList &);
    // Lends a session wearing the addressed outfit to `page`, or answers a
    // damaged code.
    WebAnswer onAddressedOutfit(const WebRequest &request, OutfitPage page);

    WebAnswer mainPage(const WebRequest &request, OutfitSession &session, const QString &code, QStringList &errors);
    WebAnswer action(const WebRequest &request, OutfitSession &session, const QString &code, QStringList &errors);
    WebAnswer itemChooser(const WebRequest &request, OutfitSession &session, const QString &code, QStringList &errors);
    WebAnswer setChooser(const WebRequest &request, OutfitSession &session, const QString &code, QStringList &errors);
    WebAnswer comparison(const WebRequest &request);
    WebAnswer browser(const WebRequest &request, OutfitSession &session, const QString &code, QStringList &errors);
    WebAnswer optimizer(const WebRequest &request, OutfitSession &session, const QString &code, QStringList &errors);
    WebAnswer about();
    WebAnswer picture(const std::string &path);
    WebAnswer icon(const std::string &path);
    WebAnswer evalScript(const WebRequest &request);

    QDir m_directory;
    QString m_version;
    CatalogueIdentity m_identity;
    QByteArray m_entityTag;
    // The catalogue's pictures, read once, shared by the sessions and the
    // picture route (which needs no session).
    PictureStore m_pictures;
    std::unique_ptr<SessionPool> m_sessions;
    std::atomic<int> m_optimizerRuns{0};
};
