// SPDX-License-Identifier: MIT
#include "ui/AboutDialog.h"

#include "ui/ErrorBox.h"
#include "ui/JpegBanner.h"
#include "ui/Look.h"
#include "ui/ModalResult.h"
#include "ui/PictureBox.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

const QString kAuthor = QStringLiteral(FITTING_AUTHOR);
const QString kEmail = QStringLiteral(FITTING_EMAIL);
const QString kSite = QStringLiteral(FITTING_SITE);

AboutDialog::UrlOpener &urlOpener()
{
    static AboutDialog::UrlOpener opener;
    return opener;
}

void openUrl(const QUrl &url)
{
    // The answer is not looked at: whatever the desktop does is its own.
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

// A label that reports a click: a left press and release over it.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &text, QWidget *parent, std::function<void()> onClick)
        : QLabel(text, parent)
        , m_onClick(std::move(onClick))
    {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressed = true;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const bool click = event->button() == Qt::LeftButton && m_pressed
            && rect().contains(event->position().toPoint());
        if (event->button() == Qt::LeftButton)
            m_pressed = false;
        event->accept();
        if (click)
            runUserAction(m_onClick);
    }

private:
    std::function<void()> m_onClick;
    bool m_pressed = false;
};

// The close button's glyph: two green check marks side by side.
QIcon doubleCheckMark()
{
    QPixmap pixmap(26, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(1.5, 9.5);
    tick.lineTo(5.5, 14.0);
    tick.lineTo(14.5, 3.5);
    for (const qreal dx : {0.0, 9.0}) {
        const QPainterPath shifted = tick.translated(dx, 0);
        painter.setPen(QPen(QColor(0, 80, 0), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shifted);
        painter.setPen(QPen(QColor(40, 190, 40), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shifted);
    }
    return QIcon(pixmap);
}

// A label of fixed size whose words wrap inside it.
QLabel *addWrappedLabel(QWidget *parent, const QString &name, const QString &text, QRect geometry, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void makeLink(QLabel *label)
{
    QPalette blue = label->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(blue);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->adjustSize();
    label->setCursor(Qt::PointingHandCursor);
}

} // namespace

void AboutDialog::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"Form3"_s);
    setWindowTitle(tr("О программе"));
    setFixedSize(231, 344);
    setFont(look::sansSerif(11));
    look::setBackground(this, look::buttonFace());
    const QFont bold = look::sansSerif(13, true);

    // The banner is 3 px wider than the window; its right edge is cut off.
    auto *banner = new PictureBox(this, u"Image1"_s, QPoint(0, 0), QSize(234, 85), true);
    runUserAction([&] { banner->setPicture(jpegbanner::load()); });

    // The blanks let word wrapping put the heading and the name on lines of
    // their own; the name wraps as a whole, so a short first word of it does
    // not stay behind on the heading's line.
    const QString blanks(10, u' ');
    const QString name = QString(kAuthor).replace(u' ', QChar::Nbsp);
    addWrappedLabel(this, u"Label3"_s, blanks + tr("Автор программы:") + blanks + name, QRect(4, 88, 229, 41), bold);
    look::addLabel(this, u"Label2"_s, tr("Версия 0.6"), QPoint(74, 128), bold);

    QGroupBox *group = look::addClassicGroupBox(this, u"GroupBox1"_s, tr("Связь с разработчиком:"),
                                                QRect(2, 152, 225, 97));
    // "Электронаая" with the doubled letter is the window's own caption, kept
    // as players know it; it is not a typing error to correct.
    look::addLabel(group, u"Label4"_s, tr("Электронаая почта:"), QPoint(10, 16), bold);
    makeLink(
        look::placeLabel(new LinkLabel(kEmail, group, [this] { emailClicked(); }), u"Label6"_s, QPoint(10, 32), bold));
    look::addLabel(group, u"Label5"_s, tr("Сайт:"), QPoint(10, 48), bold);
    makeLink(
        look::placeLabel(new LinkLabel(kSite, group, [this] { siteClicked(); }), u"Label7"_s, QPoint(10, 64), bold));

    addWrappedLabel(this, u"Label1"_s,
                    tr("Все права на использованный контент принадлежат разработчикам игры") + QString(9, u' ')
                        + u"Varnhold"_s,
                    QRect(8, 256, 217, 49), font());

    // The only control that takes the focus; Enter and Space press it then.
    auto *button = new QPushButton(doubleCheckMark(), u"  "_s, this);
    button->setObjectName(u"BitBtn1"_s);
    button->setGeometry(56, 304, 113, 33);
    button->setIconSize(QSize(26, 18));
    button->setDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { done(mrAll); });
    setFocusProxy(button);
    button->setFocus();

    look::centreOnDesktop(this);
}

void AboutDialog::reject()
{}

void AboutDialog::emailClicked()
{
    openUrl(QUrl(u"mailto:"_s + kEmail));
}

void AboutDialog::siteClicked()
{
    openUrl(QUrl(u"https://"_s + kSite + u"/"_s));
}
