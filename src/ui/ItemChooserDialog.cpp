// SPDX-License-Identifier: MIT
#include "ui/ItemChooserDialog.h"

#include "ui/ErrorBox.h"
#include "pictures/Pictures.h"
#include "ui/Look.h"
#include "ui/ModalResult.h"
#include "ui/PictureBox.h"

#include <QCache>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QtMath>

#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 50;
// Left edge of the name beside a picture, and of the price line always.
constexpr int kTextBesidePicture = 52;

// The price line's icons, in the order of OutfitSession::priceLine.
constexpr std::array<look::Icon, 7> kPriceIcons = {look::Icon::Gold,    look::Icon::Wood,   look::Icon::Ore,
                                                   look::Icon::Mercury, look::Icon::Sulfur, look::Icon::Crystals,
                                                   look::Icon::Gems};

// Hands every row of the list to the chooser's row drawing, then lets the
// style draw the focus frame around the current row.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(ItemChooserDialog &form, QObject *parent) : QStyledItemDelegate(parent), m_form(form) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        try {
            m_form.drawEntry(*painter, index.row(), option.rect, option.state.testFlag(QStyle::State_Selected));
        } catch (...) {
            // A row that cannot be drawn stays as far as it got; painting goes on.
        }
        if (option.state.testFlag(QStyle::State_HasFocus) && option.widget) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {0, kRowHeight}; }

private:
    ItemChooserDialog &m_form;
};

QPushButton *addButton(QWidget *parent, const QString &name, QStyle::StandardPixmap glyph, const QString &caption,
                       int left)
{
    auto *button = new QPushButton(parent->style()->standardIcon(glyph), caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 488, 113, 25);
    return button;
}

} // namespace

struct ItemChooserDialog::Controls {
    QListWidget *listBox1 = nullptr;
    QPlainTextEdit *memo1 = nullptr;
    std::map<QString, QLabel *> valueLabels; // the details captions by control name
    // The rows' texts shaped for drawing, names and amounts apart (their
    // fonts differ): every repaint of the list draws the same texts again.
    QCache<QString, QStaticText> shapedNames{1024}, shapedAmounts{1024};
};

ItemChooserDialog::ItemChooserDialog(OutfitSession &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
    , m_controls(std::make_unique<Controls>())
{
    using I = look::Icon;
    setObjectName(u"Form2"_s);
    setWindowTitle(tr("Выбор предмета"));
    setFixedSize(366, 524);
    setFont(look::sansSerif(11));
    look::setBackground(this, look::infoBackground());
    Controls &c = *m_controls;

    // Created first, so it heads the tab order.
    c.listBox1 = new QListWidget(this);
    c.listBox1->setObjectName(u"ListBox1"_s);
    c.listBox1->setGeometry(0, 32, 361, 257);
    c.listBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    c.listBox1->setUniformItemSizes(true);
    c.listBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.listBox1->setItemDelegate(new RowDelegate(*this, c.listBox1));
    c.listBox1->installEventFilter(this);
    connect(c.listBox1, &QListWidget::itemSelectionChanged, this, &ItemChooserDialog::entrySelected);
    connect(c.listBox1, &QListWidget::doubleClicked, this, &ItemChooserDialog::entryDoubleClicked);

    look::addLabel(this, u"Label1"_s, tr("Предмет:"), QPoint(152, 8), look::sansSerif(13, true));

    // The details panel.
    QGroupBox *group = look::addClassicGroupBox(this, u"GroupBox1"_s, tr("Изменения параметров:"),
                                                QRect(10, 296, 353, 185));
    const QFont valueFont = look::valueFont();
    struct Row {
        QString icon;
        QPoint iconAt;
        I picture;
        QString label;
        QPoint labelAt;
    };
    const std::array<Row, 7> rows = {{{u"Image15"_s, {8, 16}, I::Attack, u"Label30"_s, {40, 16}},
                                      {u"Image16"_s, {8, 48}, I::Defence, u"Label3"_s, {40, 48}},
                                      {u"Image17"_s, {8, 80}, I::SpellPower, u"Label4"_s, {40, 80}},
                                      {u"Image18"_s, {8, 112}, I::Knowledge, u"Label5"_s, {40, 112}},
                                      {u"Image19"_s, {8, 144}, I::Initiative, u"Label6"_s, {40, 144}},
                                      {u"Image21"_s, {96, 16}, I::Morale, u"Label7"_s, {128, 16}},
                                      {u"Image20"_s, {96, 48}, I::Luck, u"Label8"_s, {128, 48}}}};
    for (const Row &row : rows) {
        look::addIcon(group, row.icon, row.iconAt, row.picture);
        c.valueLabels[row.label] = look::addLabel(group, row.label, QString(), row.labelAt, valueFont);
    }
    look::addLabel(group, u"Label22"_s, tr("ОА:"), QPoint(176, 8), valueFont);
    c.valueLabels[u"Label23"_s] = look::addLabel(group, u"Label23"_s, QString(), QPoint(209, 8), valueFont);
    QFont underlined = valueFont;
    underlined.setUnderline(true);
    look::addLabel(group, u"Label25"_s, tr("Уровень:"), QPoint(176, 32), underlined);
    c.valueLabels[u"Label26"_s] = look::addLabel(group, u"Label26"_s, QString(), QPoint(257, 32), valueFont);
    look::addLabel(group, u"Label2"_s, tr("Прочность:"), QPoint(176, 56), valueFont);
    c.valueLabels[u"Label17"_s] = look::addLabel(group, u"Label17"_s, QString(), QPoint(273, 56), valueFont);
    look::addLabel(group, u"Label9"_s, tr("Дополнительные свойства:"), QPoint(97, 80), valueFont);
    c.memo1 = new QPlainTextEdit(group);
    c.memo1->setObjectName(u"Memo1"_s);
    c.memo1->setGeometry(96, 104, 249, 73);
    c.memo1->setReadOnly(true);
    c.memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    c.memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QPushButton *ok = addButton(this, u"BitBtn1"_s, QStyle::SP_DialogOkButton, u"OK"_s, 8);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ItemChooserDialog::okClicked);
    QPushButton *remove = addButton(this, u"BitBtn3"_s, QStyle::SP_DialogNoButton, tr("Убрать вещь"), 128);
    connect(remove, &QPushButton::clicked, this, &ItemChooserDialog::removeClicked);
    QPushButton *cancel = addButton(this, u"BitBtn2"_s, QStyle::SP_DialogCancelButton, u"Cancel"_s, 248);
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    setTabOrder(c.listBox1, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, c.memo1);
    setTabOrder(c.memo1, remove);

    // The panel starts with the session's first captions: "0", "0%", and
    // shows whatever a lookup got to, also when it failed midway.
    showDetails();
    connect(&m_session, &OutfitSession::changed, this, &ItemChooserDialog::showDetails);

    look::centreOnDesktop(this);
}

ItemChooserDialog::~ItemChooserDialog() = default;

ItemChoice ItemChooserDialog::choose(const QStringList &entries)
{
    QListWidget *list = m_controls->listBox1;
    list->clear();
    list->addItems(entries);
    list->scrollToTop();
    list->setFocus();
    // Esc and the Cancel button leave this as it is.
    m_choice = {ItemChoice::Cancel, std::nullopt};
    exec();
    return m_choice;
}

// The list gets a current row with its focus, though nothing is selected;
// the first arrow key then selects the first entry instead of moving past it.
bool ItemChooserDialog::eventFilter(QObject *watched, QEvent *event)
{
    QListWidget *list = m_controls->listBox1;
    if (watched == list && event->type() == QEvent::KeyPress && list->selectedItems().isEmpty() && list->count() > 0) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            list->setCurrentRow(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> ItemChooserDialog::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = m_controls->listBox1->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.first()->text();
}

void ItemChooserDialog::showDetails()
{
    for (const Caption &caption : m_details.captions) {
        QLabel *label = m_controls->valueLabels.at(caption.control);
        label->setText(caption.text);
        label->adjustSize();
    }
    m_controls->memo1->setPlainText(m_details.memo.join(u'\n'));
}

void ItemChooserDialog::entrySelected()
{
    const std::optional<QString> entry = selectedEntry();
    if (!entry)
        return;
    runUserAction([&] { m_session.showItemDetails(*entry, m_details); });
}

void ItemChooserDialog::entryDoubleClicked()
{
    const std::optional<QString> entry = selectedEntry();
    if (!entry)
        return;
    m_choice = {ItemChoice::Ok, entry};
    done(mrOk);
}

void ItemChooserDialog::okClicked()
{
    m_choice = {ItemChoice::Ok, selectedEntry()};
    done(mrOk);
}

void ItemChooserDialog::removeClicked()
{
    // Reported as OK: the emptied slot has to be recalculated.
    m_choice = {ItemChoice::Remove, std::nullopt};
    done(mrOk);
}

void ItemChooserDialog::drawEntry(QPainter &painter, int index, const QRect &rect, bool selected)
{
    const QListWidget *list = m_controls->listBox1;
    const QPalette &palette = list->palette();
    const QColor background = palette.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
    const QColor ink = palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);

    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, background);
    const QListWidgetItem *item = list->item(index);
    if (!item) {
        painter.restore();
        return;
    }
    const QString name = item->text();
    const int left = rect.left();
    const int top = rect.top();

    // A text cell painted in the row's colour, with the text's top-left at (x, y);
    // gives the text's width. The text is shaped once, for its width and its
    // drawing alike, and kept for the next repaint.
    const auto write = [&](QCache<QString, QStaticText> &shapedTexts, int x, int y, const QString &text) {
        QStaticText *shaped = shapedTexts.object(text);
        if (!shaped) {
            shaped = new QStaticText(text);
            shaped->setTextFormat(Qt::PlainText);
            shaped->prepare(painter.transform(), painter.font());
            shapedTexts.insert(text, shaped);
        }
        const QRect cell(x, y, qRound(shaped->size().width()), painter.fontMetrics().height());
        painter.fillRect(cell, background);
        painter.setPen(ink);
        painter.drawStaticText(QPoint(x, y), *shaped);
        return cell.width();
    };

    static const QFont nameFont = look::sansSerif(16); // 12 pt
    static const QFont priceFont = look::sansSerif(13); // 10 pt
    painter.setFont(nameFont);
    bool pictureDrawn = false;
    try {
        // Read anew on every paint, so a changed picture file shows at once.
        if (std::optional<QImage> present = m_session.pictures().loadIfPresent(name)) {
            QImage picture = std::move(*present);
            if (picture.hasAlphaChannel())
                picture = picture.convertToFormat(QImage::Format_RGB32);
            painter.drawImage(QPoint(left, top), picture);
            pictureDrawn = true;
        }
    } catch (...) {
        // A file that is no bitmap: the row goes on without a picture.
    }
    write(m_controls->shapedNames, left + (pictureDrawn ? kTextBesidePicture : 2), top + 2, name);

    painter.setFont(priceFont);
    const std::array<std::optional<qint32>, 7> prices = m_session.priceLine(name);
    int x = left + kTextBesidePicture;
    for (size_t r = 0; r < prices.size(); ++r) {
        if (!prices[r] || *prices[r] <= 0)
            continue;
        painter.drawImage(QPoint(x, top + 26), pictures::icon(kPriceIcons[r]));
        x += 26;
        x += write(m_controls->shapedAmounts, x, top + 30, QString::number(*prices[r])) + 2;
    }
    painter.restore();
}
