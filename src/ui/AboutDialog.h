// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <QUrl>

#include <functional>

// The About window: the banner, the version, the author's credit and the two
// contact links.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // The desktop's URL handler; tests put their own in its place.
    using UrlOpener = std::function<void(const QUrl &)>;
    static void setUrlOpener(UrlOpener opener);

public Q_SLOTS:
    void emailClicked();
    void siteClicked();

private:
    // No cancel button and no close box: Esc and close requests leave the
    // window open; only BitBtn1 ends it.
    void reject() override;
};
